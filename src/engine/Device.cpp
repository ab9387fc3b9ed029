/*
 * Answers questions about the device and the application from settings, environment variables and
 * the one ApplicationState held by the live engine. Platform and reachability texts are trimmed
 * and lower-cased before matching, and an unknown one gives a default and a warning. The device id
 * comes from a file in the profile folder, or is generated and written there, so the folder should
 * be set before the id is first read. Pause and Resume share the paused flag and send the focus
 * and pause events in mirrored order.
 */
#include "engine/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Settings.h"

namespace engine {

namespace {

ApplicationState& State() {
    return Engine::Get().Service<ApplicationState>();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result points into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool IsDeviceId(std::string_view s) {
    return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string NewDeviceId() {
    uint8_t bytes[16];
    CryptoRandom::GetBytes(bytes, sizeof bytes);
    static const char* hex = "0123456789abcdef";
    std::string id;
    // Each byte gives two digits, high half first (0x3f becomes "3f"), so 16 bytes make the 32
    // characters IsDeviceId asks for.
    for (uint8_t b : bytes) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    return id;
}

// Warns once per unknown value of a setting (the same warning as the start-up check's).
void WarnUnknown(const char* setting, const std::string& value, const char* expected, const char* fallback) {
    Settings::ReportBadValue(setting, value, expected, fallback);
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
    ApplicationState& s = State();
    // Once cached, the id stays until SetPersistentDataPath switches to another folder.
    if (!s.deviceId.empty()) return s.deviceId;
    if (s.profileFolder.empty()) {
        s.deviceId = NewDeviceId();
        Debug::Log("SystemInfo: no profile folder; the device id is kept only for this run");
        return s.deviceId;
    }
    std::filesystem::path file = s.profileFolder / kDeviceIdFile;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        auto text = ReadFileText(file);
        // Trimming drops the newline written after the id. A file that can't be read gives an
        // empty id, which fails the check below and is treated like a malformed one.
        std::string id = text ? Lower(Trim(*text)) : std::string();
        if (IsDeviceId(id)) return s.deviceId = id;
        std::filesystem::path aside = CorruptFileName(file);
        std::error_code mv;
        // A failed rename lands in mv instead of throwing; it only changes the message, and a new
        // id is made either way.
        std::filesystem::rename(file, aside, mv);
        Debug::LogError("SystemInfo: " + file.string() + " does not hold a device id; " +
                        (mv ? "it could not be moved aside (" + mv.message() + ")"
                            : "it was moved aside to " + aside.string()) +
                        " and a new id is made");
    }
    s.deviceId = NewDeviceId();
    std::string error;
    // A failed write is only logged: the id is already cached, so callers keep getting the same
    // one during this run.
    if (!WriteFileAtomically(file, s.deviceId + "\n", &error))
        Debug::LogError("SystemInfo: could not keep the device id (" + error +
                        "); it holds only for this run");
    return s.deviceId;
}

// Reduces the locale to lower-case parts joined by '_' and matches those. "zh-Hant-TW" becomes
// "zh_hant_tw", whose language is "zh" and whose parts "hant" and "tw" then pick traditional
// Chinese.
SystemLanguage SystemInfo::LanguageFromLocale(std::string_view locale) {
    // "zh_TW.UTF-8@euro" -> "zh_tw"; '-' is taken as '_' ("zh-Hant-TW").
    std::string l = Lower(Trim(locale));
    l = l.substr(0, l.find_first_of(".@"));
    std::replace(l.begin(), l.end(), '-', '_');
    if (l.empty() || l == "c" || l == "posix") return SystemLanguage::English;
    std::string lang = l.substr(0, l.find('_'));
    if (lang == "en") return SystemLanguage::English;
    if (lang != "zh") return SystemLanguage::Other;
    // Here l is either "zh" or starts with "zh_", so index 3 is the first character after the
    // separator.
    std::string rest = l.size() > 2 ? l.substr(3) : std::string();
    // Split into parts: a script ("hans"/"hant") decides; else the region does.
    std::vector<std::string> parts;
    // A trailing '_' adds an empty part, which matches nothing below.
    for (size_t start = 0; start <= rest.size() && !rest.empty();) {
        size_t end = rest.find('_', start);
        parts.push_back(rest.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Scripts are searched through all parts before any region is looked at, so "zh_hans_hk" is
    // simplified although "hk" alone means traditional.
    for (const std::string& p : parts) {
        if (p == "hans") return SystemLanguage::ChineseSimplified;
        if (p == "hant") return SystemLanguage::ChineseTraditional;
    }
    for (const std::string& p : parts) {
        if (p == "cn" || p == "sg" || p == "my") return SystemLanguage::ChineseSimplified;
        if (p == "tw" || p == "hk" || p == "mo") return SystemLanguage::ChineseTraditional;
    }
    // Neither script nor region was recognised, as with plain "zh"; LanguageName treats this like
    // simplified.
    return SystemLanguage::Chinese;
}

std::string SystemInfo::LocaleName() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "";
}

SystemLanguage SystemInfo::systemLanguage() {
    return LanguageFromLocale(LocaleName());
}

std::string SystemInfo::LanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return "Chinese";
        case SystemLanguage::ChineseTraditional:
            return "Chinese2";
        default:
            return "English";
    }
}

std::string SystemInfo::LanguageName() {
    return LanguageName(systemLanguage());
}

std::filesystem::path Application::persistentDataPath() {
    return State().profileFolder;
}

void Application::SetPersistentDataPath(const std::filesystem::path& folder) {
    ApplicationState& s = State();
    // The id belongs to its folder, so a change of folder drops it and the next request reads or
    // makes the new folder's own.
    if (s.profileFolder != folder) s.deviceId.clear();
    s.profileFolder = folder;
}

bool Application::OpenProfile(const std::filesystem::path& folder) {
    // The folder is set first and stays set even when opening the preferences fails.
    SetPersistentDataPath(folder);
    return PlayerPrefs::Open(folder);
}

std::filesystem::path Application::dataPath() {
    return Assets::Root();
}

std::string Application::identifier() {
    return Settings::GetString(Settings::kPackageId, "com.lava.arena");
}

// Unknown text returns Android with known set to false, so a caller that must tell it from a real
// "android" has to pass known.
RuntimePlatform Application::ParsePlatform(std::string_view name, bool* known) {
    std::string n = Lower(Trim(name));
    if (known) *known = true;
    if (n == "android") return RuntimePlatform::Android;
    if (n == "iphone" || n == "ios") return RuntimePlatform::IPhonePlayer;
    if (n == "editor") return RuntimePlatform::WindowsEditor;
    if (n == "desktop") return RuntimePlatform::Desktop;
    if (known) *known = false;
    return RuntimePlatform::Android;
}

RuntimePlatform Application::platform() {
    std::string value = Settings::GetString(Settings::kPlatform, "android");
    bool known = false;
    RuntimePlatform p = ParsePlatform(value, &known);
    if (!known) WarnUnknown(Settings::kPlatform, value, "android, iphone, editor or desktop", "android");
    return p;
}

// Reports unknown text as ParsePlatform does, with the local network as the default.
NetworkReachability Application::ParseReachability(std::string_view name, bool* known) {
    std::string n = Lower(Trim(name));
    if (known) *known = true;
    if (n == "reachable" || n == "lan" || n == "wifi")
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (n == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (n == "none" || n == "unreachable" || n == "offline") return NetworkReachability::NotReachable;
    if (known) *known = false;
    return NetworkReachability::ReachableViaLocalAreaNetwork;
}

NetworkReachability Application::internetReachability() {
    std::string value = Settings::GetString(Settings::kReachability, "reachable");
    bool known = false;
    NetworkReachability r = ParseReachability(value, &known);
    if (!known) WarnUnknown(Settings::kReachability, value, "reachable, carrier or none", "reachable");
    return r;
}

void Application::Quit() {
    Engine::Get().Quit();
}

bool Application::isQuitting() {
    return Engine::Get().IsQuitRequested();
}

void Application::Pause() {
    ApplicationState& s = State();
    if (s.paused) return;
    // Set before the events go out, so a hook that asks isPaused() sees true and a nested Pause()
    // returns at once.
    s.paused = true;
    Engine::Get().SendApplicationFocus(false);
    Engine::Get().SendApplicationPause(true);
}

void Application::Resume(double awaySeconds) {
    ApplicationState& s = State();
    if (!s.paused) return;
    Engine& e = Engine::Get();
    // The time away is added before the events, so a hook that reads the clock on resume already
    // sees it. Zero or a negative value moves neither clock.
    if (awaySeconds > 0) {
        e.clock().Jump(awaySeconds);
        e.time().realtime += awaySeconds;
    }
    s.paused = false;
    e.SendApplicationPause(false);
    e.SendApplicationFocus(true);
}

bool Application::isPaused() {
    return State().paused;
}

void Application::SimulateBackground(double seconds) {
    // An app that is already paused gets no second pause event; this call just ends the pause.
    if (isPaused()) {
        Resume(seconds);
        return;
    }
    Engine::Get().SimulateBackground(seconds);
}

void Application::PressBack() {
    State().backPressFrame = Engine::Get().time().frameCount;
}

bool Application::GetBackKeyDown() {
    const ApplicationState& s = State();
    // A press in frame 10 is seen in frame 11 only. The check for >= 0 keeps the initial -1 from
    // counting as a press in frame 0.
    return s.backPressFrame >= 0 && Engine::Get().time().frameCount == s.backPressFrame + 1;
}

}  // namespace engine

/*
 * Resolves named settings from four layers, the first match winning: values set in code,
 * environment variables, settings.json and defined defaults. All layers hold plain text in one
 * process-wide store; the typed getters parse it on each read and, when it does not parse, warn
 * and fall back to the default. Load fills the file and environment layers. Validate checks what
 * is then in effect, so it belongs after Load and after the program's own definitions, or their
 * names in the file would be reported as unknown. Names that are marked secret or look secret have
 * their values hidden wherever they are shown.
 */
#include "engine/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"

// The process environment on POSIX systems: an array of "NAME=value" strings ended by a null
// pointer.
extern char** environ;

namespace engine {

namespace {

// Declared ahead because the checks built inside Store use these helpers before their definitions
// below.
std::string Lower(std::string_view s);
std::string_view Trim(std::string_view s);
bool IsBool(std::string_view text);
template <class T>
bool ParseNumber(std::string_view text, T& out);

// The default constructor is needed because the map's operator[] creates an empty entry before it
// is assigned.
struct Definition {
    Definition() = default;
    Definition(std::string def, bool isSecret, std::function<bool(std::string_view)> check = {},
               std::string expectedText = {})
        : defaultValue(std::move(def)),
          secret(isSecret),
          valid(std::move(check)),
          expected(std::move(expectedText)) {}

    std::string defaultValue;
    bool secret = false;
    std::function<bool(std::string_view)> valid;  // empty: any value
    // Completes the warning "... is not <expected>", so it is worded to follow those words.
    std::string expected;
};

// Names in definitions, overrides and file keep their spelling and match exactly; only the
// environment layer ignores case.
struct Store {
    std::map<std::string, Definition, std::less<>> definitions;
    std::map<std::string, std::string, std::less<>> overrides;
    std::map<std::string, std::string, std::less<>> environment;  // keyed by the lower-cased NAME
    std::map<std::string, std::string, std::less<>> file;
    std::set<std::string, std::less<>> reported;  // "name\nvalue" pairs already warned about

    // The platform's names exist from the first use of the store, before any caller defines its
    // own.
    Store() { DefinePlatform(); }

    // The definitions are assigned first and the checks added afterwards: assigning an entry
    // replaces it whole and would drop a check already attached.
    void DefinePlatform() {
        definitions[Settings::kPlatform] = {"android", false};
        definitions[Settings::kReachability] = {"reachable", false};
        definitions[Settings::kCountry] = {"US", false};
        definitions[Settings::kPackageId] = {"com.lava.arena", false};
        definitions[Settings::kAds] = {"grant", false};
        definitions[Settings::kAdsDelay] = {"0", false};
        definitions[Settings::kAttributionDevKey] = {"", true};
        definitions[Settings::kAdsAppKey] = {"", true};
        // Read by the SDK stand-ins, which may never start in a run; defined here so their
        // values are checked at start-up all the same.
        for (const char* flag : {"ads_cover_app", "analytics_available", "social_available"})
            definitions[flag] = {"true", false, IsBool, "true or false"};
        // Has no check, so Validate accepts any value for it.
        definitions["sdk_log"] = {"", false};

        // The list may hold more words than the message names: "ios" is accepted here but not
        // mentioned in the warning.
        Constrain(Settings::kPlatform, {"android", "iphone", "ios", "editor", "desktop"},
                  "android, iphone, editor or desktop");
        Constrain(Settings::kReachability,
                  {"reachable", "lan", "wifi", "carrier", "none", "unreachable", "offline"},
                  "reachable, carrier or none");
        Constrain(Settings::kAds, {"grant", "never", "abandon", "scripted"},
                  "grant, never, abandon or scripted");
        definitions[Settings::kAdsDelay].valid = [](std::string_view v) {
            float f = 0.0f;
            // The finite test is needed because from_chars also reads "inf" and "nan". "1.5"
            // passes; "-1" and "2s" do not.
            return ParseNumber(v, f) && std::isfinite(f) && f >= 0.0f;
        };
        definitions[Settings::kAdsDelay].expected = "a number of seconds, 0 or more";
    }

    // Accepts the words (any case, blanks around ignored).
    void Constrain(const char* name, std::vector<std::string> words, std::string expected) {
        // The list moves into the lambda, so it lives as long as the definition. Its words must be
        // lower-case because only the input is lowered: " WiFi " becomes "wifi" and matches.
        definitions[name].valid = [words = std::move(words)](std::string_view v) {
            std::string t = Lower(Trim(v));
            return std::find(words.begin(), words.end(), t) != words.end();
        };
        definitions[name].expected = std::move(expected);
    }
};

// Built on the first call. Code run by Store's constructor must not call this, since the static is
// still being initialised at that point.
Store& S() {
    static Store store;
    return store;
}

// Writes `out` only on success. The comma expressions assign the result and then return true.
bool ParseBool(std::string_view text, bool& out) {
    std::string t = Lower(Trim(text));
    if (t == "true" || t == "1" || t == "yes" || t == "on") return out = true, true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return out = false, true;
    return false;
}

bool IsBool(std::string_view text) {
    bool b = false;
    return ParseBool(text, b);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Matches anywhere in the name, so it errs on the side of hiding: "keyboard_layout" counts as
// secret because it contains "key".
bool LooksSecret(std::string_view name) {
    std::string n = Lower(name);
    for (const char* word : {"salt", "secret", "token", "password", "key"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

// The value as it may be shown: secrets never.
std::string Shown(std::string_view name, std::string_view value) {
    if (Settings::IsSecret(name)) return "<secret>";
    return "\"" + Abbreviated(value) + "\"";
}

void ReportBad(std::string_view name, std::string_view value, std::string_view expected,
               std::string_view def) {
    // The value is part of the key, so a setting read every frame warns once, while a different
    // bad value for it warns again. The real value is stored here even for a secret; only the
    // message hides it.
    std::string key = std::string(name) + "\n" + std::string(value);
    if (!S().reported.insert(key).second) return;
    Debug::LogWarning("setting '" + std::string(name) + "' (" + Settings::SourceOf(name) +
                      "): " + Shown(name, value) + " is not " + std::string(expected) + "; the default " +
                      Shown(name, def) + " is used");
}

// The defined default, else the caller's.
std::optional<std::string> DefinedDefault(std::string_view name) {
    // An undefined name gives nothing rather than "", so callers can tell it from a setting whose
    // default is empty.
    auto& d = S().definitions;
    if (auto it = d.find(name); it != d.end()) return it->second.defaultValue;
    return std::nullopt;
}

// Accepts surrounding blanks and a leading plus, which from_chars itself refuses, and requires the
// whole text to be used. "12abc" returns false but has already written 12, so `out` counts only
// when the result is true.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Digits with an optional sign: a whole number, however long.
bool IsWholeNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Defining a name again replaces its default but keeps its check, and a name once marked secret
// stays secret.
void Settings::Define(std::string_view name, std::string_view defaultValue, bool secret) {
    auto& d = S().definitions;
    auto it = d.find(name);
    if (it == d.end()) {
        d.emplace(std::string(name), Definition{std::string(defaultValue), secret});
    } else {
        it->second.defaultValue = std::string(defaultValue);
        it->second.secret = it->second.secret || secret;
    }
}

void Settings::Constrain(std::string_view name, std::function<bool(std::string_view)> valid,
                         std::string expected) {
    auto& d = S().definitions;
    auto it = d.find(name);
    // A check may be attached before the name is defined. The entry then starts with an empty
    // default, which a later Define fills in without losing the check.
    if (it == d.end()) it = d.emplace(std::string(name), Definition{}).first;
    it->second.valid = std::move(valid);
    it->second.expected = std::move(expected);
}

// Lets callers with checks of their own share the once-per-value warning and the hiding of
// secrets.
void Settings::ReportBadValue(std::string_view name, std::string_view value, std::string_view expected,
                              std::string_view defaultUsed) {
    ReportBad(name, value, expected, defaultUsed);
}

void Settings::Validate() {
    Store& s = S();
    for (const auto& [name, def] : s.definitions) {
        // Defaults are not checked, only values that came from another layer.
        if (!def.valid || SourceOf(name) == "default") continue;
        if (auto v = Find(name); v && !def.valid(*v)) ReportBad(name, *v, def.expected, def.defaultValue);
    }
    // Only file names are looked at for unknown settings; unknown environment variables pass
    // without a warning.
    for (const auto& [name, value] : s.file) {
        if (s.definitions.count(name)) continue;
        std::string hint;
        // File names match by exact case, so "Platform" would not set "platform"; the hint points
        // to the spelling that works.
        for (const auto& [known, def] : s.definitions)
            if (Lower(known) == Lower(name)) hint = " (names are lower-case: '" + known + "')";
        // The marker takes the place of a value, so each unknown name is reported once through the
        // same set as bad values.
        std::string key = name + "\n(unknown)";
        if (!s.reported.insert(key).second) continue;
        Debug::LogWarning("settings: '" + Abbreviated(name) +
                          "' in settings.json is not a setting of this program" + hint +
                          "; it has no effect");
    }
}

bool Settings::IsDefined(std::string_view name) {
    return S().definitions.count(name) != 0;
}

// The name test applies even to a setting defined as not secret, so passing false to Define cannot
// reveal a name containing "token".
bool Settings::IsSecret(std::string_view name) {
    auto& d = S().definitions;
    if (auto it = d.find(name); it != d.end() && it->second.secret) return true;
    return LooksSecret(name);
}

bool Settings::Load(const std::filesystem::path& profileDir) {
    bool ok = LoadFile(profileDir / "settings.json");
    // Runs even when the file was unusable, and the result reports on the file alone. The order of
    // the two loads does not affect precedence, which Find decides.
    LoadEnvironment();
    return ok;
}

bool Settings::LoadFile(const std::filesystem::path& file) {
    // Cleared before anything can fail, so a failed load leaves the layer empty rather than
    // holding values from an earlier file.
    S().file.clear();
    std::error_code ec;
    // Having no settings file is normal and counts as success. The error_code overload returns
    // false instead of throwing when the path cannot be examined.
    if (!std::filesystem::exists(file, ec)) return true;
    auto text = ReadFileText(file);
    if (!text) {
        Debug::LogError("settings: " + file.string() +
                        " cannot be read; it is ignored and the defaults are used");
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes no text of the file, only a position: safe for secrets.
        Debug::LogError("settings: " + file.string() + " is not valid JSON (byte " + std::to_string(e.byte) +
                        "); it is ignored and the defaults are used");
        return false;
    } catch (const nlohmann::json::exception&) {
        // A number too large for any type (1e400); the message would quote it, so it is not shown.
        Debug::LogError("settings: " + file.string() +
                        " holds a number too large to read; it is ignored and the defaults are used");
        return false;
    }
    if (!doc.is_object()) {
        Debug::LogError(
            "settings: " + file.string() +
            " must hold one JSON object of names and values; it is ignored and the defaults are used");
        return false;
    }
    for (auto& [name, value] : doc.items()) {
        if (value.is_string()) {
            S().file[name] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // Numbers and booleans are kept as their JSON text, so the getters parse one form
            // whatever the source: true becomes "true" and 5 becomes "5".
            S().file[name] = value.dump();
        } else if (value.is_null()) {
            continue;  // null: not set
        } else {
            Debug::LogWarning("settings: '" + Abbreviated(name) + "' in " + file.string() +
                              " is not a string, number or true/false; it is ignored");
        }
    }
    return true;
}

// A caller may pass its own null-terminated block; null means the process environment. The layer
// is rebuilt from scratch, so variables that have gone since the last call disappear.
void Settings::LoadEnvironment(char** envp) {
    S().environment.clear();
    char** env = envp ? envp : environ;
    if (!env) return;
    std::string_view prefix(kEnvPrefix);
    for (char** p = env; *p; ++p) {
        std::string_view entry(*p);
        if (entry.substr(0, prefix.size()) != prefix) continue;
        size_t eq = entry.find('=');
        // Skips entries without '=' and those with nothing between the prefix and '='.
        if (eq == std::string_view::npos || eq == prefix.size()) continue;
        std::string name = Lower(entry.substr(prefix.size(), eq - prefix.size()));
        // Splitting at the first '=' keeps later ones in the value: "a=b=c" after the prefix sets
        // a to "b=c". Variables differing only in case share one entry, and the last one wins.
        S().environment[name] = std::string(entry.substr(eq + 1));
    }
}

// A value that is present but empty still counts as set and hides the layers below it.
std::optional<std::string> Settings::Find(std::string_view name) {
    Store& s = S();
    if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
    if (auto it = s.environment.find(Lower(name)); it != s.environment.end()) return it->second;
    if (auto it = s.file.find(name); it != s.file.end()) return it->second;
    return DefinedDefault(name);
}

// Tests the layers in the same order as Find, and the two must stay in step, or warnings would
// name the wrong source. Validate depends on the exact word "default". The variable is shown in
// upper case however it was actually spelled.
std::string Settings::SourceOf(std::string_view name) {
    Store& s = S();
    if (s.overrides.count(name)) return "override";
    if (s.environment.count(Lower(name))) return std::string(kEnvPrefix) + Upper(name);
    if (s.file.count(name)) return "settings.json";
    if (s.definitions.count(name)) return "default";
    return "";
}

// The caller's default applies only when no layer has the name; a defined default takes precedence
// over it.
std::string Settings::GetString(std::string_view name, std::string_view def) {
    if (auto v = Find(name)) return *v;
    return std::string(def);
}

int Settings::GetInt(std::string_view name, int def) {
    auto v = Find(name);
    if (!v) return def;
    int out = 0;
    if (ParseNumber(*v, out)) return out;
    // On a bad value the defined default is preferred, and the caller's is used only when there is
    // none or it does not parse.
    int fallback = def;
    if (auto d = DefinedDefault(name); d && ParseNumber(*d, out)) fallback = out;
    // Separates a number that is too big from text that is no integer. "3000000000" fits 64 bits
    // and a 30-digit number passes the digit test, so both are "within the integer range"; "2.5"
    // and "abc" are "an integer".
    int64_t wide = 0;
    ReportBad(name, *v,
              ParseNumber(*v, wide) || IsWholeNumber(*v) ? "within the integer range" : "an integer",
              std::to_string(fallback));
    return fallback;
}

float Settings::GetFloat(std::string_view name, float def) {
    auto v = Find(name);
    if (!v) return def;
    float out = 0.0f;
    // "inf" and "nan" parse successfully, so they are turned down here and reported like any other
    // bad text.
    if (ParseNumber(*v, out) && std::isfinite(out)) return out;
    float fallback = def;
    if (auto d = DefinedDefault(name); d && ParseNumber(*d, out)) fallback = out;
    ReportBad(name, *v, "a number", std::to_string(fallback));
    return fallback;
}

bool Settings::GetBool(std::string_view name, bool def) {
    auto parse = ParseBool;
    auto v = Find(name);
    if (!v) return def;
    bool out = false;
    if (parse(*v, out)) return out;
    bool fallback = def;
    // An empty value does not parse as a boolean, so a setting defined as "" falls through to the
    // caller's default.
    if (auto d = DefinedDefault(name); d && parse(*d, out)) fallback = out;
    ReportBad(name, *v, "true or false", fallback ? "true" : "false");
    return fallback;
}

// The value is stored unchecked; a bad one is reported when a typed getter reads it or Validate
// runs.
void Settings::Set(std::string_view name, std::string_view value) {
    S().overrides[std::string(name)] = std::string(value);
}

// Uncovers whatever the lower layers hold for the name; a name without an override is left as it
// is.
void Settings::Unset(std::string_view name) {
    auto& o = S().overrides;
    if (auto it = o.find(name); it != o.end()) o.erase(it);
}

// Definitions and their checks survive. Clearing the reported set lets the same bad value warn
// again after a reload.
void Settings::Reset() {
    Store& s = S();
    s.overrides.clear();
    s.environment.clear();
    s.file.clear();
    s.reported.clear();
}

std::vector<std::string> Settings::Names() {
    Store& s = S();
    std::set<std::string> names;
    for (auto& [n, d] : s.definitions) names.insert(n);
    for (auto& [n, v] : s.overrides) names.insert(n);
    for (auto& [n, v] : s.file) names.insert(n);
    // Comes last because environment names have lost their case: if the file holds "Foo" and the
    // environment "foo", only "Foo" is listed, and Find still gives it the environment's value.
    for (auto& [n, v] : s.environment) {
        // An environment name matches a known name case-insensitively; else it stands as is.
        bool known =
            std::any_of(names.begin(), names.end(), [&](const std::string& k) { return Lower(k) == n; });
        if (!known) names.insert(n);
    }
    return {names.begin(), names.end()};
}

std::string Settings::Describe() {
    std::string out;
    for (const std::string& name : Names()) {
        // Each listed name comes from some layer, so the lookup finds a value. It is shown in
        // full, unlike in warnings, which shorten it.
        std::string value = GetString(name);
        out += name + " = " + (IsSecret(name) ? std::string("<secret>") : value) + "  (" + SourceOf(name) +
               ")\n";
    }
    return out;
}

}  // namespace engine

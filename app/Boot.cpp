/*
 * Takes a run of the program from its options to its exit code, and parses the date and seed
 * texts. Run checks the folders, loads the settings, builds the engine from them, seeds the
 * generators, opens the profile, registers the components and loads the first scene, then ticks
 * fixed steps until the frame limit or a quit request. The order matters: settings are defined
 * before their file is read, and component types are registered before a scene needs them. An
 * unusable folder or a first scene that cannot be loaded ends the run with a message and exit code
 * 1.
 */
#include "Boot.h"

#include "LobbyData.h"

#include "battle/MyGameManager.h"
#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "core/audio/MgrMusic.h"
#include "core/util/CommonFunction.h"
#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/CustomDepth.h"
#include "hud/PanelsRegistration.h"
#include "lobby/LobbyRegistration.h"
#include "match/MatchComponents.h"
#include "net/NetComponents.h"
#include "shop/WndNewResult.h"
#include "skills/casting/SkillComponents.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

namespace app {

namespace {

// Paths from the option or the environment come back untested, because PrepareFolders checks
// whichever path wins. An environment variable set to nothing counts as unset.
std::filesystem::path FindAssets(const RunOptions& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    if (const char* env = std::getenv("LAVA_ARENA_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (std::filesystem::is_directory("assets/scenes", ec)) return "assets";
    return std::filesystem::path(LAVA_SOURCE_DIR) / "assets";
}

// The machine's offset from UTC now, in minutes (for the local calendar of day resets).
int MachineZoneOffsetMinutes() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // tm_gmtoff holds seconds east of UTC, with daylight saving included when it applies: 19800
    // gives 330.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

bool PrepareFolders(const RunOptions& options) {
    engine::Assets::SetRoot(FindAssets(options));
    // With an error code passed in, the filesystem calls below report failure through it instead
    // of throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(engine::Assets::Root(), ec)) {
        std::fprintf(stderr, "lava-arena: the asset folder %s does not exist (see --assets)\n",
                     engine::Assets::Root().c_str());
        return false;
    }
    // Creates missing parents too, and a folder that already exists is no error, so repeated runs
    // with one profile pass here.
    std::filesystem::create_directories(options.profileDir, ec);
    if (ec) {
        std::fprintf(stderr, "lava-arena: cannot create the profile folder %s: %s\n", options.profileDir.c_str(),
                     ec.message().c_str());
        return false;
    }
    // Checked before anything is opened, so a folder that cannot be used is left as it was.
    if (::access(options.profileDir.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "lava-arena: cannot write in the profile folder %s: %s\n",
                     options.profileDir.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<int64_t> ParseUtcDate(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<int64_t> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Exactly "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS": digits where digits go, nothing after.
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    // A bare date is compared with the first 10 characters of the shape, so one pattern serves
    // both forms.
    if (text.size() != 10 && text.size() != kShape.size()) return fail("is not YYYY-MM-DDTHH:MM:SS");
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return fail("is not YYYY-MM-DDTHH:MM:SS");
    }
    // Does no checking of its own: the shape loop has already proved these positions to be digits,
    // and four digits at most cannot overflow an int.
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    int y = num(0, 4), mo = num(5, 2), d = num(8, 2);
    int h = 0, mi = 0, sec = 0;
    if (text.size() > 10) h = num(11, 2), mi = num(14, 2), sec = num(17, 2);
    // Day 31 passes for any month here; the round trip further down catches the months that are
    // shorter.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59)
        return fail("is not a real date and time");
    if (y < 1970) return fail("is before 1970");
    engine::LocalDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = sec;
    // The comparison below relies on surplus days carrying over into the next month: 2023-02-30
    // comes back as 2 March, and 2 is not 30.
    int64_t ms = engine::Clock::ToUnixMs(t);
    if (engine::Clock::FromUnixMs(ms).day != d)
        return fail("is not a real date and time");  // 31 April and the like
    return ms;
}

std::optional<uint64_t> ParseSeed(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<uint64_t> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (text.empty()) return fail("is empty; give a whole number");
    // The minus is taken off by hand because from_chars reads no sign into an unsigned type. A
    // leading plus or space is not skipped either, so "+5" is refused.
    bool negative = text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    uint64_t magnitude = 0;
    // On overflow from_chars still moves ptr past the last digit. A number of 30 digits therefore
    // passes the whole-number test and gets the message about 64 bits, while "12x" stops at the x
    // and fails the first test.
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (digits.empty() || ptr != digits.data() + digits.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range))
        return fail("is not a whole number");
    // Any 64-bit value, signed or not: -9223372036854775808 .. 18446744073709551615.
    if (ec == std::errc::result_out_of_range || (negative && magnitude > (uint64_t{1} << 63)))
        return fail("does not fit in 64 bits");
    // Unsigned subtraction wraps, which gives the two's complement pattern: "-1" returns
    // 18446744073709551615, the same bits as a signed -1. Both spellings thus name one seed.
    return negative ? uint64_t{0} - magnitude : magnitude;
}

// Run calls this after the profile is open and before the first scene load, so the types a scene
// names are known when it is built.
void RegisterAllComponents() {
    engine::RegisterPhysicsComponents();
    engine::RegisterUiComponents();
    net::RegisterNetComponents();
    hud::CustomDepth::Register();
    lobby::RegisterLobby();
    core::MgrMusic::Register();
    match::RegisterMatchComponents();
    battle::GamePool::Register();
    battle::BuildingPool::Register();
    data::Android2Vessa::Register();
    data::AdsManager::Register();
    battle::RegisterBattleComponents();
    skills::RegisterSkillComponents();
    shop::RegisterShop();  // the results windows join the lobby's window table
    hud::RegisterPanels();  // the joining window joins it too; the kill banner comes with battle scenes
}

// A setting read as the calendar's offset from UTC: whole minutes within +-14 hours.
bool IsZoneOffset(std::string_view value) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is dropped first to let "+120" through.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    int minutes = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), minutes);
    // The parse must reach the end of the text, which refuses "60.5" and "60 min"; 840 passes and
    // 841 does not.
    return !value.empty() && ec == std::errc() && ptr == value.data() + value.size() && minutes >= -14 * 60 &&
           minutes <= 14 * 60;
}

int Run(const RunOptions& options) {
    engine::Debug::SetDefaultSinkLevel(options.verbose ? engine::LogLevel::Log : engine::LogLevel::Warning);
    if (!PrepareFolders(options)) return 1;

    // The machine's own offset serves as the default, so a profile that sets none follows the
    // local calendar.
    const std::string machineOffset = std::to_string(MachineZoneOffsetMinutes());
    engine::Settings::Define("timezone_offset_minutes", machineOffset);
    engine::Settings::Constrain("timezone_offset_minutes", IsZoneOffset, "whole minutes from -840 to 840");
    // The leaderboard's server and salt; defined here so settings.json may hold them.
    core::CommonFunction::DefineWebSettings();
    engine::Settings::Load(options.profileDir);

    engine::EngineOptions engineOptions;
    engineOptions.realTimeClock = options.realTime;
    engineOptions.startUnixMs = options.startUnixMs;
    engineOptions.timeZoneOffsetMinutes = engine::Settings::GetInt("timezone_offset_minutes", 0);
    // Tests the number about to be used: 900 would be above 840 and give way to the machine's
    // offset.
    if (!IsZoneOffset(std::to_string(engineOptions.timeZoneOffsetMinutes)))
        engineOptions.timeZoneOffsetMinutes = MachineZoneOffsetMinutes();
    // A local of Run, so each return below also destroys the engine.
    engine::Engine engine(engineOptions);
    if (options.seeded) {
        // Both generators: the shared one and the byte source behind shuffles and picks.
        engine::Random::InitState(static_cast<int>(options.seed));
        // This source is handed all 64 bits, while the cast above keeps the low 32: seeds 1 and
        // 4294967297 give the shared generator the same value but differ here.
        engine::CryptoRandom::SetDeterministicSeed(static_cast<uint64_t>(options.seed));
    }
    // A broken prefs.json was reported and set aside; the run goes on with an empty store,
    // and the login knows not to treat that store as an old data version to wipe.
    OpenLobbyProfile(options.profileDir);
    RegisterAllComponents();
    engine::Settings::Validate();

    const std::string lobby = engine.scenes().NameOfBuildIndex(0);
    if (lobby.empty()) {
        std::fprintf(stderr, "lava-arena: %s is missing or names no scene\n",
                     (engine::Assets::Root() / "scenes" / "build.json").c_str());
        return 1;
    }
    if (!engine.scenes().LoadSceneNow(lobby)) {
        std::fprintf(stderr, "lava-arena: the lobby scene %s could not be loaded (see the error above)\n",
                     lobby.c_str());
        return 1;
    }
    std::printf("Loaded scene %s (build index %d) with %zu objects\n", lobby.c_str(),
                engine.scenes().GetActiveScene().buildIndex, engine.ObjectCount());
    ShowLobbyData(stdout);

    // Game time moves by this step whatever the real clock does, so 120 frames are 2 s of game
    // time at any speed.
    constexpr double kFrame = 1.0 / 60.0;
    auto next = std::chrono::steady_clock::now();
    int ran = 0;
    // A quit request is seen at the head of the loop, so the frame that made it is finished and
    // counted.
    for (; ran < options.frames && !engine.IsQuitRequested(); ++ran) {
        engine.Tick(kFrame);
        if (options.realTime) {
            // The deadline advances from the previous deadline, not from the present moment. Sleep
            // errors do not add up, and after a slow frame the next sleeps are shorter or skipped
            // until the loop has caught up.
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    engine.Quit();
    std::printf("Ran %d frames (%.2f s of game time)\n", ran, engine.time().time);
    return 0;
}

}  // namespace app

#include "Boot.h"

#include "LobbyData.h"

#include "battle/MyGameManager.h"
#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "core/audio/MgrMusic.h"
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
#include "lobby/EventTriggerListener.h"
#include "match/MatchComponents.h"
#include "net/NetComponents.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace app {

namespace {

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
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

std::optional<int64_t> ParseUtcDate(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char tail = 0;
    std::string s(text);
    int n = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail);
    if (n != 3 && n != 6) return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 59 || h < 0 ||
        mi < 0 || sec < 0)
        return std::nullopt;
    engine::LocalDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = sec;
    int64_t ms = engine::Clock::ToUnixMs(t);
    if (engine::Clock::FromUnixMs(ms).day != d) return std::nullopt;  // 31 April and the like
    return ms;
}

void RegisterAllComponents() {
    engine::RegisterPhysicsComponents();
    engine::RegisterUiComponents();
    net::RegisterNetComponents();
    hud::CustomDepth::Register();
    lobby::EventTriggerListener::Register();
    core::MgrMusic::Register();
    match::RegisterMatchComponents();
    battle::GamePool::Register();
    battle::BuildingPool::Register();
    battle::RegisterBattleComponents();
}

int Run(const RunOptions& options) {
    engine::Debug::SetDefaultSinkLevel(options.verbose ? engine::LogLevel::Log : engine::LogLevel::Warning);
    engine::Assets::SetRoot(FindAssets(options));
    std::error_code ec;
    std::filesystem::create_directories(options.profileDir, ec);
    if (ec) {
        std::fprintf(stderr, "lava-arena: cannot create the profile folder %s: %s\n",
                     options.profileDir.c_str(), ec.message().c_str());
        return 1;
    }

    engine::Settings::Define("timezone_offset_minutes", std::to_string(MachineZoneOffsetMinutes()));
    engine::Settings::Load(options.profileDir);

    engine::EngineOptions engineOptions;
    engineOptions.realTimeClock = options.realTime;
    engineOptions.startUnixMs = options.startUnixMs;
    engineOptions.timeZoneOffsetMinutes = engine::Settings::GetInt("timezone_offset_minutes", 0);
    engine::Engine engine(engineOptions);
    if (options.seeded) {
        // Both generators: the shared one and the byte source behind shuffles and picks.
        engine::Random::InitState(static_cast<int>(options.seed));
        engine::CryptoRandom::SetDeterministicSeed(static_cast<uint64_t>(options.seed));
    }
    if (!OpenLobbyProfile(options.profileDir)) {
        std::fprintf(stderr, "lava-arena: the profile folder %s cannot be used\n",
                     options.profileDir.c_str());
        return 1;
    }
    RegisterAllComponents();

    const std::string lobby = engine.scenes().NameOfBuildIndex(0);
    if (lobby.empty() || !engine.scenes().LoadSceneNow(lobby)) {
        std::fprintf(stderr, "lava-arena: the lobby scene could not be loaded from %s\n",
                     engine::Assets::Root().c_str());
        return 1;
    }
    std::printf("Loaded scene %s (build index %d) with %zu objects\n", lobby.c_str(),
                engine.scenes().GetActiveScene().buildIndex, engine.ObjectCount());
    ShowLobbyData(stdout);

    constexpr double kFrame = 1.0 / 60.0;
    auto next = std::chrono::steady_clock::now();
    int ran = 0;
    for (; ran < options.frames && !engine.IsQuitRequested(); ++ran) {
        engine.Tick(kFrame);
        if (options.realTime) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    engine.Quit();
    std::printf("Ran %d frames (%.2f s of game time)\n", ran, engine.time().time);
    return 0;
}

}  // namespace app

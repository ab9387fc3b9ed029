#include "Boot.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"

namespace app {

namespace {

std::filesystem::path FindAssets(const RunOptions& options) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    if (const char* env = std::getenv("LAVA_ARENA_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (std::filesystem::is_directory("assets/scenes", ec)) return "assets";
    return std::filesystem::path(LAVA_SOURCE_DIR) / "assets";
}

}  // namespace

void RegisterAllComponents() {}

int Run(const RunOptions& options) {
    engine::Debug::SetDefaultSinkLevel(options.verbose ? engine::LogLevel::Log : engine::LogLevel::Warning);
    engine::Assets::SetRoot(FindAssets(options));
    std::error_code ec;
    std::filesystem::create_directories(options.profileDir, ec);
    if (ec) {
        std::fprintf(stderr, "lava-arena: cannot create the profile folder %s: %s\n", options.profileDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    engine::EngineOptions engineOptions;
    engineOptions.realTimeClock = options.realTime;
    engine::Engine engine(engineOptions);
    RegisterAllComponents();

    const std::string lobby = engine.scenes().NameOfBuildIndex(0);
    if (lobby.empty() || !engine.scenes().LoadSceneNow(lobby)) {
        std::fprintf(stderr, "lava-arena: the lobby scene could not be loaded from %s\n",
                     engine::Assets::Root().c_str());
        return 1;
    }
    std::printf("Loaded scene %s (build index %d) with %zu objects\n", lobby.c_str(),
                engine.scenes().GetActiveScene().buildIndex, engine.ObjectCount());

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

// Data layer start-up: from a new engine to the login's end, with every one of the 32
// reference tables read from disk and parsed and the profile's preferences opened. The
// first run also creates and writes the profile; a later start reads it back.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "data/profile/MgrGameDataLogin.h"
#include "data/tables/MgrRefData.h"
#include "engine/Assets.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"

namespace {

std::filesystem::path FreshFolder() {
    static int counter = 0;
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("lava-bench-data-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

// One start-up up to the login's end: engine, preferences, tables, login. The profile is
// written afterwards (at the end of the first frame), outside the measured span.
std::unique_ptr<engine::Engine> StartUp(const std::filesystem::path& profile) {
    auto engine = std::make_unique<engine::Engine>();
    engine::Resources::ClearCaches();  // every asset is read from disk again
    for (data::RefBase* table : data::MgrRefData::RegisteredTables()) table->InitLogout();
    data::MgrGameDataLogin::NoteProfileStoreOpened(engine::Application::OpenProfile(profile));
    data::MgrGameDataLogin& login = data::MgrGameDataLogin::CreateInstance();
    login.Init([&login] { login.Login(nullptr); });
    benchmark::DoNotOptimize(login.createdProfileLastLogin);
    return engine;
}

// The engine log is quiet while measuring (the benchmark has no lobby scene and audio manager).
struct QuietLog {
    QuietLog() : previous(engine::Debug::SetSink([](engine::LogLevel, std::string_view) {})) {}
    ~QuietLog() { engine::Debug::SetSink(previous); }
    engine::Debug::Sink previous;
};

void BM_DataStartUp_FirstRun(benchmark::State& state) {
    QuietLog quiet;
    engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
    for (auto _ : state) {
        state.PauseTiming();
        const auto profile = FreshFolder();
        state.ResumeTiming();
        auto engine = StartUp(profile);
        state.PauseTiming();
        engine.reset();
        std::filesystem::remove_all(profile);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataStartUp_FirstRun)->Unit(benchmark::kMillisecond);

void BM_DataStartUp_SecondStart(benchmark::State& state) {
    QuietLog quiet;
    engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
    const auto profile = FreshFolder();
    StartUp(profile).reset();  // the first run made the profile
    for (auto _ : state) {
        auto engine = StartUp(profile);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(profile);
}
BENCHMARK(BM_DataStartUp_SecondStart)->Unit(benchmark::kMillisecond);

}  // namespace

// Cost of the engine services the per-frame path calls: the shared generator and the
// preference store's reads and writes (the write is the end-of-frame flush of one change).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

namespace {

void BM_RandomRangeInt(benchmark::State& state) {
    engine::Random::InitState(1001);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Random::Range(0, 100));
}
BENCHMARK(BM_RandomRangeInt);

void BM_RandomInsideUnitSphere(benchmark::State& state) {
    engine::Random::InitState(1001);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Random::insideUnitSphere());
}
BENCHMARK(BM_RandomInsideUnitSphere);

void BM_PrefsGetInt(benchmark::State& state) {
    engine::Engine e;
    engine::PreferencesStore& store = engine::PlayerPrefs::Store();
    for (int i = 0; i < 200; ++i) store.SetInt("GameData_Key_" + std::to_string(i), i);
    const std::string key = "GameData_Key_123";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key, 0));
}
BENCHMARK(BM_PrefsGetInt);

// One changed value among 200 keys every frame; the frame-end writes (atomic: temp, fsync,
// rename) come at most once a wall-clock second. `range(0)` 1 runs the engine on the
// machine's clock, as a real-time run does (the figure is wall time); 0 on the simulated
// clock of a headless run, where a second passes every 60 frames.
void BM_PrefsFrameWithOneChange(benchmark::State& state) {
    engine::LogCapture quiet;
    auto dir =
        std::filesystem::temp_directory_path() / ("lava-bench-" + std::to_string(std::random_device{}()));
    {
        engine::EngineOptions options;
        options.realTimeClock = state.range(0) != 0;
        engine::Engine e(options);
        engine::PlayerPrefs::Open(dir);
        for (int i = 0; i < 200; ++i) engine::PlayerPrefs::SetInt("GameData_Key_" + std::to_string(i), i);
        int n = 0;
        const int writesBefore = engine::PlayerPrefs::Store().WriteCount();
        for (auto _ : state) {
            engine::PlayerPrefs::SetInt("GameData_Key_7", ++n);
            e.Tick(1.0 / 60.0);
        }
        state.counters["writes"] = double(engine::PlayerPrefs::Store().WriteCount() - writesBefore);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsFrameWithOneChange)->ArgName("real_clock")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

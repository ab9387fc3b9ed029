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

// One changed value among 200 keys, written atomically (temp, fsync, rename) at the frame end.
void BM_PrefsFrameWithOneChange(benchmark::State& state) {
    engine::LogCapture quiet;
    auto dir = std::filesystem::temp_directory_path() / ("lava-bench-" + std::to_string(std::random_device{}()));
    {
        engine::Engine e;
        engine::PlayerPrefs::Open(dir);
        for (int i = 0; i < 200; ++i) engine::PlayerPrefs::SetInt("GameData_Key_" + std::to_string(i), i);
        int n = 0;
        for (auto _ : state) {
            engine::PlayerPrefs::SetInt("GameData_Key_7", ++n);
            e.Tick(1.0 / 60.0);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsFrameWithOneChange)->Unit(benchmark::kMicrosecond);

}  // namespace

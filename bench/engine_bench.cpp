// Frame cost of the engine core: objects with an empty update, and waiting routines.

#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

struct Idle : engine::Component {
    void Update() override {}
};

struct Waiter : engine::Component {
    engine::Routine Wait() {
        for (;;) co_await engine::WaitForSeconds(1000.0f);
    }
};

void BM_FrameWithIdleObjects(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("Idle")->AddComponent<Idle>();
    e.Tick(1.0 / 60.0);
    for (auto _ : state) e.Tick(1.0 / 60.0);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(1000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    auto* host = engine::GameObject::Create("Host")->AddComponent<Waiter>();
    for (int i = 0; i < n; ++i) host->StartCoroutine(host->Wait());
    e.Tick(1.0 / 60.0);
    for (auto _ : state) e.Tick(1.0 / 60.0);
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

}  // namespace

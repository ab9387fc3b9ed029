// Frame cost of the engine core: objects whose components have no per-frame hook, objects
// with an empty update, and routines waiting on seconds or on the next frame. Each reports
// the heap allocations of a steady frame.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "support/alloc/AllocCounter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

struct Still : engine::Component {};

struct EmptyUpdate : engine::Component {
    void Update() override {}
};

struct Waiter : engine::Component {
    engine::Routine Wait() {
        for (;;) co_await engine::WaitForSeconds(1000.0f);
    }
    engine::Routine EveryFrame() {
        for (;;) co_await engine::NextFrame();
    }
};

// Ticks the engine for the benchmark's iterations and reports the per-item cost and the
// allocations of one frame.
void TickLoop(benchmark::State& state, engine::Engine& e, int items, const char* perItem) {
    e.Tick(1.0 / 60.0);
    e.Tick(1.0 / 60.0);
    uint64_t before = support::AllocationCount();
    for (auto _ : state) e.Tick(1.0 / 60.0);
    const uint64_t after = support::AllocationCount();
    state.counters["allocs_per_frame"] =
        double(after - before) / double(std::max<int64_t>(1, state.iterations()));
    state.counters[perItem] = benchmark::Counter(static_cast<double>(state.iterations()) * items,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithIdleObjects(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("Idle")->AddComponent<Still>();
    TickLoop(state, e, n, "ns_per_object");
}
BENCHMARK(BM_FrameWithIdleObjects)->Arg(1000);

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::GameObject::Create("Busy")->AddComponent<EmptyUpdate>();
    TickLoop(state, e, n, "ns_per_object");
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(1000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    auto* host = engine::GameObject::Create("Host")->AddComponent<Waiter>();
    for (int i = 0; i < n; ++i) host->StartCoroutine(host->Wait());
    TickLoop(state, e, n, "ns_per_routine");
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

void BM_FrameWithRoutinesWaitingAFrame(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    auto* host = engine::GameObject::Create("Host")->AddComponent<Waiter>();
    for (int i = 0; i < n; ++i) host->StartCoroutine(host->EveryFrame());
    TickLoop(state, e, n, "ns_per_routine");
}
BENCHMARK(BM_FrameWithRoutinesWaitingAFrame)->Arg(1000);

}  // namespace

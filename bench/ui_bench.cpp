// UI and tween costs of a busy lobby screen: a pointer hit test over a few hundred graphics
// in nested panels, a frame with a thousand running tweens, an idle frame of the event
// system, and rich-text parsing of a tips line.

#include "support/alloc/AllocCounter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Both anchors and the pivot sit on one corner, so the position is a plain offset from the
// parent's corner and the size delta is the whole size. A control placed at x 460 with width 220
// therefore spans 460 to 680. The cast holds because the object was created with a RectTransform.
engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent, Vec2 pos, Vec2 size) {
    auto* go = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), name, parent);
    auto& rt = static_cast<engine::RectTransform&>(go->transform());
    rt.SetAnchorMin(Vec2(0.0f));
    rt.SetAnchorMax(Vec2(0.0f));
    rt.SetPivot(Vec2(0.0f));
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
}

// Ten windows of six rows of five controls, each control an image with a label: 600 graphics
// (67 objects a window).
struct Lobby {
    std::unique_ptr<engine::Engine> engine;
    // Non-owning pointers to the image objects, without their labels, in window, row and column
    // order: 300 for ten windows.
    std::vector<engine::GameObject*> controls;

    explicit Lobby(int windows = 10) {
        engine = std::make_unique<engine::Engine>();
        engine::RegisterUiComponents();
        auto* canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        for (int w = 0; w < windows; ++w) {
            // Each window is shifted by 40 and 20 from the one before, so they overlap heavily.
            // The tenth starts at 360, 180 and reaches 1560, 980, so one pointer position can lie
            // over several windows at once.
            auto* wnd = MakeRect("Wnd" + std::to_string(w), &canvas->transform(), Vec2(w * 40.0f, w * 20.0f), Vec2(1200, 800));
            for (int r = 0; r < 6; ++r) {
                auto* row = MakeRect("Row", &wnd->transform(), Vec2(0, r * 120.0f), Vec2(1200, 110));
                for (int c = 0; c < 5; ++c) {
                    auto* ctl = MakeRect("Btn", &row->transform(), Vec2(c * 230.0f, 0), Vec2(220, 100));
                    ctl->AddComponent<engine::Image>();
                    auto* label = MakeRect("Label", &ctl->transform(), Vec2(10, 10), Vec2(200, 80));
                    // Labels are left out of hit testing, so only the images are candidates: 300
                    // of the 600 graphics.
                    label->AddComponent<engine::Text>()->raycastTarget = false;
                    controls.push_back(ctl);
                }
            }
        }
        // One frame runs here so that first-frame work on the new objects is not charged to the
        // timed loops.
        this->engine->Tick(1.0 / 60.0);
    }
};

// The fixed seed gives the same series of pointer positions on every run. The hit list and event
// data are made once and reused, while drawing the two random coordinates is inside the timed
// loop.
void BM_UiHitTest(benchmark::State& state) {
    Lobby lobby;
    engine::EventSystem* es = engine::EventSystem::current();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 1600), y(0, 1000);
    std::vector<engine::RaycastResult> hits;
    engine::PointerEventData data(es);
    for (auto _ : state) {
        data.position = Vec2(x(rng), y(rng));
        es->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_UiHitTest);

void BM_UiIdleFrame(benchmark::State& state) {
    Lobby lobby;
    for (auto _ : state) lobby.engine->Tick(1.0 / 60.0);
}
BENCHMARK(BM_UiIdleFrame);

// Nothing moved, no pointer, no tween: 18 windows, 1,207 UI objects.
void BM_UiIdleFrame1200(benchmark::State& state) {
    Lobby lobby(18);
    lobby.engine->Tick(1.0 / 60.0);
    // Read after the extra frame above, so building the lobby and its first frames are not
    // counted.
    uint64_t before = support::AllocationCount();
    for (auto _ : state) lobby.engine->Tick(1.0 / 60.0);
    const uint64_t after = support::AllocationCount();
    state.counters["objects"] = double(lobby.engine->ObjectCount());
    // The lower bound of 1 keeps the division defined when no iteration has run.
    state.counters["allocs_per_frame"] =
        double(after - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_UiIdleFrame1200);

// Every control gets a scale tween and every second one a move as well, so 300 controls start 450
// tweens. They loop without end, which keeps the number of running tweens steady however many
// frames are timed.
void BM_TweenFrame(benchmark::State& state) {
    Lobby lobby;
    for (size_t i = 0; i < lobby.controls.size(); ++i) {
        auto& t = lobby.controls[i]->transform();
        engine::Tweens::Scale(t, 1.2f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
        if (i % 2 == 0) engine::Tweens::LocalMoveY(t, 30.0f, 0.7f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    state.counters["tweens"] = static_cast<double>(engine::Tweens::ActiveCount());
    for (auto _ : state) lobby.engine->Tick(1.0 / 60.0);
}
BENCHMARK(BM_TweenFrame);

// The line alternates plain and coloured text, four stretches in all. The returned runs are
// created and destroyed on every pass, so that cost is included.
void BM_RichTextParse(benchmark::State& state) {
    const std::string tips = "Press and hold to <color=#45F7FF>move and charge</color>, release to <color=#15FF4F>attack</color>";
    engine::TextRun base;
    for (auto _ : state) {
        auto runs = engine::RichText::Parse(tips, base);
        benchmark::DoNotOptimize(runs.data());
    }
}
BENCHMARK(BM_RichTextParse);

}  // namespace

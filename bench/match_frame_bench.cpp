// The yardstick of the platform's share of a match frame, built from platform parts only:
// the lava arena, ten heroes walking with capsule movers (each with its own per-frame
// component and a collector trigger), 30 shots flying as kinematic trigger spheres, 20
// zones, a canvas of 300 UI objects with 40 running tweens, and 50 routines waiting on
// seconds. The figure is one whole Engine::Tick; a steady frame allocates nothing.

#include "support/alloc/AllocCounter.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/SceneBuilder.h"
#include "engine/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

using engine::Vec2;
using engine::Vec3;

// Walks in a slow circle under gravity, the way a hero's controller drives its mover.
struct Walker : engine::Component {
    static constexpr float kSpeed = 4.0f, kTurn = 0.8f, kRadius = kSpeed / kTurn;
    engine::CharacterController* mover = nullptr;
    float heading = 0.0f;
    float fall = 0.0f;
    void Update() override {
        const float dt = 1.0f / 60.0f;
        heading += kTurn * dt;
        fall = mover->isGrounded() ? -1.0f : fall - 9.81f * dt;
        mover->Move(Vec3(std::cos(heading) * kSpeed * dt, fall * dt, std::sin(heading) * kSpeed * dt));
    }
};

// Flies straight and bounces back at the arena's edge.
struct Flyer : engine::Component {
    Vec3 velocity{0.0f};
    void Update() override {
        Vec3 p = transform().position() + velocity * (1.0f / 60.0f);
        if (std::abs(p.x) > 14.0f) velocity.x = -velocity.x;
        if (std::abs(p.z) > 14.0f) velocity.z = -velocity.z;
        transform().SetPosition(p);
    }
};

struct Cooldowns : engine::Component {
    int fired = 0;
    engine::Routine Cooldown(float seconds) {
        for (;;) {
            co_await engine::WaitForSeconds(seconds);
            ++fired;
        }
    }
};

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

struct MatchFrame {
    std::unique_ptr<engine::Engine> engine;

    MatchFrame() {
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
        engine = std::make_unique<engine::Engine>();
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        engine::SceneBuilder::Instantiate("scenes/LavaArena");
        engine->RunFrames(1);  // builds the navigation mesh

        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-12.0f, 12.0f), speed(-6.0f, 6.0f);
        for (int i = 0; i < 10; ++i) {
            auto* go = engine::GameObject::Create("Hero");
            go->SetLayer(engine::Layer::Player);
            go->SetTag("Player");
            // Each walks a circle of radius 5 (speed 4, turning 0.8 rad/s) about a centre
            // within 8.5 of the arena's, so that the whole circle stays on the floor: one
            // walking off its edge would fall for ever, outside anything a match has, and
            // cost more every second it fell.
            const float heading = float(i) * 0.6f;
            const float cx = 0.5f * pos(rng);
            const float cz = 0.5f * pos(rng);
            go->transform().SetPosition(Vec3(cx + Walker::kRadius * std::sin(heading), -0.98f,
                                             cz - Walker::kRadius * std::cos(heading)));
            auto* mover = go->AddComponent<engine::CharacterController>();
            mover->SetCenter(Vec3(0, 1, 0));
            auto* walker = go->AddComponent<Walker>();
            walker->mover = mover;
            walker->heading = heading;
            auto* collector = engine::GameObject::Create("Collector", &go->transform());
            auto* s = collector->AddComponent<engine::SphereCollider>();
            s->SetRadius(1.3f);
            s->SetIsTrigger(true);
        }
        for (int i = 0; i < 30; ++i) {
            auto* go = engine::GameObject::Create("Shot");
            go->SetLayer(engine::Layer::Weapon);
            go->transform().SetPosition(Vec3(pos(rng), 0.6f, pos(rng)));
            go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
            auto* s = go->AddComponent<engine::SphereCollider>();
            s->SetRadius(0.4f);
            s->SetIsTrigger(true);
            go->AddComponent<Flyer>()->velocity = Vec3(speed(rng), 0.0f, speed(rng));
        }
        for (int i = 0; i < 20; ++i) {
            auto* go = engine::GameObject::Create("Zone");
            go->transform().SetPosition(Vec3(pos(rng), -0.5f, pos(rng)));
            auto* b = go->AddComponent<engine::BoxCollider>();
            b->SetSize(Vec3(3, 1, 3));
            b->SetIsTrigger(true);
        }

        // The HUD: 20 panels of 7 controls (an image and a label each) and a title: 301 objects.
        auto* canvas = engine::GameObject::CreateWith(std::make_unique<engine::RectTransform>(), "Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
        int tweens = 0;
        for (int p = 0; p < 20; ++p) {
            auto* panel = MakeRect("Panel", &canvas->transform(), Vec2(p * 60.0f, p * 30.0f), Vec2(400, 100));
            for (int c = 0; c < 7; ++c) {
                auto* ctl = MakeRect("Icon", &panel->transform(), Vec2(c * 55.0f, 0), Vec2(50, 50));
                ctl->AddComponent<engine::Image>();
                auto* label = MakeRect("Label", &ctl->transform(), Vec2(5, 5), Vec2(40, 40));
                label->AddComponent<engine::Text>()->raycastTarget = false;
                if (tweens < 40 && c % 3 == 0) {
                    engine::Tweens::Scale(ctl->transform(), 1.2f, 0.5f + 0.01f * float(tweens))
                        .SetLoops(-1, engine::LoopType::Yoyo);
                    ++tweens;
                }
            }
        }
        auto* host = engine::GameObject::Create("Skills")->AddComponent<Cooldowns>();
        for (int i = 0; i < 50; ++i) host->StartCoroutine(host->Cooldown(2.0f + 0.1f * float(i)));
        engine->RunFrames(2);
    }
};

// One measured frame, kept out of line so that a profiler can be told to count only it
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredTick*').
[[gnu::noinline]] void MeasuredTick(engine::Engine& engine) {
    engine.Tick(1.0 / 60.0);
}

void BM_MatchFrame(benchmark::State& state) {
    MatchFrame m;
    // The first seconds of play, as the shots and heroes reach cells they had not been in.
    const uint64_t warmStart = support::AllocationCount();
    for (int i = 0; i < 300; ++i) m.engine->Tick(1.0 / 60.0);
    const uint64_t warmAllocs = support::AllocationCount() - warmStart;
    // Counted around each tick alone: the benchmark loop's own start allocates once a run,
    // which would otherwise read as one allocation in every few ten thousand frames.
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t before = support::AllocationCount();
        MeasuredTick(*m.engine);
        allocs += support::AllocationCount() - before;
    }
    state.counters["objects"] = double(m.engine->ObjectCount());
    // Heroes off the floor (fallen or pushed out): the world would have drifted from the
    // match it stands for, and its figure with it.
    int off = 0;
    for (const Walker* w : m.engine->FindObjectsOfType<Walker>())
        if (!w->mover->isGrounded() || w->transform().position().y < -1.5f) ++off;
    state.counters["heroes_off_floor"] = double(off);
    state.counters["allocs_first_300_frames"] = double(warmAllocs);
    state.counters["allocs_per_frame"] =
        double(allocs) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);
// The same frames in a fixed number, so that a profiler's counts compare run with run.
BENCHMARK(BM_MatchFrame)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

// The aim indicator's share of a frame of a held touch: one stick move and one held-button
// frame of a shown indicator (a ball line turning the hero and its frame; a target-placed area
// sector turning its frame and moving its aim point). Steady frames must allocate nothing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "support/alloc/AllocCounter.h"
#include "characters/PlayerCtrl.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRegistry.h"
#include "skills/runes/PointerBase.h"

namespace {

// Drives an aim pointer through pairs of OnMove and OnUpdate and reports heap allocations per
// frame beside the time. Definition makes the skill data, and the benchmark argument picks the
// kind: 0 a ball with Pointer_Fly, 1 an area with Pointer_Area. The scene is built by hand from an
// engine, a tagged camera and a hero with an animated body, and one engine frame runs before the
// pointer is created. Untimed warm-up rounds come before the counter is read, so storage that
// grows on first use is not charged to the steady frames.
std::shared_ptr<skills::RuneSkillData> Definition(data::RuneSkillType type,
                                                  std::shared_ptr<data::ActionRuneDataBase> action,
                                                  std::shared_ptr<data::PerformanceRuneDataBase> perf) {
    auto dt = std::make_shared<skills::RuneSkillData>(
        "P1", std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(), type,
        data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 1.0f, std::move(action), std::move(perf),
        std::make_shared<data::RuneFxData>(), nullptr, 0);
    dt->Distance = 12.0f;
    dt->Speed = 4.0f;
    dt->PointerWidth = 0.8f;
    dt->SetSkillLvls({skills::RuneSkillData::SkillLvlUp::Distance});
    return dt;
}

void HeldTouchFrame(benchmark::State& state) {
    const bool area = state.range(0) != 0;
    engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
    auto e = std::make_unique<engine::Engine>();
    engine::RegisterUiComponents();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform().SetEulerAngles(engine::Vec3(40.0f, 45.0f, 0.0f));
    engine::GameObject* go = engine::GameObject::Create("hero");
    auto* hero = go->AddComponent<characters::PlayerCtrl>();
    hero->SetIsRobot(true);
    engine::GameObject* body = engine::GameObject::Create("Body", &go->transform());
    body->AddComponent<engine::Animator>();
    hero->characterAni = body;
    e->RunFrames(1);  // a frame time to count

    const auto dt = area ? Definition(data::RuneSkillType::Area,
                                      std::make_shared<data::AreaRune>(2001, 4, 2, 0.0f, 2.0f, 6.0f),
                                      std::make_shared<data::AreaPerformanceRune>(1, 0.0f, 1))
                         : Definition(data::RuneSkillType::Ball,
                                      std::make_shared<data::FlyRuneData>(1001, 1, 10, 8, 6, 12, 1),
                                      std::make_shared<data::FlyPerformanceRuneData>("", 1, 1, 1, 1));
    std::unique_ptr<skills::PointerBase> pointer;
    if (area)
        pointer = std::make_unique<skills::Pointer_Area>();
    else
        pointer = std::make_unique<skills::Pointer_Fly>();
    // The definition is passed by reference; dt is declared before the pointer and outlives it, so
    // a reference kept by the pointer would stay valid.
    pointer->CreatePointer(hero, *dt);
    pointer->Show();
    // Each stick has length 1, as 0.36 + 0.64 = 1, so only the direction varies. Neighbours
    // differ, the last and the first included, so no call repeats the direction before it.
    const engine::Vec2 sticks[] = {{0.6f, 0.8f}, {0.8f, 0.6f}, {1.0f, 0.0f}, {0.6f, -0.8f}};
    // The 64 rounds go through the four sticks 16 times and end on the last one, so the timed
    // loop, starting again at index 0, also begins with a change of direction.
    for (int i = 0; i < 64; ++i) {  // warm
        pointer->OnMove(sticks[i % 4]);
        pointer->OnUpdate();
    }
    size_t n = 0;
    // Read once before the loop and once after it, which keeps the counter calls out of the frame
    // time; the difference is then divided by the iterations.
    const uint64_t before = support::AllocationCount();
    for (auto _ : state) {
        pointer->OnMove(sticks[n++ % 4]);
        pointer->OnUpdate();
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(support::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["press"] = hero->PressTime;
    // The pointer was given the hero, which lives in the engine, so it goes first. The hero's
    // press time is read above, while the engine still exists.
    pointer.reset();
    e.reset();
}
BENCHMARK(HeldTouchFrame)->Name("BM_Pointer_HeldTouchFrame")->ArgName("area")->Arg(0)->Arg(1);

}  // namespace

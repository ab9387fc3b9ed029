// Buffs: one frame of every character's buff pass (10 characters with 5 running buffs each,
// with and without a knock-back that moves the character through its mover every frame,
// beside ten bare mover moves for scale), and the buff call from its JSON text to a
// started buff.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/alloc/AllocCounter.h"
#include "characters/CharacterBaseCtrl.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRegistry.h"
#include "net/Network.h"
#include "skills/buffs/BuffManager.h"
#include "skills/events/SkillEffect.h"
#include "skills/script/SkillHelper.h"

namespace {

using skills::SkillEffectType;

// Empties the joystick and SmartMove handlers, so a hero in the arena moves only when a buff or
// the benchmark itself drives its mover.
class BenchCharacter : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
};

skills::SkillEffect Effect(SkillEffectType type, float value, float time, float interval) {
    skills::SkillEffect e;
    e.effectType = type;
    e.effectValue = value;
    e.effectTime = time;
    e.effectInterval = interval;
    e.SuperpositionMax = 1;
    return e;
}

// The engine is declared first and so is destroyed last. The two vectors hold plain pointers to
// components of the game objects, in the same hero order, and are usable only while the arena
// lives.
struct Arena {
    std::unique_ptr<engine::Engine> engine;
    std::vector<BenchCharacter*> characters;
    std::vector<engine::CharacterController*> movers;

    explicit Arena(bool knockBack) {
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
        engine = std::make_unique<engine::Engine>();
        engine::RegisterPhysicsComponents();
        net::Network::SetOfflineMode(true);  // this client is the master: the ticks run
        auto* floor = engine::GameObject::Create("Floor");
        // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height at which
        // the heroes are placed.
        floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(400.0f, 1.0f, 400.0f));
        floor->transform().SetPosition(engine::Vec3(0.0f, -0.5f, 0.0f));
        for (int i = 0; i < 10; ++i) {
            auto* go = engine::GameObject::Create("Hero");
            go->SetLayer(engine::Layer::Player);
            go->transform().SetPosition(engine::Vec3(static_cast<float>(i) * 4.0f, 0.0f, 0.0f));
            auto* mover = go->AddComponent<engine::CharacterController>();
            mover->SetCenter(engine::Vec3(0, 1, 0));
            auto* c = go->AddComponent<BenchCharacter>();
            c->InitDown = true;
            characters.push_back(c);
            movers.push_back(mover);
            // Five running buffs that hold for the whole benchmark (real time does not move).
            const SkillEffectType kinds[] = {
                SkillEffectType::SpeedUp, SkillEffectType::DamageReduction, SkillEffectType::Reflect,
                SkillEffectType::SkillDamageUp,
                knockBack ? SkillEffectType::WarlockShove : SkillEffectType::Shield};
            // Both variants carry five buffs. Only the fifth differs, a shove or a shield, so the
            // two results compare the cost of the shove and not of an extra buff.
            for (SkillEffectType t : kinds) {
                // The shove's interval of 0.0001 is far shorter than a 1/60 s frame, while the
                // other buffs pass -1.
                auto e = t == SkillEffectType::WarlockShove ? Effect(t, 10.0f, 1.0e6f, 0.0001f)
                                                            : Effect(t, 0.1f, 1.0e6f, -1.0f);
                // The target point lies one unit to the hero's -x side, and the bare-move
                // benchmark mirrors the resulting push with a step towards +x.
                e.targetPos = go->transform().position() - engine::Vec3(1.0f, 0.0f, 0.0f);
                // The id is built from the effect type, so the five buffs of one hero have
                // distinct ids. Heroes can repeat them, since each has its own manager.
                c->BuffManager().AddBuff(
                    skills::SkillHelper::CreateBuff(c, "b_" + std::to_string(static_cast<int>(t)), e));
            }
        }
        // The positions above were written to the transforms, so they are handed to the physics
        // world before the first frame queries it.
        engine::Physics::SyncTransforms();
        engine->RunFrames(1);
    }
};

void FramePass(benchmark::State& state) {
    Arena arena(state.range(0) != 0);
    // One pass before the count is read keeps first-use allocations out of allocs/frame.
    for (BenchCharacter* c : arena.characters) c->BuffManager().OnUpdate();  // warm
    const uint64_t before = support::AllocationCount();
    for (auto _ : state)
        for (BenchCharacter* c : arena.characters) c->BuffManager().OnUpdate();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(support::AllocationCount() - before) / static_cast<double>(state.iterations()));
    state.counters["buffs"] = static_cast<double>(arena.characters[0]->BuffManager().Count());
    // Hero 0 starts at x = 0, so its final x is also the distance the buffs have moved it.
    state.counters["moved"] = arena.characters[0]->transform().position().x;
}
BENCHMARK(FramePass)
    ->Name("BM_Buffs_TenHeroesFivePerFrame")
    ->ArgName("knockback")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_Buffs_TenBareMoves(benchmark::State& state) {
    Arena arena(false);
    // This is one frame at 60 per second: 10 / 60 is about 0.167 sideways, with 10 being the
    // shove's effect value, and 5 / 60 is about 0.083 down, which presses the mover against the
    // floor.
    const engine::Vec3 step(10.0f / 60.0f, -5.0f / 60.0f, 0.0f);  // the knock-back's first steps
    const uint64_t before = support::AllocationCount();
    for (auto _ : state)
        for (engine::CharacterController* m : arena.movers) m->Move(step);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(support::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Buffs_TenBareMoves)->Unit(benchmark::kMicrosecond);

void BM_Buffs_RpcBuffAddToAStartedBuff(benchmark::State& state) {
    Arena arena(false);
    BenchCharacter* c = arena.characters[0];
    // The JSON text is made once outside the loop, so the timing covers reading it but not writing
    // it. Freeze is not among the arena's five kinds.
    const std::string json = Effect(SkillEffectType::Freeze, 0.0f, 2.0f, -1.0f).ToTransport();
    for (auto _ : state) {
        c->RPC_BuffAdd("shooter_4_1", json);
        benchmark::DoNotOptimize(c->BuffManager().Count());
        // The cleanup runs off the clock and puts the manager back to the arena's five buffs, so
        // each iteration adds the same id afresh. RemoveBuffById has to come before OnUpdate,
        // which does the freeing.
        state.PauseTiming();
        c->BuffManager().RemoveBuffById("shooter_4_1");
        c->BuffManager().OnUpdate();  // frees the finished buff
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Buffs_RpcBuffAddToAStartedBuff)->Unit(benchmark::kMicrosecond);

}  // namespace

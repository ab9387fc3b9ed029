// Skill script motion: a chain link's set-up and start with the real statement classes, and
// one trigger manager pass over 40 projectiles in flight on every path kind (no allocation).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "support/alloc/AllocCounter.h"
#include "battle/pools/GamePool.h"
#include "characters/CharacterBaseCtrl.h"
#include "core/events/FightMsg.h"
#include "core/timers/TimerSystem.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/PhysicsRegistry.h"
#include "hud/FxDuration.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SkillComponents.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/SkillPerf.h"
#include "skills/script/SkillTriggerManager.h"

namespace {

// Runs skill scripts given as text and measures two stages: starting one link, and passing over
// many running flights. Battle sets up the world both share, with a caster and a target registered
// in the room under the ids the benchmarks use. A sub-skill takes its script in Init, then its
// SkillPerf, then the caster's id in StartLogic; once the start delay has passed its statements
// are built, and the manager's OnPass advances them and drops those that ended. This text is the
// script of the chain link.
const std::string kLink =
    "PlayAnimation(100, 0, , , ,1);\n"
    "PlaySound(100, 0, , , ,1001, 1, 2);\n"
    "PlayStartFx(100, 0, , , , Fireball_new01, 0|0|0, 0, 0, 0, 1);\n"
    "PlayFly(103, , , , , 1,12,12, , , );\n"
    "CheckCollider(103, , , , , 1,12|13,0,0.3,0,0);\n"
    "HitTarget(103, , , , , 0,10,1,Rune_1001_hit,8);\n";

// Gives the controller's stick and movement hooks empty bodies, so that it can be created and
// nothing steers it. UseComponent lets Battle install a skill component, whose ownership passes to
// the character.
class Caster : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
    void UseComponent(std::unique_ptr<skills::SkillComponentBase> c) { _skillComponent = std::move(c); }
};

struct Battle {
    Battle() {
        // Component types are registered before any object is created, so that they are known by
        // the time the objects and scripts ask for them.
        engine::RegisterPhysicsComponents();
        hud::FxDuration::Register();
        skills::RegisterSkillComponents();
        engine::GameObject* host = engine::GameObject::Create("Battle");
        timers = host->AddComponent<core::TimerSystem>();
        auto* room = host->AddComponent<match::RoomDataManager>();
        manager = host->AddComponent<skills::SkillTriggerManager>();
        pool = host->AddComponent<battle::GamePool>();
        caster = engine::GameObject::Create("caster")->AddComponent<Caster>();
        // The same id is later passed to StartLogic, so the two strings must match; likewise
        // 900001 is the target id that the flights are given.
        caster->SetOwnerID("100001");
        caster->Init();
        // The player data is pointed back at its controller by hand, after Init and before the
        // character joins the room.
        caster->ppData()->BaseCtrl = caster;
        room->AddGamePlayer(caster);
        auto component = std::make_unique<skills::SkillComponent_Normal_Third>();
        component->Init(caster, {});
        caster->UseComponent(std::move(component));
        target = engine::GameObject::Create("target")->AddComponent<Caster>();
        target->SetOwnerID("900001");
        target->Init();
        target->ppData()->BaseCtrl = target;
        room->AddGamePlayer(target);
        // A million units away, so that a flight heading for the target does not reach it during a
        // run.
        target->transform().SetPosition({0, 0, 1.0e6f});
    }
    // Being the first member, the engine exists before the constructor body creates objects and is
    // destroyed after the log capture.
    engine::Engine e;
    engine::LogCapture quiet;
    core::TimerSystem* timers = nullptr;
    skills::SkillTriggerManager* manager = nullptr;
    battle::GamePool* pool = nullptr;
    Caster* caster = nullptr;
    Caster* target = nullptr;
};

// Each iteration takes one link through its whole life, from creation to removal from the manager,
// so the figure covers the clean-up as well as the start.
void BM_SkillScript_ChainLinkInitAndStart(benchmark::State& state) {
    Battle b;
    b.e.Tick(1.0 / 60.0);
    for (auto _ : state) {
        auto sub = std::make_shared<skills::SubSkill_Fly>();
        sub->Init("main", "bench-chain", kLink);
        sub->SetSkillPerf(std::make_unique<skills::SkillPerfFlyChain>(*sub));
        sub->StartLogic("100001");
        b.timers->UpdateTimer();  // the 0 ms delay passes: the link builds its statements
        sub->SkillFinish(false);
        b.manager->OnPass();  // a frame drops the ended statements, so the list stays short
    }
}
BENCHMARK(BM_SkillScript_ChainLinkInitAndStart);

void BM_SkillScript_FortyProjectilesInFlight(benchmark::State& state) {
    Battle b;
    // Every path kind, slow and far enough that none ends while the benchmark runs.
    const std::vector<std::string> lines = {
        "PlayFly(103, , , , , 1,0.01,1e9, , , );",   "PlayFly(103, , , , , 2,0.0001,12, , , );",
        "PlayFly(103, , , , , 3,0.01,1e9, , , );",   "PlayFly(103, , , , , 4,0.01,1e9, , , );",
        "PlayFly(103, , , , , 5,0.0001,1e9, , , );", "PlayFly(103, , , , , 7,0.0001,12, , , );",
        "PlayFly(103, , , , , 8,0.01,1e9, , , );",   "PlayFly(103, , , , , 9,0.0001,12,30,2,1);",
        "PlayCurve(103, , , , , 2,0.0001,12);",      "PlayCurveFollow(103, , , , , 6,0.0001,12);",
    };
    // Holds a share in every sub-skill, so that all forty stay alive through the passes.
    std::vector<std::shared_ptr<skills::SubSkill_Fly>> subs;
    for (int i = 0; i < 40; ++i) {
        auto sub = std::make_shared<skills::SubSkill_Fly>();
        sub->Init("main", "bench-fly-" + std::to_string(i), lines[static_cast<size_t>(i) % lines.size()]);
        sub->SetSkillPerf(std::make_unique<skills::SkillPerfBase>(*sub));
        // Set between Init and StartLogic, so the target is known when the skill starts.
        sub->GetSkillTarget()->targetId = "900001";
        sub->StartLogic("100001");
        subs.push_back(sub);
    }
    b.e.Tick(1.0 / 60.0);
    // Each flight is sent an effect object of its own. This follows the tick, which lets the start
    // delay pass so that the statements are there to receive it.
    for (auto& sub : subs)
        sub->Notify().broadcast(core::FightMsg::CreateFx, engine::GameObject::Create("fx"));
    // Two untimed passes take the work of a flight's first passes out of the allocation count.
    b.manager->OnPass();
    b.manager->OnPass();
    const uint64_t before = support::AllocationCount();
    for (auto _ : state) b.manager->OnPass();
    const uint64_t after = support::AllocationCount();
    state.counters["allocs_per_pass"] =
        double(after - before) / double(std::max<int64_t>(1, state.iterations()));
    // Read after the loop: since ended statements are dropped in a pass, this shows how many were
    // still running at the end.
    state.counters["triggers"] = static_cast<double>(b.manager->Count());
}
BENCHMARK(BM_SkillScript_FortyProjectilesInFlight);

}  // namespace

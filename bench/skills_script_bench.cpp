// Skill script engine: parsing one compiler-shaped script, and one sub-skill's set-up (its own
// parse) plus its start (the delay timer, the running list and the statements it builds with
// the statement classes that exist).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "characters/CharacterBaseCtrl.h"
#include "core/timers/TimerSystem.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/RoomDataManager.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillPerfBase.h"
#include "skills/script/SkillTriggerManager.h"

namespace {

// Six statements, one to a line, each a name, an argument list and a semicolon. Many arguments are
// blank, so the parser has to step over empty fields as well as read numbers, names and lists
// joined by a bar. Both benchmarks use this same text, which lets their figures be compared.
const std::string kScript =
    "PlayAnimation(100, 0, , , ,1);\n"
    "PlaySound(100, 0, , , ,1001, 1, 2);\n"
    "PlayStartFx(100, 0, , , , Rune_1001_fly, 0|0|0, 0, 0, 0, 1);\n"
    "PlayFly(103, , , , , 1,12,12, , , );\n"
    "CheckCollider(103, , , , , 1,12|13,0,0.3,0,0);\n"
    "HitTarget(103, , , , , 0,10,1,Rune_1001_hit,8);\n";

// The id string is built before the loop, so only the Parse call is timed. Every pass uses the
// same id and text.
void BM_SkillScript_Parse(benchmark::State& state) {
    skills::ParseSkillTxt& registry = skills::ParseSkillTxt::Instance();
    const std::string id = "bench-parse";
    for (auto _ : state) benchmark::DoNotOptimize(registry.Parse(id, kScript));
}
BENCHMARK(BM_SkillScript_Parse);

// The movement handlers are empty, so no stick or movement work enters the figures. UseComponent
// moves ownership of the component into the inherited _skillComponent.
class BenchCaster : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
    void UseComponent(std::unique_ptr<skills::SkillComponentBase> c) { _skillComponent = std::move(c); }
};

void BM_SkillScript_SubSkillInitAndStart(benchmark::State& state) {
    engine::Engine e;
    engine::LogCapture quiet;
    engine::GameObject* host = engine::GameObject::Create("Battle");
    core::TimerSystem* timers = host->AddComponent<core::TimerSystem>();
    auto* room = host->AddComponent<match::RoomDataManager>();
    host->AddComponent<skills::SkillTriggerManager>();
    auto* caster = engine::GameObject::Create("caster")->AddComponent<BenchCaster>();
    // StartLogic below is given this same id, so the two strings have to stay equal.
    caster->SetOwnerID("100001");
    caster->Init();
    caster->ppData()->BaseCtrl = caster;
    room->AddGamePlayer(caster);
    // Init runs before UseComponent because the local pointer is empty after the move.
    auto component = std::make_unique<skills::SkillComponent_Normal_Third>();
    component->Init(caster, {});
    caster->UseComponent(std::move(component));
    e.Tick(1.0 / 60.0);
    for (auto _ : state) {
        // A new sub-skill is made on every pass, so its allocation, parse and destruction are all
        // part of the figure.
        auto sub = std::make_shared<skills::SubSkill_Fly>();
        sub->Init("main", "bench-sub", kScript);
        sub->SetSkillPerf(std::make_unique<skills::SkillPerfBase>(*sub));
        sub->StartLogic("100001");
        timers->UpdateTimer();  // the 0 ms delay passes: the sub-skill starts
        sub->SkillFinish(false);
    }
}
BENCHMARK(BM_SkillScript_SubSkillInitAndStart);

}  // namespace

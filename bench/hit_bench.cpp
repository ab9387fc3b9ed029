// Hitting: one contact from the hit collider to the struck character's damage call, the
// nearest-target search over ten heroes, and building the 39 weapon skills.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterBaseCtrl.h"
#include "core/timers/TimerSystem.h"
#include "data/tables/RuneTables.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "skills/casting/SkillCollider.h"
#include "skills/casting/SkillComponent_Normal.h"
#include "skills/casting/SkillTools.h"
#include "skills/casting/SubSkillBase.h"
#include "skills/casting/WeaponSkillList.h"
#include "skills/script/ParseSkillTxt.h"
#include "skills/script/SkillTriggerManager.h"

namespace {

// A character that stands still and only counts what hits it: the movement overrides do nothing,
// and OnDamage adds to a total without touching health, so the same target can be struck again in
// the next iteration.
class BenchFighter : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
    void OnDamage(int damage, const std::string&, const std::vector<skills::SkillEffect>*, int,
                  engine::GameObject*, float) override {
        taken += damage;
    }
    // Takes ownership of the component and stores it in the inherited _skillComponent;
    // Arena::Fighter equips its characters through here.
    void UseComponent(std::unique_ptr<skills::SkillComponentBase> c) { _skillComponent = std::move(c); }
    // Holds the damage of a whole run, which over many iterations could overflow the int that
    // carries one hit.
    long long taken = 0;
};

// The engine is the first member, so it exists before the constructor body creates objects and is
// destroyed after the other members.
struct Arena {
    engine::Engine e;
    engine::LogCapture quiet;
    match::RoomDataManager* room = nullptr;
    std::vector<BenchFighter*> fighters;

    Arena() {
        net::Network::SetOfflineMode(true);
        engine::GameObject* host = engine::GameObject::Create("Battle");
        host->AddComponent<core::TimerSystem>();
        room = host->AddComponent<match::RoomDataManager>();
        host->AddComponent<skills::SkillTriggerManager>();
    }
    // The order matters: the owner ID is set before Init, and the record gets its controller, team
    // and player ID before AddGamePlayer, so that the room is handed a character whose record is
    // already filled in.
    BenchFighter* Fighter(const std::string& id, int team, engine::Vec3 pos) {
        engine::GameObject* go = engine::GameObject::Create(id);
        go->SetLayer(12);
        auto* c = go->AddComponent<BenchFighter>();
        c->SetOwnerID(id);
        c->Init();
        c->ppData()->BaseCtrl = c;
        c->ppData()->TeamID = team;
        c->ppData()->PlayerID = id;
        room->AddGamePlayer(c);
        auto component = std::make_unique<skills::SkillComponent_Normal_Third>();
        // Init has to come before the hand-over, because the move on the next line leaves this
        // pointer null.
        component->Init(c, {});
        c->UseComponent(std::move(component));
        go->AddComponent<engine::CapsuleCollider>();
        go->transform().SetPosition(pos);
        fighters.push_back(c);
        return c;
    }
};

// Caster and target are on teams 1 and 2, so the target counts as an enemy. The set-up, with its
// single tick after StartLogic, is finished before the loop and is not timed.
void BM_Hit_ContactToDamageCall(benchmark::State& state) {
    Arena a;
    BenchFighter* caster = a.Fighter("100001", 1, engine::Vec3(0));
    BenchFighter* target = a.Fighter("200001", 2, engine::Vec3(3, 0, 0));
    auto sub = std::make_shared<skills::SubSkill_Fly>();
    sub->Init("bench-hit-main", "bench-hit", "HitTarget(103, , , , , 0, 7.9, 999, , 6);");
    sub->StartLogic(caster->OwnerID());
    a.e.Tick(1.0 / 60.0);
    engine::GameObject* fx = engine::GameObject::Create("Fx");
    auto* collider = fx->AddComponent<skills::SkillCollider>();
    sub->SetFx(fx);
    // A negative interval lets every contact count, as a fresh character would.
    collider->Init(*sub,
                   skills::SkillCollider::ColliderInfo(caster, skills::SkillCollider::OnTriggerType::Exit,
                                                       {12, 10}, skills::SkillTargetEnum::Enemy, -1.0f));
    // Fighter gives each character a CapsuleCollider, so the lookup can be dereferenced directly.
    engine::Collider& body = *target->gameObject().GetComponent<engine::CapsuleCollider>();
    // The contact is delivered by a direct call, which keeps the physics step out of the measured
    // time.
    for (auto _ : state) collider->OnTriggerStay(body);
    benchmark::DoNotOptimize(target->taken);
    // A total of zero means no contact got as far as OnDamage and the loop timed something else,
    // so the run reports an error instead of a figure.
    if (target->taken == 0) state.SkipWithError("no damage reached the target");
}
BENCHMARK(BM_Hit_ContactToDamageCall);

// The searcher is on team 1 and odd i go to team 2, which makes five enemies and four team mates.
// Hero i stands at (i, 0, -i), so the nearest enemy is i = 1, about 1.41 away, and the farthest is
// i = 9, about 12.7 away.
void BM_GetSkillTarget_TenHeroes(benchmark::State& state) {
    Arena a;
    BenchFighter* me = a.Fighter("100000", 1, engine::Vec3(0));
    for (int i = 1; i < 10; ++i)
        a.Fighter(std::to_string(100000 + i), i % 2 ? 2 : 1,
                  engine::Vec3(static_cast<float>(i), 0, static_cast<float>(-i)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            skills::SkillTools::GetSkillTarget(*me, skills::SkillTargetEnum::Enemy, 200.0f, false));
}
BENCHMARK(BM_GetSkillTarget_TenHeroes);

void BM_WeaponSkillList_Init(benchmark::State& state) {
    engine::Engine e;
    engine::LogCapture quiet;
    skills::ParseSkillTxt& registry = skills::ParseSkillTxt::Instance();
    auto& rows = data::RefRuneSkillDataList::Instance().refList;
    for (auto _ : state) {
        skills::WeaponSkillList().Init();
        state.PauseTiming();
        // Init leaves its results in two shared stores, the registry and the rune rows. Both are
        // put back with the clock stopped, so that the next iteration starts from the same state.
        for (const auto& d : skills::WeaponSkillList::Table()) registry.RuneSkillDic.erase(d.id);
        // This relies on Init appending one row per table entry at the end of the list: with 39
        // entries, a list of n rows grows to n + 39 and is cut back to n. Were fewer rows added,
        // the cut would remove older ones or the unsigned subtraction would wrap.
        rows.resize(rows.size() - skills::WeaponSkillList::Table().size());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WeaponSkillList_Init);

}  // namespace

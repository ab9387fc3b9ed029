// The local hero's auto-aim scan over a room of ten records, and one hit effect placed on a
// hero from a warm pool (taken, placed, given back).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/alloc/AllocCounter.h"
#include "characters/PlayerCtrl.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hud/SearchSystem.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomDataManager.h"
#include "net/Network.h"
#include "skills/events/WeaponPool.h"

namespace {

// Stands in for the other players with movement handlers that do nothing, so the enemies stay
// where the benchmark puts them.
class BenchEnemy : public characters::CharacterBaseCtrl {
public:
    void JoyStickMoveStart() override {}
    void JoyStickMoveEnd(bool) override {}
    void JoyStickControlMove(engine::Vec2) override {}
    void SmartMove(engine::Vec3) override {}
};

// The engine member is built before the constructor body creates any object and is destroyed after
// the log capture. The room and hero pointers do not own their components.
struct Room {
    engine::Engine e;
    engine::LogCapture quiet;
    match::RoomDataManager* room = nullptr;
    characters::PlayerCtrl* hero = nullptr;

    Room() {
        engine::Assets::SetRoot(std::filesystem::path(LAVA_SOURCE_DIR) / "assets");
        net::Network::SetOfflineMode(true);
        room = engine::GameObject::Create("Room")->AddComponent<match::RoomDataManager>();
        engine::GameObject* go = engine::GameObject::Create("Hero");
        hero = go->AddComponent<characters::PlayerCtrl>();
        hero->SetOwnerID("100000");
        hero->SetIsRobot(true);
        // Team 1 is the hero's side. The search benchmark gives the same number to its friends and
        // 2 to its enemies.
        hero->ppData()->TeamID = 1;
        hero->Init();
        engine::GameObject::Create("EffectObj", &go->transform());
        room->AddGamePlayer(hero);
    }
};

void BM_SearchSystem_GetTarget_TenRecords(benchmark::State& state) {
    Room r;
    // Nine characters and the hero make the ten records.
    for (int i = 1; i < 10; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Enemy" + std::to_string(i));
        auto* c = go->AddComponent<BenchEnemy>();
        c->SetOwnerID(std::to_string(200000 + i));
        // Of the nine, numbers 3, 6 and 9 get team 1 and the other six get team 2.
        c->ppData()->TeamID = i % 3 ? 2 : 1;  // a few friends in the list
        c->ppData()->BaseCtrl = c;
        // The characters stand on the line x + z = 10. The nearest to the origin is number 5, an
        // enemy, at about 7.1, and the farthest are numbers 1 and 9 at about 9.1, so they all lie
        // within the 20 passed to GetTarget.
        go->transform().SetPosition(engine::Vec3(static_cast<float>(i), 0.0f, static_cast<float>(10 - i)));
        r.room->AddGamePlayer(c);
    }
    engine::GameObject* aim = engine::GameObject::Create("Aim", &r.hero->transform());
    auto* search = aim->AddComponent<hud::SearchSystem>();
    search->BeginSearch(r.hero, &aim->transform());
    const uint64_t before = support::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(search->GetTarget(20.0f));
    state.counters["allocs_per_scan"] =
        double(support::AllocationCount() - before) / double(std::max<int64_t>(1, state.iterations()));
    // A scan that finds nobody would still give a timing, so the result is marked as an error
    // instead.
    if (!search->GetTarget(20.0f)) state.SkipWithError("no enemy found");
}
BENCHMARK(BM_SearchSystem_GetTarget_TenRecords);

void BM_PlayerCtrl_HitEffectFromWarmPool(benchmark::State& state) {
    Room r;
    auto* pool = engine::GameObject::Create("Pools")->AddComponent<skills::WeaponPool>();
    const auto type = skills::HitPoolType::SKILL_ID_2001;
    engine::Transform& anchor = r.hero->EffectObjAnchor();
    // CreateOneHitEffect's result is not used here, so the new effect is looked up as the anchor's
    // last child. It goes back under the same type it was taken with, which lets the next call
    // reuse it. The returned pointer is only tested for null or kept from being optimized away, as
    // the effect is already back in the pool.
    auto takeAndReturn = [&] {
        r.hero->CreateOneHitEffect(engine::Vec3(1.0f, 0.0f, 1.0f), static_cast<int32_t>(type), "200001");
        engine::Transform* fx = anchor.childCount() ? anchor.GetChild(anchor.childCount() - 1) : nullptr;
        if (fx) pool->RecycleHitGO(type, &fx->gameObject());
        return fx;
    };
    if (!takeAndReturn()) state.SkipWithError("the pool has no hit effect");  // warms the pool
    const uint64_t before = support::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(takeAndReturn());
    // The divisor is held to at least 1, so a run without iterations cannot divide by zero.
    state.counters["allocs_per_hit"] =
        double(support::AllocationCount() - before) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PlayerCtrl_HitEffectFromWarmPool);

}  // namespace

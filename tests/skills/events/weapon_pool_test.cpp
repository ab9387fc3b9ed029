// The effect pools: reuse at scale 0, the life countdown, double give-backs, missing
// templates, the instance handing over to the next scene's pool; and the data they need:
// every template path of the four kinds, the buff effects, and a pool in every match scene.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "battle/pools/BuildingPool.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Serialization.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/ui/UiRegistry.h"
#include "hud/SheepLogic.h"
#include "skills/buffs/BuffSystem.h"
#include "skills/events/WeaponPool.h"
#include "support/EngineFixture.h"

namespace {

using skills::AttackPoolType;
using skills::HitPoolType;
using skills::TrailPoolType;
using skills::WeaponPool;
using skills::WeaponPoolType;

// Each test gets its own root object with a pool on it. Both pointers refer to objects the engine
// holds, so after a test destroys root neither may be used again.
class WeaponPoolTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The component types are registered before the pool is added and before a template is
        // instantiated, since the tests later ask instantiated objects for components such as
        // SheepLogic and BuffSystem.
        engine::RegisterPhysicsComponents();
        engine::RegisterUiComponents();
        skills::RegisterBuffComponents();
        hud::SheepLogic::Register();
        root = engine::GameObject::Create("EffectPools");
        pool = root->AddComponent<WeaponPool>();
    }
    engine::GameObject* root = nullptr;
    WeaponPool* pool = nullptr;
};

TEST_F(WeaponPoolTest, AGivenBackObjectReturnsParkedAtScaleZeroAndIsReused) {
    engine::GameObject* hit = pool->GetHitGO(HitPoolType::HERO_DEATH);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->activeSelf());
    // Scale and position are moved away from zero so that the checks after reuse can tell a real
    // reset from values that were never touched.
    hit->transform().SetLocalScale(engine::Vec3(2.0f));
    hit->transform().SetPosition(engine::Vec3(3.0f, 1.0f, 4.0f));
    pool->RecycleHitGO(HitPoolType::HERO_DEATH, hit);
    EXPECT_FALSE(hit->activeSelf());
    EXPECT_EQ(pool->IdleCount(HitPoolType::HERO_DEATH), 1u);
    // Given back twice while idle: ignored, so it is not handed out twice.
    pool->RecycleHitGO(HitPoolType::HERO_DEATH, hit);
    EXPECT_EQ(pool->IdleCount(HitPoolType::HERO_DEATH), 1u);
    engine::GameObject* again = pool->GetHitGO(HitPoolType::HERO_DEATH);
    EXPECT_EQ(again, hit);
    EXPECT_EQ(again->transform().localScale(), engine::Vec3(0.0f));
    EXPECT_EQ(again->transform().position(), engine::Vec3(0.0f));
    // The one idle entry went out as again just above, so this call has to build a new object. Had
    // the second give-back queued hit twice, the same object would come out here while still in
    // use.
    EXPECT_NE(pool->GetHitGO(HitPoolType::HERO_DEATH), hit) << "an empty queue makes a new one";
}

TEST_F(WeaponPoolTest, LifeCountsDownAndAnEndOfZeroGivesBackAtOnce) {
    engine::GameObject* flash = pool->GetAttackGO(AttackPoolType::ATK_SKILL_ID_4002);
    ASSERT_NE(flash, nullptr);
    auto* tick = flash->GetComponent<skills::AttackPoolTick>();
    ASSERT_NE(tick, nullptr);
    int ended = 0;
    tick->SetDelegateOnDestroy([&] { ++ended; });
    tick->DestorySelf(0.5f);
    // The two waits sit on either side of the 0.5 second life: 0.4 is still short of it, and 0.4 +
    // 0.2 = 0.6 is past it. The 0.1 margin on both sides leaves room for the length of a frame.
    Seconds(0.4);
    EXPECT_TRUE(flash->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_EQ(ended, 1);
    engine::GameObject* hit = pool->GetHitGO(HitPoolType::SKILL_ID_2001);
    // No frame runs between this call and the count, so a life of zero has to give the object back
    // inside the call itself.
    hit->GetComponent<skills::HitPoolTick>()->DestorySelf(0.0f);
    EXPECT_EQ(pool->IdleCount(HitPoolType::SKILL_ID_2001), 1u);
    // Weapon objects go back through their own tick.
    engine::GameObject* weapon = pool->GetGO(WeaponPoolType::SKILL_ID_2001, nullptr);
    ASSERT_NE(weapon, nullptr);
    // A negative life is handled like zero: the weapon is already idle on the next line, without a
    // frame in between.
    weapon->GetComponent<battle::PoolTick>()->DestorySelf(-1.0f);
    EXPECT_EQ(pool->IdleCount(WeaponPoolType::SKILL_ID_2001), 1u);
    // Trails are destroyed on give-back.
    engine::GameObject* trail = pool->GetTrailGO(TrailPoolType::Skill_ID_3102, engine::Vec3(1.0f));
    ASSERT_NE(trail, nullptr);
    engine::Ref<engine::GameObject> ref(trail);
    pool->RecycleTrailGO(TrailPoolType::Skill_ID_3102, trail);
    // Destruction takes effect with the frame, so one is run before the check. The Ref then reads
    // null, where the raw trail pointer would dangle.
    Frames(1);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(WeaponPoolTest, AKindWithoutATemplateGivesNoneAndTheNextScenesPoolTakesOver) {
    EXPECT_EQ(pool->GetHitGO(static_cast<HitPoolType>(99)), nullptr);
    EXPECT_EQ(WeaponPool::instance(), pool);
    engine::GameObject* second = engine::GameObject::Create("NextScenePools");
    WeaponPool* next = second->AddComponent<WeaponPool>();
    EXPECT_EQ(WeaponPool::instance(), pool) << "the first live pool serves";
    engine::Destroy(root);
    Frames(1);
    // next is still alive here, yet it does not move up: a second pool created while the first one
    // serves is not kept as its successor. A pool added after the first is gone, like latest
    // below, does become the instance.
    EXPECT_EQ(WeaponPool::instance(), nullptr);
    engine::GameObject* third = engine::GameObject::Create("ThirdPools");
    WeaponPool* latest = third->AddComponent<WeaponPool>();
    EXPECT_EQ(WeaponPool::instance(), latest);
    (void)next;
}

TEST_F(WeaponPoolTest, EveryTemplateTheKindsAndTheBuffsNameExists) {
    // The loops walk from 0 up to LENGTH, so the kinds have to be numbered without gaps and stay
    // before LENGTH; a new kind added that way is checked here without a change to the test.
    for (int v = 0; v < static_cast<int>(AttackPoolType::LENGTH); ++v)
        EXPECT_TRUE(engine::Resources::HasTemplate(skills::AttackPoolPath(static_cast<AttackPoolType>(v))))
            << v;
    for (int v = 0; v < static_cast<int>(WeaponPoolType::LENGTH); ++v)
        EXPECT_TRUE(engine::Resources::HasTemplate(skills::WeaponPoolPath(static_cast<WeaponPoolType>(v))))
            << v;
    for (int v = 0; v < static_cast<int>(HitPoolType::LENGTH); ++v)
        EXPECT_TRUE(engine::Resources::HasTemplate(skills::HitPoolPath(static_cast<HitPoolType>(v)))) << v;
    for (int v = 0; v < static_cast<int>(TrailPoolType::LENGTH); ++v)
        EXPECT_TRUE(engine::Resources::HasTemplate(skills::TrailPoolPath(static_cast<TrailPoolType>(v))))
            << v;
    EXPECT_EQ(skills::HitPoolPath(HitPoolType::CaptureTowerLight),
              "Kq_Skill/CaptureTower/CaptureTower _hold");
    EXPECT_EQ(skills::WeaponPoolPath(WeaponPoolType::SKILL_ID_4003), "Kq_Skill/Effect/Skill_4003_Cast");
    // The buff effects, the pickups' looks and the sheep; "0" names none.
    for (const char* name :
         {"B_004", "Passive_AttackBuff_1", "Passive_Heal_1", "B_001", "B_009", "AbilityUp", "AbilityUp_1",
          "HitBack", "Skill_1001_BurningEffect", "Skill_1001_BurningEffect2", "0003", "0004", "0005", "Sheep",
          "Buff_Hp", "Buff_attack", "Buff_Speed"})
        EXPECT_TRUE(engine::Resources::HasTemplate(std::string("Kq_Skill/NewEffect/") + name)) << name;
    EXPECT_FALSE(engine::Resources::HasTemplate("Kq_Skill/NewEffect/0"));
    engine::GameObject* sheep = engine::Resources::Instantiate("Kq_Skill/NewEffect/Sheep");
    ASSERT_NE(sheep, nullptr);
    auto* logic = sheep->GetComponent<hud::SheepLogic>();
    ASSERT_NE(logic, nullptr);
    EXPECT_NE(logic->Animator(), nullptr);
    for (const char* name : {"Buff_Hp", "Buff_attack", "Buff_Speed"}) {
        engine::GameObject* pickup =
            engine::Resources::Instantiate(std::string("Kq_Skill/NewEffect/") + name);
        ASSERT_NE(pickup, nullptr);
        EXPECT_NE(pickup->GetComponent<skills::BuffSystem>(), nullptr) << name;
    }
}

TEST_F(WeaponPoolTest, EveryMatchSceneHoldsTheEffectPools) {
    for (const char* scene : {"KorrBasics_Room_30001", "KorrBasics_Room_30002"}) {
        // Reads the scene's JSON from the source tree without loading the scene, so what is
        // checked is the component types written in the asset.
        std::ifstream in(testsupport::SourceDir() / "assets" / "scenes" / (std::string(scene) + ".json"));
        ASSERT_TRUE(in) << scene;
        const engine::Json doc = engine::Json::parse(in);
        bool weapon = false, effects = false;
        for (const auto& object : doc.at("objects"))
            for (const auto& c : object.value("components", engine::Json::array())) {
                // The flags stay set once a match is found, whichever object carries the
                // component. Objects without a components list count as having none.
                weapon = weapon || c.value("type", "") == "WeaponPool";
                effects = effects || c.value("type", "") == "GamePool";
            }
        EXPECT_TRUE(weapon) << scene;
        EXPECT_TRUE(effects) << scene;
    }
}

}  // namespace

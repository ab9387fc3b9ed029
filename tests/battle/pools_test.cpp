// The effect pool, the pickup pool and the weapon objects' lifetime clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "battle/pools/BuildingPool.h"
#include "battle/pools/GamePool.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/SceneBuilder.h"
#include "support/EngineFixture.h"

namespace {

using battle::BuildingPool;
using battle::BuildingPoolTick;
using battle::BuildingPoolType;
using battle::GamePool;
using battle::PoolTick;

// The asset root is a temporary directory holding three tiny prefabs and one preload list, so the
// pools build real objects by path without depending on assets kept elsewhere.
class PoolsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Assets::SetRoot(assets.path());
        Write("Kq_Skill/NewEffect/Fx_Hit.prefab.json", R"({"name": "Fx_Hit"})");
        Write("Kq_Skill/NewEffect/Fx_Pre.prefab.json", R"({"name": "Fx_Pre"})");
        Write("Bean/Bean_1.prefab.json", R"({"name": "Bean_1"})");
        // Fx_Pre stands in the list twice on purpose: a repeated path means one more copy to park,
        // so the preload should leave two.
        Write("ScriptableObjectData/MyFxPathScriptableObject.json",
              R"({"FxPaths": ["Kq_Skill/NewEffect/Fx_Pre", "Kq_Skill/NewEffect/Fx_Pre"]})");
        // Cleared once the files are written, so that a prefab cached by an earlier test cannot
        // stand in for them.
        engine::SceneBuilder::ClearCache();
    }
    void Write(const std::string& relative, const std::string& text) {
        auto p = assets.path() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    testsupport::TempDir assets;
};

TEST_F(PoolsTest, EffectPoolServesFromItsFirstFrameAndReusesWhatComesBack) {
    auto* pool = engine::GameObject::Create("GamePool")->AddComponent<GamePool>();
    // Before the preload starts (0.2 s in) requests are served like any other.
    engine::GameObject* fx = pool->GetGO("Fx_Hit");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name(), "Fx_Hit");
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(pool->RunningCount(), 1u);
    EXPECT_EQ(pool->GetGO(""), nullptr);
    EXPECT_EQ(pool->GetGO("Missing"), nullptr);
    EXPECT_EQ(pool->RunningCount(), 1u);

    // The key comes from the caller, not from the object: fx was served as Fx_Hit but is now
    // parked as NeverSeen.
    pool->RecycleGO("NeverSeen", fx);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(pool->RunningCount(), 0u);
    // The false asks for the object without switching it on; it still counts as handed out, which
    // the bulk recycling below relies on.
    EXPECT_EQ(pool->GetGO("NeverSeen", false), fx);
    EXPECT_FALSE(fx->activeSelf());
    pool->RecycleGO("Fx_Hit", nullptr);  // ignored

    Seconds(0.5);
    EXPECT_TRUE(GamePool::LoadFinish);
    EXPECT_FLOAT_EQ(pool->LoadPercent, 1.0f);
    EXPECT_EQ(pool->ParkedCount("Fx_Pre"), 2u);
    engine::GameObject* pre = pool->GetGO("Fx_Pre");
    EXPECT_EQ(pool->ParkedCount("Fx_Pre"), 1u);
    // Two objects are out here, fx and pre. Both go back under their own names, so Fx_Pre rises
    // from 1 to 2 and NeverSeen stays at 0.
    pool->RecycleRunningFxs();
    EXPECT_EQ(pool->ParkedCount("Fx_Pre"), 2u);
    EXPECT_EQ(pool->ParkedCount("NeverSeen"), 0u);
    EXPECT_EQ(pool->ParkedCount("Fx_Hit"), 1u);  // parked under the name it carries
    EXPECT_FALSE(pre->activeSelf());
}

TEST_F(PoolsTest, PickupComesBackAsTheSameObjectWithTheLastRequestsType) {
    auto* go = engine::GameObject::Create("BuildingPool");
    auto* pool = go->AddComponent<BuildingPool>();
    pool->buildingGoList = {"Bean/Bean_1", "Bean/Bean_1"};
    Frames(1);
    engine::GameObject* bean = pool->GetBuildingGO(BuildingPoolType::BEAN_1);
    ASSERT_NE(bean, nullptr);
    bean->GetComponent<BuildingPoolTick>()->DestorySelf();
    EXPECT_FALSE(bean->activeSelf());
    EXPECT_EQ(bean->transform().localScale(), engine::Vec3(0.0f));
    // The inner call hands out bean again and it is parked as BEAN_2, so the next BEAN_2 request
    // must return that very object with selfType rewritten.
    pool->RecycleBuildingGO(BuildingPoolType::BEAN_2, pool->GetBuildingGO(BuildingPoolType::BEAN_1));
    EXPECT_EQ(pool->GetBuildingGO(BuildingPoolType::BEAN_2), bean);
    EXPECT_EQ(bean->GetComponent<BuildingPoolTick>()->selfType, BuildingPoolType::BEAN_2);
    EXPECT_EQ(pool->GetBuildingGO(BuildingPoolType::EXPAdd), nullptr);  // no template listed
}

TEST_F(PoolsTest, WeaponObjectLingersThenReturnsAndAnImmediateEndSkipsTheEndAction) {
    struct FakeSkill : battle::PooledSkillSystem {
        bool enabled = true, destroyed = false, cleared = false;
        void SetEnable(bool e) override { enabled = e; }
        bool DestroyBulletOfOwner() override { return destroyed = true; }
        void ClearOwner() override { cleared = true; }
    } skill;
    std::vector<std::pair<int, double>> returned;
    // Both hooks are static and capture this test's locals by reference, so they must be cleared
    // before the test ends.
    PoolTick::recycleToWeaponPool = [&](int type, engine::GameObject&) {
        returned.emplace_back(type, E().time().time);
    };
    auto* holder = engine::GameObject::Create("EffectStay");
    PoolTick::effectStayHolder = [&] { return &holder->transform(); };

    auto* tick = engine::GameObject::Create("Bolt")->AddComponent<PoolTick>();
    tick->selfType = 46;
    tick->SetSelfBS(&skill);
    double actionAt = -1;
    tick->SetDelegate([&] { actionAt = E().time().time; });
    // The two times add up: the end action runs at 1.0 s, then the object lingers 2.0 s under the
    // holder and returns at 3.0 s.
    tick->destroyTime = 1.0f;
    tick->delayDestroyTime = 2.0f;
    tick->Born();
    Seconds(1.1);
    EXPECT_NEAR(actionAt, 1.0, 0.05);
    EXPECT_FALSE(skill.enabled);
    EXPECT_EQ(tick->transform().parent(), &holder->transform());
    EXPECT_TRUE(returned.empty());
    Seconds(2.0);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_NEAR(returned[0].second, 3.0, 0.05);
    EXPECT_TRUE(skill.destroyed);
    EXPECT_FALSE(tick->isliving);

    FakeSkill other;
    bool ran = false;
    tick->SetSelfBS(&other);
    tick->SetDelegate([&] { ran = true; });
    tick->Born();
    // A zero delay returns the object within the call, with no frame run. The pending action is
    // dropped, and the skill loses its owner instead of having its bullet destroyed.
    tick->DestorySelf(0.0f);
    EXPECT_EQ(returned.size(), 2u);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(other.destroyed);
    EXPECT_TRUE(other.cleared);
    PoolTick::recycleToWeaponPool = nullptr;
    PoolTick::effectStayHolder = nullptr;
}

}  // namespace

// The hero's register of live shots and recent reflections: the reflect guard, and the
// calls that end, bounce or reflect a shot, sent over the hero's view as every copy gets them.

#include <gtest/gtest.h>

#include "HeroFixture.h"
#include "net/NetworkView.h"
#include "skills/events/SkillSystem.h"

namespace {

using characters::PlayerCtrl;

class BulletsTest : public herotest::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        hero = Hero("player-1", false);
        SetUpAll();
    }
    skills::SkillSystem* Shot(int skillId, int64_t id, int hits = 1) {
        auto* s = engine::GameObject::Create("shot")->AddComponent<skills::SkillSystem>();
        s->SSP = {skillId, id, hits};
        hero->bulletDic[skillId].emplace_back(s);
        return s;
    }
    template <class... A>
    void Send(const char* method, A... args) {
        net::NetworkView::Get(hero->gameObject())->SendRpc(method, net::RpcTarget::All, args...);
        Frames(1);
    }
    PlayerCtrl* hero = nullptr;
};

TEST_F(BulletsTest, AShotIsReflectedOncePerShooterAndOnlyTheLastFiveAreRemembered) {
    struct Case {
        int64_t id;
        const char* shooter;
        bool allowed;
    };
    const Case cases[] = {
        {1'700'000'000'500, "shooter-a", true},
        {1'700'000'001'200, "shooter-a", false},  // 700 apart
        {1'700'000'001'200, "shooter-b", true},   // another shooter
        {1'700'000'001'600, "shooter-a", true},   // 1,100 apart
    };
    for (const Case& c : cases) EXPECT_EQ(hero->CanReflect(c.id, 1001, c.shooter), c.allowed) << c.id;
    EXPECT_TRUE(hero->CanReflect(1'700'000'000'500, 1002, "shooter-a")) << "each skill keeps its own list";
    // Four more for skill 1001 push the first shot out of its five.
    for (int64_t id : {10'000, 20'000, 30'000, 40'000}) EXPECT_TRUE(hero->CanReflect(id, 1001, "shooter-c"));
    EXPECT_EQ(hero->reflectSkillDic[1001].size(), 5u);
    EXPECT_TRUE(hero->CanReflect(1'700'000'000'500, 1001, "shooter-a"));
}

TEST_F(BulletsTest, EndsOfAShotAsEveryCopyGetsThem) {
    skills::SkillSystem* hit = Shot(1001, 11);
    skills::SkillSystem* quiet = Shot(1001, 12);
    skills::SkillSystem* hook = Shot(3102, 13);
    Send(PlayerCtrl::Method_RPC_DestroyBullet, int32_t{1001}, int64_t{11}, int32_t{0});
    EXPECT_TRUE(hit->ended && hit->hitEffect);
    EXPECT_EQ(hero->bulletDic[1001].size(), 1u);
    Send(PlayerCtrl::Method_RPC_DestroyBullet_WithNoEffect, int32_t{1001}, int64_t{12});
    EXPECT_TRUE(quiet->ended);
    EXPECT_FALSE(quiet->hitEffect);
    EXPECT_TRUE(hero->bulletDic[1001].empty());
    // The hook's shot stays to pull; only its trail is told to end.
    Send(PlayerCtrl::Method_RPC_DestroyBullet, int32_t{3102}, int64_t{13}, int32_t{0});
    EXPECT_FALSE(hook->ended);
    EXPECT_GE(hook->myTrailTick, 0.0f);
    // Late or unknown calls change nothing.
    Send(PlayerCtrl::Method_RPC_DestroyBullet, int32_t{1001}, int64_t{11}, int32_t{0});
    Send(PlayerCtrl::Method_RPC_DestroyBullet, int32_t{4444}, int64_t{11}, int32_t{0});
    hero->DestroyBullet(1001, 99, 3);
    EXPECT_TRUE(hero->bulletDic[1001].empty());
}

TEST_F(BulletsTest, ABounceKeepsTheShotWhileItHasHitsLeft) {
    skills::SkillSystem* shot = Shot(1003, 21, 3);
    Send(PlayerCtrl::Method_RPC_SkillBounce, int32_t{1003}, int64_t{21}, std::string("robot-1"),
         std::string("robot-2"), int32_t{2});
    EXPECT_EQ(shot->bounces, 1);
    EXPECT_EQ(shot->lastTracePlayerID, "robot-2");
    EXPECT_EQ(shot->lastBounceHit, "robot-1");
    EXPECT_EQ(hero->bulletDic[1003].size(), 1u);
    // Another client saw a different hit first: ignored.
    Send(PlayerCtrl::Method_RPC_SkillBounce, int32_t{1003}, int64_t{21}, std::string("robot-9"),
         std::string("robot-3"), int32_t{1});
    EXPECT_EQ(shot->bounces, 1);
    Send(PlayerCtrl::Method_RPC_SkillBounce, int32_t{1003}, int64_t{21}, std::string("robot-2"),
         std::string("robot-3"), int32_t{0});
    EXPECT_EQ(shot->bounces, 2);
    EXPECT_TRUE(hero->bulletDic[1003].empty());
}

TEST_F(BulletsTest, ShotIdsComeFromTheLocalClock) {
    EXPECT_EQ(hero->GetBulletID(), E().clock().LocalNowMs());
}

}  // namespace

// The hero's register of live shots and recent reflections: the reflect guard, and the
// calls that end, bounce or reflect a shot, sent over the hero's view as every copy gets them.

#include <gtest/gtest.h>

#include "HeroFixture.h"
#include "core/util/DebugGame.h"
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
        core::DebugGame::SetEcho(true);  // the register's log lines are part of what is checked
    }
    void TearDown() override {
        core::DebugGame::SetEcho(false);
        HeroTest::TearDown();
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

// Near 10^8 the remainders are no longer exact as floats: 999 ms apart must still be refused,
// 1,000 apart allowed, and the window holds across the sign of the remainder.
TEST_F(BulletsTest, TheReflectWindowIsExactForLargeRemainders) {
    struct Case {
        int skill;
        int64_t first, second;
        bool secondAllowed;
    };
    const Case cases[] = {
        {2001, 1'700'099'990'000, 1'700'099'990'999, false},
        {2002, 1'700'099'990'000, 1'700'099'991'000, true},
        {2003, 1'700'099'990'005, 1'700'099'991'004, false},
        {2004, -1'700'000'000'500, -1'700'000'001'200, false},
        {2005, -500, 500, true},  // remainders -500 and 500 are 1,000 apart
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(hero->CanReflect(c.first, c.skill, "shooter-a")) << c.first;
        EXPECT_EQ(hero->CanReflect(c.second, c.skill, "shooter-a"), c.secondAllowed) << c.second;
    }
    // A refused shot is not remembered: only the first of each pair (or both) are.
    EXPECT_EQ(hero->reflectSkillDic[2001].size(), 1u);
    EXPECT_EQ(hero->reflectSkillDic[2002].size(), 2u);
    EXPECT_EQ(hero->reflectSkillDic[2001].front().instanceId, 99'990'000);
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
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kBadBulletId) + "11"));
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kBadBulletSkill) + "4444"));
}

// A shot whose stay ends leaves the register on its shooter only, keeps its hits and ends
// nothing itself; a reflect moves a listed shot and keeps it listed.
TEST_F(BulletsTest, LocalEndsAndReflectsKeepTheShotsOwnFlight) {
    skills::SkillSystem* first = Shot(1004, 31, 2);
    skills::SkillSystem* second = Shot(1004, 32, 2);
    hero->DestroyBullet(1004, 32, 1);
    ASSERT_EQ(hero->bulletDic[1004].size(), 1u);
    EXPECT_EQ(hero->bulletDic[1004][0].Get(), first);
    EXPECT_EQ(second->SSP.hitTimes, 1);
    EXPECT_FALSE(second->ended);
    hero->DestroyBullet(5555, 31, 0);  // unknown skill: silent, nothing changes
    EXPECT_EQ(first->SSP.hitTimes, 2);

    const engine::Vec3 at(3.0f, 0.5f, -2.0f), towards(0.0f, 0.0f, 1.0f);
    Send(PlayerCtrl::Method_RPC_BulletSkillReflect, int32_t{1004}, int64_t{31}, at, towards);
    EXPECT_EQ(first->reflections, 1);
    EXPECT_EQ(first->transform().position(), at);
    EXPECT_EQ(first->reflectedTowards, towards);
    EXPECT_EQ(hero->bulletDic[1004].size(), 1u);
    Send(PlayerCtrl::Method_RPC_BulletSkillReflect, int32_t{1004}, int64_t{32}, at, towards);
    Send(PlayerCtrl::Method_RPC_BulletSkillReflect, int32_t{6666}, int64_t{31}, at, towards);
    EXPECT_EQ(second->reflections, 0);
    EXPECT_EQ(first->reflections, 1);
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kBadReflectId) + "32"));
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kBadReflectSkill) + "6666"));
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
    EXPECT_TRUE(log->Contains(PlayerCtrl::kBounceRace));
    // The shot has left the register: a late bounce for it, or for an unknown skill, is logged only.
    Send(PlayerCtrl::Method_RPC_SkillBounce, int32_t{1003}, int64_t{21}, std::string("robot-3"),
         std::string("robot-4"), int32_t{0});
    Send(PlayerCtrl::Method_RPC_SkillBounce, int32_t{7777}, int64_t{21}, std::string("robot-3"),
         std::string("robot-4"), int32_t{0});
    EXPECT_EQ(shot->bounces, 2);
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kBadBounceId) + "21"));
    EXPECT_TRUE(log->Contains(std::string(PlayerCtrl::kBadBounceSkill) + "7777"));
}

TEST_F(BulletsTest, ShotIdsComeFromTheLocalClock) {
    EXPECT_EQ(hero->GetBulletID(), E().clock().LocalNowMs());
}

// The clock held within a millisecond, or set back, must not hand out an id twice.
TEST_F(BulletsTest, ShotIdsNeverRepeatNorGoBack) {
    E().clock().SetTimeZoneOffsetMinutes(120);
    const int64_t first = hero->GetBulletID();
    EXPECT_EQ(first, E().clock().LocalNowMs());
    EXPECT_EQ(hero->GetBulletID(), first + 1) << "clock held";
    E().clock().Jump(-10.0);
    EXPECT_EQ(hero->GetBulletID(), first + 2) << "clock set back";
    E().clock().Jump(10.5);
    EXPECT_EQ(hero->GetBulletID(), E().clock().LocalNowMs()) << "the clock is followed again once ahead";
}

}  // namespace

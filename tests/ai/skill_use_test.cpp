// How a robot casts: charging, the target search, the cast decision and the two calls it
// sends, on the shipped arena.

#include <gtest/gtest.h>

#include <cmath>

#include "LavaAiFixture.h"
#include "ai/AIControlComponent.h"
#include "characters/PlayerCtrl.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics.h"
#include "match/RoomDataManager.h"

namespace {

using characters::PlayerCtrl;

// Follows a robot's cast from charging through the target search to the calls it sends. Tests
// place heroes on the arena, set the charge and ReadyFire by hand, and then let frames run or call
// the steps of AIActionUseSkill directly. A CastSpy records the charge starts and casts, and tests
// let frames pass before they read it. The charge, ReadyFire and the skill's cooldown live on the
// robot and outlast a single action, so tests that repeat a cast have to reset them.
class SkillUseTest : public aitest::LavaAiTest {
protected:
    // Charge that counts for `charge` seconds.
    static void Charge(PlayerCtrl& robot, float charge) {
        // The first 0.35 s of a press do not count towards the charge: a charge of 1.0 needs a
        // PressTime of 1.35.
        robot.InitPressTime = 0.0f;
        robot.PressTime = 0.35f + charge;
    }
    // The box is thin along x and 4 units wide along z, so it blocks a line that runs along x. The
    // caller has to destroy it.
    engine::GameObject* Wall(engine::Vec3 at, int layer) {
        auto* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(layer);
        wall->transform().SetPosition(at);
        wall->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.4f, 4.0f, 4.0f));
        return wall;
    }
};

TEST_F(SkillUseTest, TheWeaponChargesLikeAHeldButtonAndStartsTheChargeSkillOnce) {
    for (int level : {1, 5}) {
        // Each level uses a robot of its own, so no charge or recorded call carries over from the
        // first pass.
        PlayerCtrl& robot = Robot(static_cast<size_t>(level));
        robot.AiLevel = level;
        aitest::CastSpy& spy = Spy(robot);
        Skills(robot).ReadyFire = false;
        robot.PressTime = robot.InitPressTime;
        Seconds(1.0);
        // After one second level 1 has gained 0.6 and level 5 has gained 1.0; the tolerance allows
        // for about two frames.
        EXPECT_NEAR(robot.PressTime - robot.InitPressTime, 0.1f * level + 0.5f, 0.03f) << "level " << level;
        ASSERT_EQ(spy.charges.size(), 1u) << "level " << level;
        EXPECT_TRUE(Skills(robot).ReadyFire);
        const aitest::CastSpy::Cast& c = spy.charges[0];
        EXPECT_EQ(c.pos, engine::Vec3(0.0f));
        EXPECT_EQ(c.euler.x, 0.0f);
        EXPECT_EQ(c.euler.z, 0.0f);
        EXPECT_EQ(c.targetId, "0");
        EXPECT_EQ(c.targetType, 0);
        EXPECT_GT(c.press, 0.0f);
        EXPECT_LT(c.press, 0.1f);
        // Long enough for the charge to run into its upper limit, where it has to stay.
        Seconds(10.0);
        EXPECT_FLOAT_EQ(robot.PressTime, skills::AISkillComponent::kMaxPressTime);
        EXPECT_EQ(spy.charges.size(), 1u) << "ReadyFire holds until a cast";
    }
}

// The enemy stands 6 units away along +x, so every expected number below follows from that
// distance and from level 3.
TEST_F(SkillUseTest, ARobotAimsAtTheNearestEnemyAndSendsTheCastWithItsArguments) {
    PlayerCtrl& robot = Robot(0);
    PlayerCtrl& enemy = Robot(1);
    robot.AiLevel = 3;
    Put(robot, 30);
    Put(enemy, 30, engine::Vec3(6.0f, 0.0f, 0.0f));
    const std::string skill = WeaponSkill(robot);
    ai::AIActionUseSkill act(&robot, skill, 1, "null");
    act.Action();
    ASSERT_EQ(act.Target(), &enemy);
    // The next search is due 3 s divided by the level later, which is 1 s at level 3.
    EXPECT_NEAR(act.SearchTime(), engine::Time::time() + 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(act.Range(), 10.0f);
    // The wanted press time is the distance as a share of the range, plus the 0.35 s that do not
    // count: 0.6 + 0.35 = 0.95.
    EXPECT_NEAR(act.SkillPressTime(), 6.0f / 10.0f + 0.35f, 1e-3f);
    // Not charged enough yet: nothing is sent.
    aitest::CastSpy& spy = Spy(robot);
    Skills(robot).ReadyFire = true;
    // This makes PressTime 0.85, below the wanted 0.95; the charge of 1.0 further down makes it
    // 1.35, which is enough.
    Charge(robot, 0.5f);
    act.Action();
    Frames(2);
    EXPECT_TRUE(spy.casts.empty());
    Charge(robot, 1.0f);
    const float t = engine::Time::time();
    act.Action();
    EXPECT_NEAR(robot.PressTime, robot.InitPressTime, 1e-6f) << "a cast resets the charge";
    // The action ends at a varying time, so only a window is checked: from 0.8 s to 2.1 s after
    // the cast, the upper end including one second of slack.
    EXPECT_GE(act.FinishTime(), t + 1.4f - 0.6f - 1e-4f);
    EXPECT_LE(act.FinishTime(), t + 1.7f - 0.6f + 1e-4f + 1.0f);
    // The charge is reset within Action itself, but the spy is read only after a frame has passed.
    Frames(1);
    ASSERT_EQ(spy.casts.size(), 1u);
    const aitest::CastSpy::Cast& c = spy.casts[0];
    EXPECT_EQ(c.skillId, skill);
    EXPECT_EQ(c.pos, engine::Vec3(0.0f));
    EXPECT_NEAR(c.euler.y, 90.0f, 1e-3f);  // facing +x
    EXPECT_EQ(c.targetId, "0");
    EXPECT_EQ(c.targetType, 0);
    EXPECT_EQ(c.step, 1);
    // The cast carries the charge without the 0.35 s: 1.35 - 0.35 = 1.0.
    EXPECT_NEAR(c.press, 1.0f, 1e-3f);
    EXPECT_FALSE(Skills(robot).ReadyFire) << "the weapon cast completes the charge";
    EXPECT_TRUE(Skills(robot).InSkillCD(skill));
    EXPECT_EQ(robot.GetComponent<ai::AIControlComponent>()->Casts, 1);
}

// Each case changes one thing about a cast that would otherwise go out. The range is 10, and a
// charge of 1 stretches it to 12, so 11.9 is in reach and 12.1 is not.
TEST_F(SkillUseTest, WallsReachAndTheAbilityToAttackDecideTheCast) {
    PlayerCtrl& robot = Robot(0);
    PlayerCtrl& enemy = Robot(1);
    robot.AiLevel = 3;
    Put(robot, 30);
    const engine::Vec3 centre = robot.transform().position();
    for (characters::PlayerCtrl* h : Heroes())
        if (h != &robot && h != &enemy && h != PlayerCtrl::LocalPlayerInstance()) h->SetHasDead(true);
    struct Case {
        const char* what;
        float distance, charge;
        int wallLayer;  // -1 none
        bool attacking;
        bool casts;
    };
    const Case cases[] = {
        {"in reach", 9.0f, 1.0f, -1, false, true},
        {"charge 1 stretches the range by 1.2", 11.9f, 1.0f, -1, false, true},
        {"beyond the stretched range", 12.1f, 1.0f, -1, false, false},
        {"a wall that blocks sight", 6.0f, 1.0f, engine::Layer::Wall, false, false},
        {"a wall that blocks shots", 6.0f, 1.0f, engine::Layer::Building, false, false},
        {"a character on the way is no wall", 6.0f, 1.0f, engine::Layer::Player, false, true},
        {"busy attacking: retried 0.4 s later", 6.0f, 1.0f, -1, true, false},
    };
    for (const Case& c : cases) {
        enemy.transform().SetPosition(centre + engine::Vec3(c.distance, 0.0f, 0.0f));
        // Three units out is halfway to an enemy at distance 6, so the wall stands between the
        // two.
        engine::GameObject* wall =
            c.wallLayer >= 0 ? Wall(centre + engine::Vec3(3.0f, 0.0f, 0.0f), c.wallLayer) : nullptr;
        Frames(1);
        const std::string skill = WeaponSkill(robot);
        // A cast in the case before put the skill on cooldown, which would stop this one for the
        // wrong reason.
        Skills(robot).GetSkillItemBySkillId(skill)->SetNextSkillTime(0.0f);
        ai::AIActionUseSkill act(&robot, skill, 1, "null");
        act.SearchTarget();
        act.SearchTarget();  // once more: a wall may hide the enemy from the first search
        aitest::CastSpy& spy = Spy(robot);
        // Earlier cases may have left casts in the spy, and the count below must cover this case
        // alone.
        spy.casts.clear();
        robot.isAttack = c.attacking;
        Skills(robot).ReadyFire = true;
        Charge(robot, c.charge);
        act.CheckHazard();
        Frames(2);
        EXPECT_EQ(spy.casts.size(), c.casts ? 1u : 0u) << c.what;
        robot.isAttack = false;
        if (wall) engine::Destroy(wall);
        Seconds(2.0);
    }
}

// The other robot is 4 units away and the local hero 9, so picking the local hero shows a
// preference, not the nearest target. The choice is random, hence bounds instead of a fixed count:
// level 5 must pick the local hero in 22 to 60 of 200 searches.
TEST_F(SkillUseTest, SearchesComeEveryThreeSecondsOverTheLevelAndHighLevelsPreferTheLocalHero) {
    PlayerCtrl& robot = Robot(0);
    PlayerCtrl& enemy = Robot(1);
    PlayerCtrl& local = *PlayerCtrl::LocalPlayerInstance();
    Put(robot, 30);
    Put(enemy, 30, engine::Vec3(4.0f, 0.0f, 0.0f));
    Put(local, 30, engine::Vec3(-9.0f, 0.0f, 0.0f));
    struct Case {
        int level;
        int minLocal, maxLocal;  // of 200 searches
    };
    const Case cases[] = {{1, 0, 0}, {3, 0, 0}, {4, 8, 35}, {5, 22, 60}};
    for (const Case& c : cases) {
        robot.AiLevel = c.level;
        ai::AIActionUseSkill act(&robot, WeaponSkill(robot), 1, "null");
        int onLocal = 0;
        for (int i = 0; i < 200; ++i) {
            act.SearchTarget();
            if (act.Target() == &local) ++onLocal;
        }
        // The wait shrinks from 3 s at level 1 to 0.6 s at level 5.
        EXPECT_NEAR(act.SearchTime(), engine::Time::time() + 3.0f / c.level, 1e-4f);
        EXPECT_GE(onLocal, c.minLocal) << "level " << c.level;
        EXPECT_LE(onLocal, c.maxLocal) << "level " << c.level;
    }
}

TEST_F(SkillUseTest, TheRangeAgainstTheLocalHeroFollowsTheCameraAngleAndTheWantedChargeIsCapped) {
    PlayerCtrl& robot = Robot(0);
    PlayerCtrl& local = *PlayerCtrl::LocalPlayerInstance();
    robot.AiLevel = 5;
    Put(robot, 30);
    // The local hero alone within reach: every search finds it.
    for (characters::PlayerCtrl* h : Heroes())
        if (h != &robot && h != &local) h->SetHasDead(true);
    engine::Camera* cam = engine::Camera::main();
    // Without a camera the world's x axis serves as its right.
    const engine::Vec3 right = cam ? cam->transform().right() : engine::Vec3(1.0f, 0.0f, 0.0f);
    const float camYaw = std::atan2(right.z, right.x);
    struct Case {
        float degrees;  // from the camera's right
        float range;
    };
    // The range reaches to the edge of a square with half side 3, turned with the camera: 3
    // straight along its right or left, and about 3.46 at both 30 and 60 degrees.
    const Case cases[] = {{0.0f, 3.0f},
                          {30.0f, 3.0f / std::cos(0.5235988f)},
                          {60.0f, 3.0f / std::sin(1.0471976f)},
                          {180.0f, 3.0f}};
    for (const Case& c : cases) {
        const float a = camYaw + c.degrees * 0.01745329f;
        // The hero is set 5 units away at the tested angle; only the direction changes between
        // cases.
        local.transform().SetPosition(robot.transform().position() +
                                      engine::Vec3(std::cos(a), 0.0f, std::sin(a)) * 5.0f);
        ai::AIActionUseSkill act(&robot, WeaponSkill(robot), 1, "null");
        act.SearchTarget();
        ASSERT_EQ(act.Target(), &local);
        EXPECT_NEAR(act.Range(), c.range, 1e-3f) << c.degrees;
    }
    // Far beyond the arena (and its walls), 60 units apart.
    robot.transform().SetPosition(engine::Vec3(0.0f, -1.0f, 100.0f));
    local.transform().SetPosition(engine::Vec3(0.0f, -1.0f, 160.0f));
    ai::AIActionUseSkill act(&robot, WeaponSkill(robot), 1, "null");
    act.SearchTarget();
    ASSERT_EQ(act.Target(), &local);
    // Sixty units at a range of 3 to 4.2 would ask for a charge of 14 or more. The wanted charge
    // stops at 5, and 0.35 is added to that.
    EXPECT_FLOAT_EQ(act.SkillPressTime(), 5.35f);
}

}  // namespace

// The conditions a rule may hold, at the edges of what they test.

#include <gtest/gtest.h>

#include "AiFixture.h"
#include "ai/AIConditions.h"
#include "battle/MyGameManager.h"
#include "engine/GameObject.h"
#include "match/RoomDataManager.h"

namespace {

using characters::PlayerCtrl;

class ConditionsTest : public aitest::AiTest {
protected:
    void Place(PlayerCtrl& hero, float x, float y, float z) {
        hero.transform().SetPosition(engine::Vec3(x, y, z));
    }
};

TEST_F(ConditionsTest, BelowHpHoldsAtThePercentageAndBelow) {
    PlayerCtrl* robot = Robot("999999999");
    robot->SetMaxHealth(100);
    struct Case {
        const char* param;
        int health;
        bool holds;
    };
    const Case cases[] = {{"30", 30, true},  {"30", 31, false},  {"30", 0, true},
                          {"null", 0, true}, {"null", 1, false}, {"", 0, true}};
    for (const Case& c : cases) {
        robot->health = c.health;
        EXPECT_EQ(ai::ConditionHpLimit(c.param).CheckCondition(robot), c.holds) << c.param << " " << c.health;
    }
}

TEST_F(ConditionsTest, FoundEnemyMeasuresLivingEnemiesOnTheGround) {
    PlayerCtrl* robot = Robot("999999999");
    PlayerCtrl* near = Robot("999999998");
    PlayerCtrl* far = Robot("999999997");
    Place(*robot, 0, 0, 0);
    ai::ConditionEnemy found("5|1"), none("5|0");
    struct Case {
        float nearX, nearY;
        bool nearDead;
        bool found, none;
    };
    const Case cases[] = {
        {4.9f, 30.0f, false, true, false},  // height does not count
        {5.0f, 0.0f, false, false, true},   // inside means closer than the radius
        {1.0f, 0.0f, true, false, true},    // a dead enemy is not there
    };
    for (const Case& c : cases) {
        Place(*near, c.nearX, c.nearY, 0);
        Place(*far, 0, 0, 20);
        near->SetHasDead(c.nearDead);
        EXPECT_EQ(found.CheckCondition(robot), c.found) << c.nearX;
        EXPECT_EQ(none.CheckCondition(robot), c.none) << c.nearX;
    }
    far->SetHasDead(true);
    local->SetHasDead(true);
    EXPECT_FALSE(none.CheckCondition(robot)) << "alone: neither form holds";
    EXPECT_FALSE(found.CheckCondition(robot));
}

TEST_F(ConditionsTest, SkillBeAttackScoreLavaAndGuideConditions) {
    PlayerCtrl* robot = Robot("999999999");
    // SkillCD: ready and able to attack; a skill the robot does not have never holds.
    ai::ConditionSkillCD weapon(std::string(aitest::kWeaponSkill) + "|1");
    EXPECT_TRUE(weapon.CheckCondition(robot));
    robot->isAttack = true;
    EXPECT_FALSE(weapon.CheckCondition(robot));
    robot->isAttack = false;
    Skills(*robot).GetSkillItemBySkillId(aitest::kWeaponSkill)->GoToCD(true);
    EXPECT_FALSE(weapon.CheckCondition(robot));
    EXPECT_FALSE(ai::ConditionSkillCD("1234567890123456|1").CheckCondition(robot));
    // BeAttack: the fight state of the last second.
    ai::ConditionBeAttack hit("null");
    EXPECT_FALSE(hit.CheckCondition(robot));
    robot->SetFightState(ai::AIFightState::BeAttack);
    EXPECT_TRUE(hit.CheckCondition(robot));
    // HaveScore: strictly closer than the range; none on the field, false.
    ai::ConditionHaveScore score("4");
    battle::MyGameManager* mgr = battle::MyGameManager::Instance();
    if (mgr) {
        mgr->AllBeansPosDic_public.clear();
        EXPECT_FALSE(score.CheckCondition(robot));
        mgr->AllBeansPosDic_public[1] =
            engine::Vec2(robot->transform().position().x + 4.0f, robot->transform().position().z);
        EXPECT_FALSE(score.CheckCondition(robot));
        mgr->AllBeansPosDic_public[2] =
            engine::Vec2(robot->transform().position().x, robot->transform().position().z + 3.9f);
        EXPECT_TRUE(score.CheckCondition(robot));
        mgr->AllBeansPosDic_public.clear();
    }
    // Without a lava mode and arena: neither lava condition holds.
    EXPECT_FALSE(ai::ConditionLavaWillChange("null").CheckCondition(robot));
    robot->InUnsafeArea = true;
    EXPECT_FALSE(ai::ConditionCanGoLand("null").CheckCondition(robot));
    // ReceiveGuideMsg: once, for the message it names.
    ai::ConditionReceiveGuideMsg guide("2");
    robot->AiComponent()->ReceiveGuideMsg = 1;
    EXPECT_FALSE(guide.CheckCondition(robot));
    robot->AiComponent()->ReceiveGuideMsg = 2;
    EXPECT_TRUE(guide.CheckCondition(robot));
    EXPECT_FALSE(guide.CheckCondition(robot));
}

}  // namespace

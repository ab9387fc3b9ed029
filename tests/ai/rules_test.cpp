// The rule engine: which rules a robot gets, how one is chosen and when another takes over,
// and what stops the rules.

#include <gtest/gtest.h>

#include "AiFixture.h"
#include "ai/AIMoveActions.h"
#include "core/events/ModeMsg.h"
#include "engine/Time.h"

namespace {

using aitest::kMoveSkill;
using aitest::kWeaponSkill;
using characters::PlayerCtrl;

// Builds robots' rule lists from table rows and checks which rule the AI component makes current.
// A test adds rows and a configuration, calls Rebuild with a level and a configuration id, adjusts
// the chances and then calls OnUpdate by hand, letting time pass between choices. The order
// matters, because Rebuild sets the chances anew and a change made before it would be lost.
// Setting a rule's Probability to 0 keeps it from being chosen, which is how the tests single out
// the rule they are about.
class RulesTest : public aitest::AiTest {};

// The move rule's chance is 20 times the level and the interval is 3.5 - 0.6 times the level, so
// level 1 gives 20 and 2.9 s, level 5 gives 100 and 0.5 s. Rule 3 is missing at level 1.
TEST_F(RulesTest, EachLevelGetsItsRulesAndPerCharacterChances) {
    struct Case {
        int level;
        int rule3;  // -1: none
        int move;
        float interval;
    };
    const Case cases[] = {
        {1, -1, 20, 2.9f}, {2, 60, 40, 2.3f}, {3, 60, 60, 1.7f}, {4, 60, 80, 1.1f}, {5, 80, 100, 0.5f}};
    PlayerCtrl* a = Robot("999999999");
    PlayerCtrl* b = Robot("999999998");
    for (const Case& c : cases) {
        // Two robots share the rows: each keeps its own chances, whatever order they are built in.
        Rebuild(*a, c.level, 1);
        // The second robot gets the mirrored level: 5 when the first has 1. If chances were
        // written into the shared row, the first robot's move rule would then read 100 instead of
        // 20.
        Rebuild(*b, 6 - c.level, 1);
        ai::AIBase* rule3 = Rule(*a, 3);
        EXPECT_EQ(rule3 ? rule3->Probability : -1, c.rule3) << "level " << c.level;
        ASSERT_NE(Rule(*a, 30), nullptr);
        EXPECT_EQ(Rule(*a, 30)->Probability, c.move) << "level " << c.level;
        EXPECT_EQ(Rule(*b, 30)->Probability, (6 - c.level) * 20);
        EXPECT_EQ(data::AIDataList::Instance().GetDataByID(30)->Probability, 50) << "the row is untouched";
        EXPECT_NEAR(a->AiComponent()->ChooseInterval(), c.interval, 1e-5f);
    }
    // Sorted by priority, equal priorities in building order: configuration, weapon, move, rule 3.
    std::vector<int> order;
    for (const auto& r : a->AiComponent()->Rules()) order.push_back(r->Data()->Id);
    // The last pass left this robot at level 5, which is why rule 3 is in the list.
    EXPECT_EQ(order, (std::vector<int>{3, 11, 30, 1}));
    EXPECT_EQ(Skills(*a).Skills, (std::vector<std::string>{kWeaponSkill, kMoveSkill}));
    EXPECT_EQ(a->ppData()->RuneSkillIDList, Skills(*a).Skills);
    ASSERT_NE(Skills(*a).WponSkill, nullptr);
    EXPECT_EQ(Skills(*a).WponSkill->RuneSkillId(), kWeaponSkill);
}

// The room type has to be set before Rebuild, since the rules are put together there.
TEST_F(RulesTest, TheTutorialRoomTakesItsSkillsFromTheConfigurationAlone) {
    AddRules(
        std::string(
            R"([{"Id":43,"Priority":60,"Conditional1":9,"Con1Param":"2","Probability":100,"ActionType":1,"ActionParam1":")") +
        kMoveSkill +
        R"("},{"Id":44,"Priority":60,"Conditional1":9,"Con1Param":"3","Probability":100,"ActionType":8,"ActionParam1":")" +
        kWeaponSkill + R"("}])");
    // Rows 43 and 44 have the same priority, so the order in this string decides which comes
    // first, not their ids.
    AddConfig(21, "44|43|1");
    PlayerCtrl* robot = Robot("999999999");
    data::GameDataManager::SetRoomType(data::RoomType::LavaGuide);
    Rebuild(*robot, 1, 21);
    std::vector<int> ids;
    for (const auto& r : robot->AiComponent()->Rules()) ids.push_back(r->Data()->Id);
    EXPECT_EQ(ids, (std::vector<int>{44, 43, 1}));  // no weapon, move-skill or level rule
    EXPECT_EQ(Skills(*robot).Skills, (std::vector<std::string>{kWeaponSkill, kMoveSkill}));
}

// Rows 50 to 53 each hold one parameter that cannot be read, and row 54 is sound. The
// configuration also names a rule without a row (99) and an entry that is no number (x). A bad
// entry must cost only itself.
TEST_F(RulesTest, MissingAndBrokenDataIsReportedAndTheRestIsBuilt) {
    AddRules(R"([{"Id":50,"Priority":20,"Conditional1":5,"Con1Param":"123","Probability":100,"ActionType":10},
{"Id":51,"Priority":20,"Probability":100,"ActionType":5,"ActionParam1":"far"},
{"Id":52,"Priority":20,"Conditional2":3,"Con2Param":"x|1","Probability":100,"ActionType":10},
{"Id":53,"Priority":20,"Probability":100,"ActionType":9,"ActionParam1":"1,2"},
{"Id":54,"Priority":20,"Probability":100,"ActionType":10}])");
    AddConfig(2, "99|50|51|x|52|53|54");
    PlayerCtrl* robot = Robot("999999999");
    Rebuild(*robot, 1, 2);
    std::vector<int> ids;
    for (const auto& r : robot->AiComponent()->Rules()) ids.push_back(r->Data()->Id);
    // Rules 11 and 30 are not named by the configuration: they are added for the weapon and the
    // move skill, and come first by priority.
    EXPECT_EQ(ids, (std::vector<int>{11, 30, 54}));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "ai id = 99,没有对应 AI"));
    EXPECT_TRUE(log->Contains("AIConfig row 2 field AIIds: \"x\""));
    EXPECT_TRUE(log->Contains("AIData rule 50 field Con1Param"));
    EXPECT_TRUE(log->Contains("AIData rule 51 field ActionParam1"));
    EXPECT_TRUE(log->Contains("AIData rule 52 field Con2Param"));
    EXPECT_TRUE(log->Contains("AIData rule 53 field ActionParam1"));

    // No configuration row, and no rule for the weapon: both skills keep their places.
    data::AIDataList::Instance().InitLogout();
    // After the table is emptied, the move rule is the only row left, so the weapon has none to
    // find.
    AddRules(std::string(R"([{"Id":30,"Priority":40,"Probability":50,"ActionType":8,"ActionParam1":")") +
             kMoveSkill + "\"}]");
    Rebuild(*robot, 1, 77);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "AIConfig: no configuration 77"));
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Error, std::string("no rule for weapon skill ") + kWeaponSkill));
    // One rule is built, yet both skills are listed: the skill list does not depend on a rule
    // being found for each.
    ASSERT_EQ(robot->AiComponent()->Rules().size(), 1u);
    EXPECT_EQ(Skills(*robot).Skills, (std::vector<std::string>{kWeaponSkill, kMoveSkill}));
    // The requested id is kept even though it has no row.
    EXPECT_EQ(robot->AIConfigId, 77);
}

// Two rules: 20 (priority 20, GetScore, which never finishes) is made current first, then 21
// (Saunter at the given priority and InterruptActionType) is offered.
class InterruptTest : public RulesTest {
protected:
    // Both rules have chance 100, so the roll plays no part and the outcome rests on the three
    // arguments. Rule 21's own InterruptType stays fixed, because it is the candidate here and not
    // the rule being interrupted.
    void Arrange(int interruptType, int candidatePriority, int candidateInterruptAction) {
        AddRules("[{\"Id\":20,\"Priority\":20,\"Probability\":100,\"ActionType\":2,\"InterruptType\":" +
                 std::to_string(interruptType) +
                 "},{\"Id\":21,\"Priority\":" + std::to_string(candidatePriority) +
                 ",\"Probability\":100,\"ActionType\":5,\"ActionParam1\":\"3\",\"InterruptType\":1,"
                 "\"InterruptActionType\":" +
                 std::to_string(candidateInterruptAction) + "}]");
        AddConfig(3, "20|21");
    }
};

// A takeover needs a higher priority and, besides that, one of three things: the running rule has
// InterruptType 1, the candidate has -1, or the candidate names the running action type, which is
// 2. So 5 and 3 in the last two cases are refused despite priority 30.
TEST_F(InterruptTest, OnlyAStrictlyHigherRuleAdmittedByTheRunningActionTakesOver) {
    struct Case {
        int interruptType, priority, interruptAction;
        bool takesOver;
    };
    const Case cases[] = {
        {1, 20, -1, false},  // equal priority never displaces
        {1, 30, 0, true},    // an interruptible action yields to any higher rule
        {0, 30, -1, true},   // -1 takes over from anything
        {0, 30, 2, true},    // the running rule's own action type
        {0, 30, 5, false},  {2, 30, 3, false},
    };
    PlayerCtrl* robot = Robot("999999999");
    for (const Case& c : cases) {
        // Emptying the table removes the rows 20 and 21 of the previous case. It also removes the
        // weapon and move rows, so rules 11 and 30 need no zeroing here.
        data::AIDataList::Instance().InitLogout();
        Arrange(c.interruptType, c.priority, c.interruptAction);
        Rebuild(*robot, 5, 3);
        ai::AIComponent& comp = *robot->AiComponent();
        // With chance 0 rule 21 sits out the first choice; otherwise its higher priority would
        // make it current before rule 20 ever ran.
        Rule(*robot, 21)->Probability = 0;
        comp.OnUpdate();
        ASSERT_EQ(comp.CurAI(), Rule(*robot, 20));
        EXPECT_EQ(comp.Priority(), 20);
        Rule(*robot, 21)->Probability = 100;
        // At level 5 a choice comes every 0.5 s, so 0.6 s makes the next one due.
        Seconds(0.6);
        comp.OnUpdate();
        EXPECT_EQ(comp.CurAI() == Rule(*robot, 21), c.takesOver)
            << c.interruptType << " " << c.priority << " " << c.interruptAction;
        if (!c.takesOver) {
            // A refused candidate must leave the running rule undisturbed, neither finished nor on
            // hold.
            EXPECT_EQ(Rule(*robot, 20)->State(), ai::AiLogicState::Running);
        }
    }
}

// A roll of 40 accepts a chance of 41 and rejects 40. The two passes set the chance exactly on
// that border and one below it.
TEST_F(RulesTest, ARuleIsTakenWhenItsChanceIsAtLeastTheRollPlusOne) {
    PlayerCtrl* robot = Robot("999999999");
    for (int delta : {0, -1}) {
        Rebuild(*robot, 1, 1);
        for (auto id : {11, 30}) Rule(*robot, id)->Probability = 0;
        ai::AIBase* saunter = Rule(*robot, 1);
        // Rules 11 and 30 draw first (their conditions then fail): three draws in all.
        const int seed = core::RandomTool::Seed();
        // Looks ahead at the roll rule 1 will get: it is the third to draw, and its draw is
        // expected to come from the seed two above the one just read.
        engine::Random::InitState(seed + 2);
        const int roll = engine::Random::Range(0, 100);
        // The look ahead used the generator, so it is seeded again before the real draws.
        engine::Random::InitState(seed);
        saunter->Probability = roll + 1 + delta;
        robot->AiComponent()->OnUpdate();
        EXPECT_EQ(robot->AiComponent()->CurAI() == saunter, delta == 0) << "roll " << roll;
    }
}

// While a rule is running, the next choice waits for the level's interval; a rule that finishes
// makes it due at once. The first part shows the wait with a rule that goes on, the second the
// shortcut with one that ends in its first frame.
TEST_F(RulesTest, ChoicesWaitForTheIntervalButFollowAFinishedRuleAtOnce) {
    AddRules(
        R"([{"Id":60,"Priority":30,"Probability":100,"ActionType":10},{"Id":61,"Priority":20,"Probability":100,"ActionType":3}])");
    AddConfig(4, "1|60|61");
    PlayerCtrl* robot = Robot("999999999");
    for (int level : {1, 5}) {
        Rebuild(*robot, level, 1);
        ai::AIComponent& comp = *robot->AiComponent();
        for (auto id : {11, 30}) Rule(*robot, id)->Probability = 0;
        const float t0 = engine::Time::time();
        comp.OnUpdate();
        EXPECT_EQ(comp.CurAI(), Rule(*robot, 1));
        // Level 1 gives t0 + 2.9 and level 5 gives t0 + 0.5.
        EXPECT_NEAR(comp.ChooseNextTime(), t0 + 3.5f - 0.6f * static_cast<float>(level), 1e-4f);
    }
    // Stand finishes in its first frame: the next choice may come at once, and meanwhile the
    // finished rule stays current, on hold, and keeps being run.
    Rebuild(*robot, 1, 4);
    ai::AIComponent& comp = *robot->AiComponent();
    for (auto id : {11, 30}) Rule(*robot, id)->Probability = 0;
    for (auto id : {1, 61}) Rule(*robot, id)->Probability = 0;
    comp.OnUpdate();
    EXPECT_EQ(comp.CurAI(), Rule(*robot, 60));
    EXPECT_EQ(Rule(*robot, 60)->State(), ai::AiLogicState::Hold);
    // A finished rule holds priority 0, so it does not stand in the way of a rule that could run
    // next.
    EXPECT_EQ(comp.Priority(), 0);
    EXPECT_NEAR(comp.ChooseNextTime(), engine::Time::time(), 1e-6f);
    // With its chance gone Stand cannot be chosen again, so it can only remain current as the rule
    // on hold.
    Rule(*robot, 60)->Probability = 0;
    Frames(1);
    comp.OnUpdate();  // nothing else may run: Stand is run again
    EXPECT_EQ(comp.CurAI(), Rule(*robot, 60));
    Rule(*robot, 61)->Probability = 100;
    Frames(1);
    comp.OnUpdate();
    EXPECT_EQ(comp.CurAI(), Rule(*robot, 61));
}

// A stopped mode arrives as a message that sets Pause, while death is noticed in OnUpdate. In both
// cases the current rule is dropped by the next update, not at the moment of the event.
TEST_F(RulesTest, DeathAndAStoppedModePauseTheRules) {
    PlayerCtrl* robot = Robot("999999999");
    ai::AIComponent& comp = *robot->AiComponent();
    for (auto id : {11, 30}) Rule(*robot, id)->Probability = 0;
    comp.OnUpdate();
    ASSERT_NE(comp.CurAI(), nullptr);
    robot->Notify()->broadcast(core::ModeMsg::GameModeStateChange, battle::ModeState::End);
    EXPECT_TRUE(comp.Pause);
    comp.OnUpdate();
    EXPECT_EQ(comp.CurAI(), nullptr);
    EXPECT_EQ(Rule(*robot, 1)->State(), ai::AiLogicState::Finished);
    robot->Notify()->broadcast(core::ModeMsg::GameModeStateChange, battle::ModeState::Start);
    EXPECT_FALSE(comp.Pause);
    // Three seconds are longer than the 2.9 s interval of level 1, the longest of the five levels,
    // so a new choice is due.
    Seconds(3.0);
    comp.OnUpdate();
    ASSERT_NE(comp.CurAI(), nullptr);
    robot->SetHasDead(true);
    comp.OnUpdate();
    EXPECT_EQ(comp.CurAI(), nullptr);
    EXPECT_EQ(comp.Priority(), 0);
    // Cleared, the component hears no more.
    robot->SetHasDead(false);
    comp.Clear();
    robot->Notify()->broadcast(core::ModeMsg::GameModeStateChange, battle::ModeState::End);
    EXPECT_FALSE(comp.Pause);
}

// The condition uses up the message when it is tested, whatever the roll says. A rule rejected by
// chance therefore cannot react to the same message later.
TEST_F(RulesTest, AGuideMessageIsSpentEvenWhenTheRollRejectsItsRule) {
    AddRules(R"([{"Id":70,"Priority":60,"Conditional1":9,"Con1Param":"1","Probability":0,"ActionType":10}])");
    AddConfig(5, "70|1");
    PlayerCtrl* robot = Robot("999999999");
    Rebuild(*robot, 1, 5);
    ai::AIComponent& comp = *robot->AiComponent();
    for (auto id : {11, 30}) Rule(*robot, id)->Probability = 0;
    comp.ReceiveGuideMsg = 1;
    comp.OnUpdate();
    EXPECT_EQ(comp.CurAI(), Rule(*robot, 1));
    // The chance is now certain and 3 s outlast the 2.9 s interval, so neither the roll nor the
    // wait keeps rule 70 out.
    Rule(*robot, 70)->Probability = 100;
    Seconds(3.0);
    comp.OnUpdate();
    EXPECT_NE(comp.CurAI(), Rule(*robot, 70)) << "the message was spent by the first roll";
}

}  // namespace

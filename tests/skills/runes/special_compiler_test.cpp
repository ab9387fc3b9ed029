// The Special compiler: every rune and config special's exact lines, the charge attack, the
// dispatch and the steps of multi-step specials.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skills/runes/CompilerFixture.h"
#include "skills/script/ParseSkillTxt.h"

namespace {

using namespace runetest;

// The expected texts are joined from these pieces, so each ends with its own newline. The
// comparison is exact, spaces included: 1001 writes "H,8.8" and 2003 writes "1,3" without a space,
// which is why those two spell out the line instead of using a shared piece.
const std::string A = "PlayAnimation(100, 0, , , ,3);\n";
// The letter S inside the call is the effect's sound name; with an empty FxSound that place is
// blank.
const std::string S = "PlaySound(100, 0.1, , , ,S, 1, 2);\n";
const std::string JC = "CheckCollider(103, , , , , 2, 12|13, 0, 999, 0, 1);\n";
const std::string HIT999 = "HitTarget(103, , , , ,0,12, 999, H, 8.8);\n";
// Shared by the sprints 2001 to 2006, which differ in the hit line that follows it.
const std::string SPRINT_C = "CheckCollider(103, , , , , 2, 10|12|13|16, 0, 0.3, 0.1, 0);\n";
// Differs from SHIELD_ST only in the argument after 0|1|0, which is 0 here and 1 there.
const std::string CONTROL_ST = "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 3, 0, 1.2);\n";
const std::string SHIELD_ST = "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 3, 0, 1.2);\n";
// The second half of 1004 and 1005: both parents write ActiveSelf with 0, and this nested skill
// begins by writing it with 1. The "> " marks the header of a nested skill in the dump. It must
// stay below JC and HIT999, because globals in one file are initialised from top to bottom and it
// copies both.
const std::string FOLLOW_1004 =
    "> SubSkillBase S1_1 d=0 y=0 SkillPerfBase\n"
    "ActiveSelf(100, 0, , , , 1);\n"
    "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 3, 0, 1.2);\n" +
    JC + HIT999;

struct Row {
    // Also printed when a comparison fails, to tell which entry of the table broke.
    int special;
    std::string cast;  // step 1, dumped
};

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class SpecialCompiler : public CompilerTest {};

TEST_F(SpecialCompiler, EveryBuilderWritesItsLines) {
    // The lines that 2001, 2002, 2004 and 2005 have in common. The header is kept apart because
    // 2003 and 2006 share it but start with other lines.
    const std::string sprint = A + S + SHIELD_ST + SPRINT_C;
    const std::string sprintHead = "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_Sprint\n";
    // The 1.6 of HideFx fits the effect's delay of 0.1 plus 1.5; a later test sets the delay to
    // 0.5 and expects 2.
    const std::string mine = "SubSkill_Special_Landmine S10 d=0 y=0 SkillPerfSpecial_Landmine\n" + A + S +
                             "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 12, 0, 1.2);\n"
                             "HideFx(100,  1.6, , , );\n"
                             "CheckCollider(103, , , , , 2, 12|13, 0, 1, 1.5, 0);\n"
                             "HitTarget_Landmine(103, , , , ,0,12, 1, H, 8.8);\n";
    // The sound line is written out because this control ends it with 1, 1 where the shared piece
    // has 1, 2. It also stays when the sound name is empty.
    const std::string control3004 = "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\n" + A +
                                    "PlaySound(100, 0.1, , , ,S, 1, 1);\n"
                                    "PlayStartFx(100, 0.1, , , , 3001, 0|1|0, 0, 4, 0, 1.2);\n"
                                    "PlayFly(103, , , , , 1,2.5,8, , , );\n"
                                    "CheckCollider(103, , , , , 2, 12|13, 0, 0.2, 0.1, 0);\n"
                                    "HitTarget_LightControl(103, , , , ,0,12, 999, , 8.8);\n"
                                    "> SubSkill_Area S1_1 d=0 y=0 SkillPerfAreaBase\n"
                                    "PlayStartFx(100, 0, , , , 3001_1_Explo, 0|0|0, 0, 3, 0, 1.2);\n" +
                                    JC + "HitTarget(103, , , , ,0,60, 999, H, 8.8);\n";
    // 310004 writes the same lines as 3004 with "_up" added to its two effect names, so its text
    // is made by editing a copy.
    std::string control310004 = control3004;
    // The commas around 3001 keep the search off "3001_1_Explo", and 8 is the length of the text
    // being cut out. If 3004's text changes so that the search finds nothing, replace throws
    // instead of comparing a wrong text.
    control310004.replace(control310004.find(", 3001, "), 8, ", 3001_up, ");
    control310004.replace(control310004.find("3001_1_Explo"), 12, "3001_1_Explo_up");

    // Some ids share one text, such as 2007 with 2008 and 4003 to 4005. An entry with a header and
    // no lines, such as 2010, is still a written step; an id without a builder yields no header
    // either. The first entry alone has "p1" in front of its id, which comes from the caster.
    const std::vector<Row> rows = {
        {1,
         "SubSkillBase p1S10 d=0 y=0 SkillPerfSpecial_Charge\n"
         "PlayFxByChargeAtk(100, 0.1, , , , P);\n"
         "CheckCollider(103, , , , , 2, 12, 0, 0.5, 0, 0);\n"
         "HitTarget(103, , , , ,0,10, 999, H, 12);\n"},
        {1001, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\n" + S +
                   "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0.1, 0, 1.2);\n" + JC +
                   "HitTarget(103, , , , ,0,12, 999, H,8.8);\n"
                   "> SubSkillBase S1_1 d=0 y=0 SkillPerfBase\n"
                   "Jump(100, 0, , , , 0|0|1, 6, 0.4);\n"},
        {1002, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_Flash\n" + S +
                   "Jump(100, 0, , , , 0|0|1, 6, 0.4);\n"
                   "> SubSkillBase S1_1 d=0 y=0 SkillPerfBase\n"
                   "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 1, 0, 1.2);\n" +
                   JC + HIT999},
        {1003, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + S +
                   "PlayFxAtAtkPos(100, 0, , , , 1005_1_Start, 0|1|0, 0, 1, 0);\n"
                   "Flash(100, 0.05, , , , 6);\n"
                   "PlayFxAtAtkPos(100, 0.1, , , , 1005_2_End, 0|1|0, 1, 1, 0);\n"},
        {1004, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_LightJump\n" + S +
                   "DoubleFxFlyCurve(100, 0, , , , 1001_1_Trail, 1|0|0, 1001_2_Trail, -1|0|0, 6);\n"
                   "ActiveSelf(100, 0, , , , 0);\n" +
                   FOLLOW_1004},
        {1005, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_Flash\n" + S +
                   "PlayFxAtAtkPos(100, 0, , , , 1002, 0|0|0, 0, 0.7);\n"
                   "ActiveSelf(100, 0, , , , 0);\n"
                   "Flash(100, 0.6, , , , 6);\n" +
                   FOLLOW_1004},
        {2001, sprintHead + sprint + "HitTarget_FireSprint(103, , , , ,0,12, 999, H, 8.8);\n"},
        {2002, sprintHead + sprint + "HitTarget_NormalSprint(103, , , , ,0,12, 999, H, 8.8);\n"},
        {2003, sprintHead + A + S + "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1,3, 0, 1.2);\n" + SPRINT_C +
                   "HitTarget_LightningSprint(103, , , , ,0,12, 999, H, 8.8);\n"
                   "JumpToBegin(103, , , , ,);\n"},
        {2004, sprintHead + sprint + "HitTarget_NormalSprint(103, , , , ,0,12, 999, H, 8.8);\n"},
        {2005, sprintHead + sprint + "HitTarget_NormalSprint(103, , , , ,0,12, 999, H, 8.8);\n"},
        {2006, sprintHead + "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 4, 0, 1.2);\n" + SPRINT_C +
                   "HitTarget_FireSprint(103, , , , , 0, 20, 999, H, 8.8);\n"},
        {2007,
         "SubSkillBase S10 d=0 y=0 SkillPerfBase\nPlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 4, 0, 1.2);\n"},
        {2008,
         "SubSkillBase S10 d=0 y=0 SkillPerfBase\nPlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 4, 0, 1.2);\n"},
        {2009, "SubSkillBase S10 d=0 y=0 SkillPerfBase\nPlayFxAtAtkPos(100, 0, , , , , 0|0|0, 0, 1);\n"},
        {2010, "SubSkillBase S10 d=0 y=0 SkillPerfBase\n"},
        {2011, "SubSkillBase S10 d=0 y=0 SkillPerfBase\n"},
        {3001, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\n" + A + S + CONTROL_ST +
                   "CheckCollider(103, , , , , 2, 12|13, 0, 999, 0.7, 1);\n"
                   "HitTarget_FireControl(103, , , , ,0,12, 999, H, 8.8);\n"},
        {3002, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\n" + A + S + CONTROL_ST +
                   "PlayFly(103, , , , , 1,10,12, , , );\n"
                   "CheckCollider(103, , , , , 1, 12|13, 0, 999, 0, 0);\n"
                   "HitTarget(103, , , , ,0,12, 1, H, 8.8);\n"},
        {3003, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\n" + A + S + CONTROL_ST +
                   "PlayFly(103, , , , , 1,20,12, , , );\n"
                   "CheckCollider(103, , , , , 1, 10|12|13, 0, 999, 0, 0);\n"
                   "HitTarget_LightningControl(103, , , , ,0,12, 1, H, 8.8);\n"},
        {3004, control3004},
        {310004, control310004},
        {3005, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\n" + A + S + CONTROL_ST +
                   "CheckCollider(103, , , , , 2, 12|13, 0, 0.3, 0.1, 0);\n"
                   "HitTarget_LightControl(103, , , , ,0,12, 999, , 8.8);\n"
                   "> SubSkill_Area S1_1 d=0 y=0 SkillPerfAreaBase\n"
                   "PlayStartFx(100, 0, , , , 3002_1, 0|0|0, 0, 3, 0, 1.2);\n" +
                   JC + "HitTarget_NullBuff(103, , , , ,0,60, 999, H, 8.8);\n"},
        {4001, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + A + S + SHIELD_ST +
                   "CheckCollider(103, , , , , 2, 12|13, 0, 0.5, 0.1, 0);\n" + HIT999},
        {4002, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + SHIELD_ST +
                   "PlayFxAtAtkPos(100, 2.7, , , , 4003_1, 0|1|0, 0, 1.5, 0);\n"},
        {4003, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + A + S + SHIELD_ST},
        {4004, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + A + S + SHIELD_ST},
        {4005, "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + A + S + SHIELD_ST},
        {5001, mine},
        {5004, mine},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so the error count below belongs to this special alone.
        log.Clear();
        // Compares the full text of the first step, so a changed space, number or order of lines
        // fails here.
        EXPECT_EQ(Step(*MakeSpecial(row.special)), row.cast) << row.special;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << row.special;
    }
}

TEST_F(SpecialCompiler, EmptyNamesLeaveOutAnimationAndSoundButNotTheControlsOwnSound) {
    auto fx = MakeFx();
    fx->Animation.clear();
    fx->FxSound.clear();
    const std::string control = Step(*MakeSpecial(3004, 1, "S1", fx));
    // Only the part before the first effect line is compared. The animation line is gone, but the
    // sound line remains with nothing between its commas.
    EXPECT_EQ(control.substr(0, control.find("PlayStartFx")),
              "SubSkillBase S10 d=0 y=0 SkillPerfSpecial_NextSkill\nPlaySound(100, 0.1, , , ,, 1, 1);\n");
    // An ordinary special drops both lines completely and starts with its effect.
    EXPECT_EQ(Step(*MakeSpecial(4003, 1, "S1", fx)),
              "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\n" + SHIELD_ST);
    // "Skill" is not "skill": only the lower-case text is cut out.
    fx = MakeFx();
    // A new effect record is needed, as the one above has lost its names. The capital letter keeps
    // the name whole, so "Skill3" arrives unshortened in the animation line.
    fx->Animation = "Skill3";
    EXPECT_EQ(
        Step(*MakeSpecial(4003, 1, "S1", fx)),
        "SubSkillBase S10 d=0 y=0 SkillPerfSpecial\nPlayAnimation(100, 0, , , ,Skill3);\n" + S + SHIELD_ST);
    auto landmine = MakeSpecial(5001);
    // Set after the special is made but before it is compiled, which shows that the delay is read
    // while compiling.
    landmine->RuneFxData()->FxDelay = 0.5f;
    EXPECT_NE(Step(*landmine).find("HideFx(100,  2, , , );\n"), std::string::npos);
}

TEST_F(SpecialCompiler, StepsFollowMaxSkillStep) {
    // With 2 steps, for example, the flags must be true, true, false, and the second step must
    // dump exactly like the first.
    for (int steps = 1; steps <= 3; ++steps) {
        const skills::CastDescription d = skills::Describe(*Compile(*MakeSpecial(1001, steps)));
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(d.hasStep[s], s < steps) << steps << " " << s;
            if (s < steps) {
                EXPECT_EQ(Dump(d.steps[s]), Dump(d.steps[0])) << steps << " " << s;
            }
        }
    }
    // Steps need not be alike: 2009 writes its first text again in step three, but step two plays
    // another effect and returns to the earlier state. Code that copies step one into the others
    // would break it.
    const skills::CastDescription d2009 = skills::Describe(*Compile(*MakeSpecial(2009, 3)));
    const std::string step1 =
        "SubSkillBase S10 d=0 y=0 SkillPerfBase\nPlayFxAtAtkPos(100, 0, , , , , 0|0|0, 0, 1);\n";
    EXPECT_EQ(Dump(d2009.steps[0]), step1);
    EXPECT_EQ(Dump(d2009.steps[1]),
              "SubSkillBase S10 d=0 y=0 SkillPerfBase\n"
              "PlayStartFx(100, 0, , , , 0003_1, 0|0|0, 1, 1, 0, 1.2);\n"
              "ReturnToBeforeState(100, 0, , , , );\n");
    EXPECT_EQ(Dump(d2009.steps[2]), step1);
}

TEST_F(SpecialCompiler, IdsWithoutBuilderGiveEmptySteps) {
    // Three steps are asked for so that the flags of the later steps can be checked along with
    // their content.
    for (int special : {0, 1006, 8004, 8007, 8015, 8016, 8021, 810016, 810021}) {
        const skills::CastDescription d = skills::Describe(*Compile(*MakeSpecial(special, 3)));
        EXPECT_TRUE(d.steps[0].empty() && d.steps[1].empty() && d.steps[2].empty()) << special;
        // The steps count as present although nothing was written, so hasStep follows the step
        // count and does not promise any content.
        EXPECT_TRUE(d.hasStep[1] && d.hasStep[2]) << special;
    }
}

TEST_F(SpecialCompiler, ChargeAttackIdCarriesTheCasterRuneSpecialsDoNot) {
    auto charge = MakeSpecial(1);
    // One record is compiled for two casters and only the id's prefix follows the caster. at(0)
    // throws if the step is empty, where an index would be undefined.
    EXPECT_EQ(skills::Describe(*Compile(*charge, "p1")).steps[0].at(0).id, "p1S10");
    EXPECT_EQ(skills::Describe(*Compile(*charge, "p2")).steps[0].at(0).id, "p2S10");
    auto jump = MakeSpecial(1001);
    const skills::CastDescription a = skills::Describe(*Compile(*jump, "p1"));
    const skills::CastDescription b = skills::Describe(*Compile(*jump, "p2"));
    // Full dumps are compared here, so the caster's name may not turn up in any line, not only in
    // the id.
    EXPECT_EQ(Dump(a.steps[0]), Dump(b.steps[0]));
}

TEST_F(SpecialCompiler, UnsupportedOperationsReportAndWriteNothing) {
    // Taken straight from the parser registry, because these operations are called directly and
    // not by way of Compile.
    skills::ParseRune_Special& special = *skills::ParseRuneSkill::Instance().Special;
    auto dt = MakeSpecial(1001);
    // Filled beforehand so that both adding to the text and clearing it would be noticed.
    std::string text = "x";
    special.ParseCollider(text, *dt);
    special.ParseAction(text, *dt);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(special.GetSubSkillString(*dt, 0, 1), "");
    // One error for each of the three calls above; the log is not cleared here, so making the
    // special must not report an error either.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ParseRune_Special.GetSubSkillString"));
}

TEST_F(SpecialCompiler, ActionOfAnotherKindCompilesOneStepLogged) {
    // A fly record placed in a definition whose type says Special, so the type and the action
    // record contradict each other.
    auto action = std::make_shared<data::FlyRuneData>(0, 1, 10, 8, 6, 12, 1);
    auto dt = std::make_shared<skills::RuneSkillData>(
        "S1", std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Special, data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 0.0f,
        action, nullptr, MakeFx(), nullptr, 3001);
    // Drops whatever building the definition may have logged, leaving only the lines of the
    // compile.
    log.Clear();
    const skills::CastDescription d = skills::Describe(*Compile(*dt));
    // The step still gets its one entry. The step count belongs to the special record, which is
    // absent here, so steps two and three are not made.
    EXPECT_EQ(d.steps[0].size(), 1u);
    EXPECT_FALSE(d.hasStep[1]);
    EXPECT_FALSE(d.hasStep[2]);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill S1 has no special action record"));
}

}  // namespace

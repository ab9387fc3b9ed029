// The statement factory's classes for the motion, flight and small statements, and every one
// of them fed random and truncated argument lists: it builds, or fails with a reported error,
// and a built one runs and finishes without touching what it was not given.

#include <random>
#include <typeindex>

#include <gtest/gtest.h>

#include "skills/script/MotionFixture.h"
#include "skills/script/SkillTriggerBody.h"
#include "skills/script/SkillTriggerFly.h"
#include "skills/script/SkillTriggerJump.h"

namespace {

using skilltest::Dummy;

// One statement with a well-formed argument list and the class it must build. The class is held as
// a type_index because a type_info cannot be copied.
struct Line {
    const char* name;
    const char* args;  // as the compiler writes them
    std::type_index cls;
};

// Both tests walk this table, so a new row is checked for its class and fuzzed as well. Positions
// matter: in "103, , , , , 1,12,12" the four blanks keep their slots and the 1 sits at index 5.
const Line kLines[] = {
    {"PlayFly", "103, , , , , 1,12,12, , , ", typeid(skills::SkillTrigger_Fly)},
    {"PlayCurve", "103, , , , , 2,12,12", typeid(skills::SkillTrigger_CurveFly)},
    {"PlayCurveFollow", "103, , , , , 6,12,12", typeid(skills::SkillTrigger_CurveFollow)},
    {"BuffFly", "103, , , , , 30,10", typeid(skills::SkillTrigger_BuffFly)},
    {"PlayDarkBackFly", "103, , , , , 3,9,99999", typeid(skills::SkillTrigger_DartBackFly)},
    {"GoBackCurveDart", "103, 0, , , , 7, -20, 8, 1", typeid(skills::SkillTrigger_GoBackCurveDart)},
    {"DoubleFxFlyCurve", "100, 0, , , , 1001_1_Trail, 1|0|0, 1001_2_Trail, -1|0|0, 8",
     typeid(skills::SkillTrigger_DoubleFxFlyCurve)},
    {"Jump", "100, 0, , , , 0|0|1, 5, 0.4", typeid(skills::SkillTrigger_Jump)},
    {"JumpToBegin", "103, , , , ,", typeid(skills::SkillTrigger_JumpToBegin)},
    {"JumpToPosition", "100, 0, , , , 0.7", typeid(skills::SkillTrigger_JumpToPosition)},
    {"Flash", "100, 0.05, , , , 4", typeid(skills::SkillTrigger_Flash)},
    {"FlashToPosition", "100, 0, , , , 5", typeid(skills::SkillTrigger_FlashToPosition)},
    {"PlayAnimation", "100, 0, , , ,3", typeid(skills::SkillTrigger_PlayAnimation)},
    {"PlaySound", "100, 0, , , ,1001, 1, 2", typeid(skills::SkillTrigger_PlaySound)},
    {"ActiveSelf", "100, 0, , , , 0", typeid(skills::SkillTrigger_ActiveSelf)},
    {"Aim", "103, , , , , 1", typeid(skills::SkillTrigger_Aim)},
    {"SetUITab", "103, , , , , Rune_7001_004_0", typeid(skills::SkillTrigger_SetUITab)},
    {"ReturnToBeforeState", "100, 0, , , , ", typeid(skills::SkillTrigger_ReturnToBeforeState)},
};

class StatementFactoryTest : public skilltest::MotionTest {};

TEST_F(StatementFactoryTest, EachStatementBuildsItsClassWithItsStartValues) {
    Character("10001");
    // An empty script gives the factory a started sub-skill to build for, with no statements of
    // its own.
    auto sub = Started("", "10001");
    for (const Line& l : kLines) {
        // Splitting must keep empty fields, or later arguments would slide into earlier slots.
        std::shared_ptr<skills::SkillTriggerBase> t =
            skills::SkillHelper::GetTrigger(*sub, l.name, core::SplitKeepEmpty(l.args, ','), 0);
        ASSERT_NE(t, nullptr) << l.name;
        // Dereferencing gives the dynamic type, so this asks for exactly the listed class; a class
        // derived from it would fail.
        EXPECT_EQ(std::type_index(typeid(*t)), l.cls) << l.name;
        // Ends the trigger without ever having run it, which must work too.
        t->End();
    }
    // With the effect and hit statements every kind 1..36 has its class.
    for (int v = 1; v < skills::kTriggerTypeCount; ++v)
        EXPECT_TRUE(skills::SkillHelper::HasTrigger(static_cast<skills::TriggerType>(v))) << v;
    // Default-constructed, with no arguments read, so these are the times the classes start out
    // with.
    auto begin = std::make_shared<skills::SkillTrigger_JumpToBegin>();
    EXPECT_FLOAT_EQ(begin->TotalTime(), 0.5f);
    EXPECT_FLOAT_EQ(skills::SkillTrigger_Jump().TotalTime(), 0.7f);
    EXPECT_FLOAT_EQ(skills::SkillTrigger_JumpToPosition().TotalTime(), 0.7f);
}

TEST_F(StatementFactoryTest, RandomAndTruncatedArgumentsBuildOrFailAndNeverReadPastTheEnd) {
    // One caster serves all the variants and is not put back between them, so later statements
    // start from wherever earlier ones left it. The second character stands nearby as someone to
    // find.
    Dummy* caster = Character("10001");
    Character("10002", engine::Vec3(2, 0, 2));
    // Chosen by shape: blanks, text that is no number, negatives, a value too large for 32 bits,
    // "nan", and bar-separated vectors that are complete, cut short or empty.
    const char* junk[] = {"",
                          " ",
                          "x",
                          "-1",
                          "0",
                          "1",
                          "2",
                          "3",
                          "5",
                          "7",
                          "8",
                          "9",
                          "12",
                          "1e9",
                          "-0.5",
                          "0|0|1",
                          "1|",
                          "|||",
                          "nan",
                          "99999999999",
                          "Rune_7001_004_0",
                          "1001_1_Trail"};
    // A fixed seed makes a failure come back with the same lists when the same standard library is
    // used; the distribution's results may differ in another.
    std::mt19937 rng(1234);
    int built = 0, failed = 0;
    for (const Line& l : kLines) {
        const std::vector<std::string> full = core::SplitKeepEmpty(l.args, ',');
        std::vector<std::vector<std::string>> variants;
        // Every prefix, from no arguments to the full list. PlayFly has 11 fields, so it gives 12
        // prefixes, and the 30 random lists make 42 variants.
        for (size_t n = 0; n <= full.size(); ++n) variants.emplace_back(full.begin(), full.begin() + n);
        for (int r = 0; r < 30; ++r) {
            std::vector<std::string> v = full;
            // Between one field and three more than the statement normally has; added fields are
            // empty.
            v.resize(std::uniform_int_distribution<size_t>(1, full.size() + 3)(rng), "");
            // The first argument keeps its table text, and each later one has an even chance of
            // being replaced with junk.
            for (size_t i = 1; i < v.size(); ++i)
                if (rng() % 2) v[i] = junk[rng() % std::size(junk)];
            variants.push_back(v);
        }
        for (const auto& v : variants) {
            // Straight through the factory, with the list as given (even an empty one).
            {
                auto sub = Started("", caster->OwnerID());
                // Two outcomes pass: a trigger, or an exception derived from std::exception. A
                // null trigger fails the test, and so does an exception of another type, which is
                // not caught here.
                try {
                    std::shared_ptr<skills::SkillTriggerBase> t =
                        skills::SkillHelper::GetTrigger(*sub, l.name, v, 0);
                    ASSERT_NE(t, nullptr) << l.name;
                    t->End();
                } catch (const std::exception&) {
                }
            }
            // As a script line of a sub-skill, run and finished.
            std::string text = std::string(l.name) + "(";
            // Joins the fields back with commas, so the script parser gets the list the factory
            // just had; an empty list becomes "PlayFly();". There is no catch around this half, so
            // a bad line must be handled inside the sub-skill.
            for (size_t i = 0; i < v.size(); ++i) text += (i ? "," : "") + v[i];
            text += ");";
            auto sub = Started(text, caster->OwnerID());
            // Takes shared ownership, so the state can still be read after the sub-skill has
            // finished, whatever it does with its list.
            const std::shared_ptr<skills::SkillTriggerBase> t =
                sub->List().empty() ? nullptr : sub->List()[0];
            if (!t) {
                ++failed;
                // No frame has run since the start, so the finish must have come from starting the
                // sub-skill itself.
                EXPECT_FALSE(Finishes(*sub).empty())
                    << text;  // an unreadable statement finishes its sub-skill
                continue;
            }
            ++built;
            // Sends both an effect and a jump to whatever was built, so statements waiting for
            // either signal also get to run on their odd arguments.
            sub->Notify().broadcast(core::FightMsg::CreateFx, engine::GameObject::Create("FuzzFx"));
            sub->Notify().broadcast(core::FightMsg::Jump);
            Frames(3);
            // Forces the finish, since a flight with a huge distance would not end in three
            // frames. Others may already have ended by themselves, so this also covers finishing
            // after the end.
            sub->SkillFinish(false);
            Frames(1);
            EXPECT_EQ(t->State(), skills::TriggerState::End) << text;
        }
    }
    // Keeps the test from passing emptily: the lists must have reached both the building and the
    // failing branch.
    EXPECT_GT(built, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace

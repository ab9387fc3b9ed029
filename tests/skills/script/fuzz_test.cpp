// Random and mutated scripts through the parser and the sub-skill's build: nothing crashes,
// no exception escapes, every rejected statement is reported once, and a build that meets an
// unreadable statement reports it once and finishes the sub-skill. The seed is fixed;
// LAVA_FUZZ_RUNS raises the number of random texts (for sanitizer runs).

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "skills/SkillsFixture.h"
#include "skills/script/TriggerType.h"

namespace {

using skills::ParseSkillTxt;

// The tests below cut and change this text one character at a time, so each character added costs
// four more Check runs.
const char* const kCompilerScript =
    "PlayAnimation(100, 0, , , ,1);\n"
    "PlaySound(100, 0, , , ,1001, 1, 2);\n"
    "PlayStartFx(100, 0, , , , Rune_1001_fly, 0|0|0, 0, 0, 0, 1);\n"
    "PlayFly(103, , , , , 1,12,12, , , );\n"
    "CheckCollider(103, , , , , 1,12|13,0,0.3,0,0);\n"
    "HitTarget(103, , , , , 0,10,1,Rune_1001_hit,8);\n";

// Any positive value is taken, even one below 400. atoi gives 0 for text that does not start with
// a number, and that falls back to the default.
int Runs() {
    if (const char* env = std::getenv("LAVA_FUZZ_RUNS")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return 400;
}

// Rejected statements and a non-blank tail, counted independently of the parser.
size_t ExpectedReports(const std::string& text, const skills::SkillTxt& txt) {
    size_t reports = 0, start = 0, slot = 0;
    // slot advances at every semicolon, so the parser has to keep a name slot for empty statements
    // too; at() throws if one is lacking. For ";;x" the two empty statements count nothing and the
    // tail x counts one.
    for (size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1, ++slot)
        if (semi > start && txt.Names().at(slot).empty()) ++reports;
    // start now lies behind the last semicolon, so a closing newline is not counted as a tail.
    if (text.find_first_not_of(" \t\r\n\v\f", start) != std::string::npos) ++reports;
    return reports;
}

class FuzzTest : public skilltest::SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        // Starts at 1, so the type with value 0 gets no probe.
        for (int v = 1; v < skills::kTriggerTypeCount; ++v)
            UseProbeFor({static_cast<skills::TriggerType>(v)});
        // The same id that Check passes to StartLogic.
        MakeCharacter("900001");
    }

    // Parses the text by itself first, then builds, starts and finishes a sub-skill from it. The
    // log is cleared before each half, so that errors of the first are not counted in the second.
    void Check(const std::string& text) {
        SCOPED_TRACE(::testing::PrintToString(text));
        log->Clear();
        skills::SkillTxt txt;
        ASSERT_NO_THROW(txt = ParseSkillTxt::ParseText("fuzz", text));
        ASSERT_EQ(txt.Names().size(), txt.Params().size());
        EXPECT_EQ(log->Count(engine::LogLevel::Error), ExpectedReports(text, txt));

        log->Clear();
        std::shared_ptr<skills::SubSkill_Fly> sub;
        ASSERT_NO_THROW({
            sub = MakeSubSkill(text, "fuzz-sub");
            sub->SetSkillPerf(std::make_unique<skills::SkillPerfBase>(*sub));
            sub->StartLogic("900001");
            Frames(1);
        });
        size_t buildReports = 0;
        // rfind with position 0 tests for a prefix. Only the build's own reports count here; other
        // lines may be in the log as well.
        for (const auto& line : log->Lines())
            if (line.text.rfind("SubSkillBase.StartLogic", 0) == 0) ++buildReports;
        EXPECT_LE(buildReports, 1u);
        if (buildReports == 1) {
            EXPECT_FALSE(sub->IsRunning());
        }
        // Called whether or not the build succeeded, so finishing must also work on a sub-skill
        // that has already stopped. After one more frame the manager has to be empty, or leftovers
        // would reach the next Check.
        ASSERT_NO_THROW(sub->SkillFinish(false));
        Frames(1);
        EXPECT_EQ(manager->Count(), 0u);
    }
};

TEST_F(FuzzTest, RandomTextsAndGrammarMixesNeverEscape) {
    // The generator's sequence is fixed by the standard, but the distributions are not, so the
    // same seed can give other texts with another standard library.
    std::mt19937 rng(20261226);
    const std::string grammar = "();,|. \n\t-0123456789";
    std::vector<std::string> names;
    for (int v = 0; v < skills::kTriggerTypeCount; ++v)
        names.emplace_back(skills::TriggerTypeName(static_cast<skills::TriggerType>(v)));
    const int runs = Runs();
    for (int run = 0; run < runs; ++run) {
        std::string text;
        const int len = std::uniform_int_distribution<int>(0, 120)(rng);
        const int mode = run % 3;
        // Mode 2 can add several characters at once, so its texts may end up longer than len. A
        // len of 0 checks the empty text.
        while (static_cast<int>(text.size()) < len) {
            if (mode == 0) {
                // Any byte except zero, including those outside ASCII.
                text.push_back(static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)));
            } else if (mode == 1) {
                text.push_back(grammar[std::uniform_int_distribution<size_t>(0, grammar.size() - 1)(rng)]);
            } else {
                // Three in ten picks add a trigger name, two the start of an argument list, and
                // five a single grammar character, so names and brackets often meet in nearly
                // valid order.
                const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
                if (pick < 3)
                    text += names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)];
                else if (pick < 5)
                    text +=
                        "(10" + std::to_string(std::uniform_int_distribution<int>(0, 4)(rng)) + ", 0, , , ,";
                else
                    text.push_back(
                        grammar[std::uniform_int_distribution<size_t>(0, grammar.size() - 1)(rng)]);
            }
        }
        Check(text);
    }
}

TEST_F(FuzzTest, EveryPrefixOfACompilerScript) {
    const std::string script = kCompilerScript;
    // n runs up to and including the size, so both the empty text and the whole script are
    // checked.
    for (size_t n = 0; n <= script.size(); ++n) Check(script.substr(0, n));
}

TEST_F(FuzzTest, EveryOneCharacterMutationOfACompilerScript) {
    const std::string script = kCompilerScript;
    const std::string replacements = "();,| x9";
    for (size_t i = 0; i < script.size(); ++i) {
        Check(script.substr(0, i) + script.substr(i + 1));  // deleted
        // Cycles through the replacements by position, so each place is tried with one character
        // only. Where it equals the original, the replaced text is the unchanged script.
        const char r = replacements[i % replacements.size()];
        std::string changed = script;
        changed[i] = r;
        Check(changed);                                     // replaced
        Check(script.substr(0, i) + r + script.substr(i));  // inserted
    }
}

}  // namespace

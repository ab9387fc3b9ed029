// The skill script grammar, the registry's stores and the rune skill id split.

#include <gtest/gtest.h>

#include "skills/SkillsFixture.h"
#include "skills/script/TriggerType.h"

namespace {

using skills::ParseSkillTxt;
using skills::SkillTxt;

// Needs nothing beyond the common fixture and its log. The registry is reached through Instance(),
// so the tests register under ids of their own and compare counts with the value they started
// from.
class ParseTest : public skilltest::SkillTest {};

TEST(TriggerTypeNames, AllThirtySixStatementsAreKnownByTheirExactName) {
    // Every value has to survive the way to its name and back, while changed spellings of that
    // name must find nothing.
    for (int v = 0; v < skills::kTriggerTypeCount; ++v) {
        const auto type = static_cast<skills::TriggerType>(v);
        const std::string_view name = skills::TriggerTypeName(type);
        ASSERT_FALSE(name.empty()) << v;
        EXPECT_EQ(skills::TriggerTypeFromName(name), type) << name;
        std::string lower(name);
        // std::tolower is undefined for negative values other than EOF, so the character goes
        // through unsigned char first.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_FALSE(skills::TriggerTypeFromName(lower)) << lower;
        // Only the first letter differs: names sharing their end must still be told apart.
        std::string first(name);
        first[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
        EXPECT_FALSE(skills::TriggerTypeFromName(first)) << first;
    }
    EXPECT_EQ(skills::TriggerTypeFromName("BuffFly"), skills::TriggerType::BuffFly);
    // Pins the numeric value, so that inserting a statement ahead of it is noticed.
    EXPECT_EQ(static_cast<int>(skills::TriggerType::BuffFly), 36);
    EXPECT_FALSE(skills::TriggerTypeFromName(""));
    // The lookup does not trim; blanks are taken off by the parser before it asks for a name.
    EXPECT_FALSE(skills::TriggerTypeFromName("BuffFly "));
}

TEST_F(ParseTest, StatementsAreCutIntoTrimmedNamesAndArgumentTexts) {
    // Names and params are parallel: slot i of one belongs to slot i of the other, and a dropped
    // statement still fills both.
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<std::string> params;
    };
    // Arguments reach from the first '(' to the last ')' of a statement, so "(1)), 2" survives
    // inside PlaySound. Inner blanks stay as written and just the ends are trimmed. An empty
    // statement between two ';' is not an error, as the count at the end shows.
    const Case cases[] = {
        // The text after the last ';' is dropped.
        {"PlayAnimation(100, 0, , , ,1);PlaySound(100, 0, , , ,1001, 1, 2)",
         {"PlayAnimation"},
         {"100, 0, , , ,1"}},
        {"PlayAnimation(100, 0, , , ,1)", {}, {}},
        {"", {}, {}},
        // Blanks and line breaks around the name and inside the parentheses' ends go.
        {"\n  PlayAnimation (  100, 0, , , ,1 \t);\n", {"PlayAnimation"}, {"100, 0, , , ,1"}},
        // A ')' inside the arguments does not end them.
        {"PlaySound(100, 0, , , ,(1)), 2);", {"PlaySound"}, {"100, 0, , , ,(1)), 2"}},
        // Two ';' in a row: an empty slot keeps the positions.
        {"PlayAnimation(1);;Aim(2);", {"PlayAnimation", "", "Aim"}, {"1", "", "2"}},
        {"None(100, 0, , , ,);", {"None"}, {"100, 0, , , ,"}},
        {"JumpToBegin();", {"JumpToBegin"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SkillTxt txt = ParseSkillTxt::ParseText("id", c.text);
        EXPECT_EQ(txt.SkillId, "id");
        EXPECT_EQ(txt.Names(), c.names);
        EXPECT_EQ(txt.Params(), c.params);
    }
    // Only the two texts whose last statement lacks its ';' were reported.
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 2u);
}

TEST_F(ParseTest, ARejectedStatementIsReportedAndLeavesItsSlotEmpty) {
    struct Case {
        const char* bad;
        const char* reason;
    };
    // A ')' that stands before the '(' counts as missing. Names are matched with their case, so
    // playanimation is as unknown as Bogus.
    const Case cases[] = {
        {"PlayAnimation 100, 0", "no '('"},
        {"PlayAnimation)100, 0(", "no ')' after its '('"},
        {"PlayAnimation(100, 0", "no ')' after its '('"},
        {" (100, 0)", "no statement name"},
        {"Bogus(100, 0)", "unknown statement"},
        {"playanimation(100, 0)", "unknown statement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        log->Clear();
        // The bad statement sits between two good ones, which shows that parsing goes on after it
        // and that PlaySound keeps slot 2.
        const std::string text = std::string("Aim(1);") + c.bad + ";PlaySound(3);";
        const SkillTxt txt = ParseSkillTxt::ParseText("sub7", text);
        EXPECT_EQ(txt.Names(), (std::vector<std::string>{"Aim", "", "PlaySound"}));
        EXPECT_EQ(txt.Params(), (std::vector<std::string>{"1", "", "3"}));
        // Exactly one line, and it has to name the script, quote the statement and give the
        // reason, so that an author can find the place.
        ASSERT_EQ(log->Count(engine::LogLevel::Error), 1u);
        const std::string& line = log->Lines().back().text;
        EXPECT_NE(line.find("sub7"), std::string::npos) << line;
        EXPECT_NE(line.find(c.bad), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

TEST_F(ParseTest, ATailAfterTheLastSemicolonIsReportedOnlyWhenNotBlank) {
    // Line breaks and blanks after the last ';' are ordinary in script files and must not be
    // reported.
    ParseSkillTxt::ParseText("t", "Aim(1);\r\n \t");
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    // The tail has no ';' and is dropped, but its text is quoted in the error.
    const SkillTxt txt = ParseSkillTxt::ParseText("t", "Aim(1);PlaySound(2)");
    EXPECT_EQ(txt.Names().size(), 1u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "PlaySound(2)"));
}

TEST_F(ParseTest, TheFirstTextStaysWhileTheLatestParseWins) {
    ParseSkillTxt& r = ParseSkillTxt::Instance();
    const std::string id = "registry-first-latest";
    // An unknown id gives an empty text and a null parse result.
    EXPECT_EQ(r.GetConfigStr(id), "");
    EXPECT_EQ(r.GetSkillTxt(id), nullptr);
    r.AddConfigStr(id, "Aim(1);");
    r.Parse(id, "Aim(1);");
    // The two stores treat a second entry differently: the text store keeps the first string,
    // while Parse replaces the earlier result. From here on the stored text and the parsed
    // statements no longer match.
    r.AddConfigStr(id, "PlaySound(2);Aim(3);");
    r.Parse(id, "PlaySound(2);Aim(3);");
    EXPECT_EQ(r.GetConfigStr(id), "Aim(1);");
    ASSERT_NE(r.GetSkillTxt(id), nullptr);
    EXPECT_EQ(r.GetSkillTxt(id)->Names(), (std::vector<std::string>{"PlaySound", "Aim"}));
}

TEST_F(ParseTest, SixteenDigitIdsSplitIntoTheirFourRuneIds) {
    using Split = std::optional<std::array<int, 4>>;
    // Four groups of four digits, 1001, 4001, 5001 and 6001. A group of 0000 becomes 0 and is
    // still a valid split, whereas a letter or a length of 15 gives no result at all.
    EXPECT_EQ(ParseSkillTxt::SplitRuneSkillId("1001400150016001"), (Split{{1001, 4001, 5001, 6001}}));
    EXPECT_EQ(ParseSkillTxt::SplitRuneSkillId("3002400100000000"), (Split{{3002, 4001, 0, 0}}));
    EXPECT_EQ(ParseSkillTxt::SplitRuneSkillId("1001x00150016001"), std::nullopt);
    EXPECT_EQ(ParseSkillTxt::SplitRuneSkillId("100140015001600"), std::nullopt);
}

TEST_F(ParseTest, RegisteredDescriptionsAreReturnedWhateverTheirId) {
    ParseSkillTxt& r = ParseSkillTxt::Instance();
    const auto dt = skilltest::CodeSkill("registered-7", data::RuneSkillType::Ball, 2.0f);
    ASSERT_TRUE(r.AddDefinition("registered-7", dt));
    // A second definition under a taken id is refused, and the first object stays in place.
    EXPECT_FALSE(r.AddDefinition("registered-7",
                                 skilltest::CodeSkill("registered-7", data::RuneSkillType::Ball, 1.0f)));
    // This id could not be split into runes. It works because the registered entry is found first,
    // so no error is logged either.
    EXPECT_EQ(r.AddRuneSkillData("registered-7"), dt);
    EXPECT_EQ(r.GetRuneSkillData("registered-7"), dt);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
}

TEST_F(ParseTest, AnIdThatCannotBeSplitBuildsNothingAndSaysWhich) {
    ParseSkillTxt& r = ParseSkillTxt::Instance();
    // Taken before the failed calls, so that an entry left behind by one of them, even a null one,
    // shows up in the final comparison.
    const size_t before = r.RuneSkillDic.size();
    // An empty id is turned down without an error line, unlike the malformed ones below.
    EXPECT_EQ(r.AddRuneSkillData(""), nullptr);
    EXPECT_EQ(log->Count(engine::LogLevel::Error), 0u);
    // Lengths of 4, 15, 8 and 17 digits, and one id of the right length with a letter in it.
    for (const char* id : {"2001", "100140015001600", "1001x00150016001", "30000001", "10014001500160019"}) {
        SCOPED_TRACE(id);
        log->Clear();
        EXPECT_EQ(r.AddRuneSkillData(id), nullptr);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, std::string("\"") + id + "\""));
        EXPECT_EQ(r.GetRuneSkillData(id), nullptr);
    }
    EXPECT_EQ(r.RuneSkillDic.size(), before);
    // The id has the right shape, 16 digits, and still gives null because the getter looks and
    // does not create.
    EXPECT_EQ(r.GetRuneSkillData("9999400150016001"), nullptr);  // lookups never build
}

TEST_F(ParseTest, AimIndicatorsAreCachedPerSkillUntilTheNextBattleStart) {
    ParseSkillTxt& r = ParseSkillTxt::Instance();
    const auto area = skilltest::CodeSkill("pointer-area", data::RuneSkillType::Area, 1.0f);
    const auto ball = skilltest::CodeSkill("pointer-ball", data::RuneSkillType::Ball, 1.0f);
    // Keeping this pointer holds the first indicator alive, so the new one made after Init cannot
    // get the same address and pass for it by chance.
    const auto a = r.GetPointer(*area);
    EXPECT_NE(dynamic_cast<skills::Pointer_Area*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<skills::Pointer_Fly*>(r.GetPointer(*ball).get()), nullptr);
    EXPECT_EQ(r.GetPointer(*area), a);
    // Read beforehand because the registry may already have been initialised; the check is on the
    // increase.
    const int inits = r.InitCount();
    // Init empties the indicator cache, so the same skill gets a new object afterwards.
    r.Init();
    EXPECT_TRUE(r._isInit);
    EXPECT_EQ(r.InitCount(), inits + 1);
    EXPECT_NE(r.GetPointer(*area), a);
}

}  // namespace

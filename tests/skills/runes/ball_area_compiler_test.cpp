// The number formatter, the compiler front, and the Ball, Area and Appoint compilers: each
// row's definition and the exact cast it compiles to.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/util/ValueParseTool.h"
#include "skills/runes/CompilerFixture.h"
#include "skills/script/ParseSkillTxt.h"

namespace {

using namespace runetest;
using data::AreaPerformanceRune;
using data::AreaRune;
using data::FlyPerformanceRuneData;
using data::FlyRuneData;
using skills::runetext::FloatText;

// ---- numbers

TEST(RuneScriptNumbers, GeneralFormReadBackByTheScriptParser) {
    struct Row {
        float value;
        const char* text;
    };
    // Seven significant digits are kept. 1234567 fits and stays plain, 12345678 has eight digits
    // and becomes 1.234568E+07, and below 0.0001 the exponent form takes over, so 0.00001 is
    // 1E-05.
    const Row rows[] = {
        {0.2f, "0.2"},
        {8.8f, "8.8"},
        {10.0f, "10"},
        {10.5f, "10.5"},
        {1.0f / 3.0f, "0.3333333"},
        {3.0f - 0.3f, "2.7"},
        {99999.0f, "99999"},
        {60.0f, "60"},
        {-1.25f, "-1.25"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.001f, "0.001"},
        {0.0009999f, "0.0009999"},
        {2.7182818f, "2.718282"},  // the seventh digit rounded up
        {9999999.0f, "9999999"},
        {1234567.5f, "1234568"},  // an exact half goes to the even digit
        {1234568.5f, "1234568"},
        {-0.0f, "-0"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FloatText(row.value), row.text);
        // The statement's own reading of the written argument.
        const std::string line = std::string("PlaySound(100, ") + row.text + ", , , ,S, 1, 2);";
        const skills::SkillTxt txt = skills::ParseSkillTxt::ParseText("n", line);
        ASSERT_EQ(txt.Names().size(), 1u);
        const std::vector<std::string> args = core::SplitKeepEmpty(txt.Params()[0], ',');
        ASSERT_GE(args.size(), 2u);
        const float back = core::ValueParseTool::ToFloat(args[1]);
        // Seven digits can lose part of the value, so the number read back is compared with a
        // relative tolerance: 12345678 comes back as 12345680, off by 2 where about 12.3 is
        // allowed. The text itself must then be reproduced exactly.
        EXPECT_NEAR(back, row.value, std::abs(row.value) * 1e-6f) << row.text;
        EXPECT_EQ(FloatText(back), row.text);
    }
    std::string ints;
    // Put writes an enum as its number, here TargetMaxHpPercent as 9, and adds no separators of
    // its own; the commas are passed in as text.
    skills::runetext::Put(ints, 999, ",", skills::DamageType::TargetMaxHpPercent, ",", -3);
    EXPECT_EQ(ints, "999,9,-3");
}

// The formatter has its own path for the usual magnitudes; around every power of ten (where
// the digits after the point change) and over scattered bit patterns it must give what the
// library's seven-digit general form gives.
TEST(RuneScriptNumbers, SameTextAsTheLibraryGeneralForm) {
    auto library = [](float v) {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::general, 7);
        std::string s(buffer, ec == std::errc{} ? end : buffer);
        for (char& c : s)
            if (c == 'e') c = 'E';
        return s;
    };
    std::vector<float> values;
    // The exponents from -5 to 8 take in both switches to exponent form, below 1E-04 and from
    // 1E+07 on. Each power contributes 300 values going up, kept positive, and 300 going towards
    // zero, negated: 14 * 600 = 8400 values.
    for (int e = -5; e <= 8; ++e) {
        const float p = std::pow(10.0f, static_cast<float>(e));
        float up = p, down = p;
        for (int i = 0; i < 300; ++i) {
            values.push_back(up);
            values.push_back(-down);
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, 0.0f);
        }
    }
    uint32_t bits = 12345u;
    for (int i = 0; i < 20000; ++i) {
        bits = bits * 1664525u + 1013904223u;  // a fixed sequence of patterns
        float v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    for (float v : values) ASSERT_EQ(FloatText(v), library(v)) << std::hexfloat << v;
}

// ---- front

class CompilerFront : public CompilerTest {};

TEST_F(CompilerFront, SkillTypeOutsideOneToFourGivesNoCast) {
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    // The records constructor takes the type as given; a type the front does not know.
    for (int type : {0, 5}) {
        skills::RuneSkillData other(
            "X", std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
            static_cast<data::RuneSkillType>(type), data::FunctionType::Damage, skills::DamageType::Fixed, 0,
            0, std::make_shared<FlyRuneData>(), nullptr, MakeFx(), nullptr, 0);
        EXPECT_EQ(Compile(other), nullptr) << type;
    }
    EXPECT_NE(Compile(*dt), nullptr);
}

// ---- Ball

const std::string A = "PlayAnimation(100, 0, , , ,3);\n";
const std::string S = "PlaySound(100, 0.1, , , ,S, 1, 2);\n";
// The statement pieces are filled from the fixture: effect delay 0.1, projectile P, offset 0|1|0
// and scale 1.2 here. Tests that expect another value in one of these places write the changed
// statement out in full.
const std::string ST = "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0, 1.2);\n";
const std::string C = "CheckCollider(103, , , , , 1,12|13,0,0.3,0,0);\n";
const std::string H1 = "HitTarget(103, , , , , 0,10.5,1,H,8.8);\n";
// The flight statement for a path type, with the speed 10 and distance 14 that MakeBall sets on
// the skill. The distance 12 in the action record does not show up here; fragments and chain links
// use it.
std::string Fly(int type) {
    return "PlayFly(103, , , , , " + std::to_string(type) + ",10,14, , , );\n";
}

class BallCompiler : public CompilerTest {};

// The baseline that the other Ball tests vary. In FlyRuneData the second argument is the flight
// path and the last the fan size; in FlyPerformanceRuneData the arguments are the layers, the kind
// of performance, its count, its frequency and the hit count. The id joins the owner p1, the skill
// id B1 and a suffix.
TEST_F(BallCompiler, OneShotLine) {
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S + ST + Fly(1) + C + H1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(BallCompiler, FansOfOneToFive) {
    // The animation and the sound belong to the first projectile alone; the others begin at their
    // start effect, so a wide fan does not play the cast several times over.
    const std::string first = A + S + ST + Fly(1) + C + H1, other = ST + Fly(1) + C + H1;
    // Yaws step by 25 and begin at -25 * (n / 2) in whole-number division, so odd fans are
    // symmetric and even ones lean to the negative side: n = 4 gives -50, -25, 0, 25.
    const std::vector<std::vector<const char*>> yaws = {
        {"0"}, {"-25", "0"}, {"-25", "0", "25"}, {"-50", "-25", "0", "25"}, {"-50", "-25", "0", "25", "50"}};
    for (int n = 1; n <= 5; ++n) {
        auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, n), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
        std::string want;
        for (int k = 0; k < n; ++k)
            want += std::string("SubSkill_Fly p1B1") + (k == 0 ? "_0_0" : "_1_1") +
                    " d=0 y=" + yaws[n - 1][k] + " SkillPerfFlyBase\n" + (k == 0 ? first : other);
        EXPECT_EQ(Step(*dt), want) << n;
    }
}

TEST_F(BallCompiler, MultiShotRepeatsTheFanEveryFifthOfASecond) {
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 2, 3, 1, 1));
    // Repeats start at 0.2 * k, so at 0, 0.2 and 0.4. They play the sound again but not the
    // animation, and share the suffix _0_1.
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S + ST + Fly(1) + C + H1 +
                             "SubSkill_Fly p1B1_0_1 d=0.2 y=0 SkillPerfFlyBase\n" + S + ST + Fly(1) + C + H1 +
                             "SubSkill_Fly p1B1_0_1 d=0.4 y=0 SkillPerfFlyBase\n" + S + ST + Fly(1) + C + H1);
    for (int count : {0, -1}) {
        auto none =
            MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 2, count, 1, 1));
        // A count of zero or below gives an empty cast rather than null: Step itself fails when no
        // cast comes back.
        EXPECT_EQ(Step(*none), "");
    }
    auto noFan = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 0), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    EXPECT_EQ(Step(*noFan), "");
}

TEST_F(BallCompiler, CurveTwinsBesideEachProjectile) {
    auto dt = MakeBall(FlyRuneData(0, 2, 10, 8, 6, 12, 2), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    const std::string twin =
        "PlayStartFx(100, 0.1, , , , P, -0.05|0|0, 0, 0, 0, 1.2);\n"
        "PlayCurve(103, , , , , 2,10,14, , , );\n" +
        C + H1;
    // Each twin directly follows its projectile and is numbered like it. Its yaw is 0 even beside
    // the first projectile, which flies at -25.
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=-25 SkillPerfFlyBase\n" + A + S + ST + Fly(2) + C + H1 +
                             "SubSkill_Fly p1B1_Curve0 d=0 y=0 SkillPerfFlyBase\n" + twin +
                             "SubSkill_Fly p1B1_1_1 d=0 y=0 SkillPerfFlyBase\n" + ST + Fly(2) + C + H1 +
                             "SubSkill_Fly p1B1_Curve1 d=0 y=0 SkillPerfFlyBase\n" + twin);
}

TEST_F(BallCompiler, AroundAndMultipleFlights) {
    auto around = MakeBall(FlyRuneData(0, 5, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    // Path 5 replaces the record's offset 0|1|0 with 3|0|3.
    EXPECT_EQ(Step(*around), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S +
                                 "PlayStartFx(100, 0.1, , , , P, 3|0|3, 0, 0, 0, 1.2);\n" + Fly(5) + C + H1);
    auto multiple = MakeBall(FlyRuneData(0, 4, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    // Path 4 keeps the usual start effect and fills the argument after the distance with 1.
    EXPECT_EQ(Step(*multiple), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S + ST +
                                   "PlayFly(103, , , , , 4,10,14,1, , );\n" + C + H1);
}

TEST_F(BallCompiler, DivisionTreeOfFragmentsWithoutTheOwner) {
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 4, 2, 2, 1));
    // A fragment takes speed 6 and distance 12 from the action record, starts without delay or
    // offset and is scaled to 0.84, which is 0.7 of the ball's 1.2. It keeps the damage, layers
    // and hit count.
    const std::string frag =
        "PlayStartFx(100, 0, , , , P, 0|0|0, 0, 0, 0, 0.84);\n"
        "PlayFly(103, , , , , 1,6,12, , , );\n" +
        C + H1;
    const std::string leaf = ">> SubSkill_Fly B1_0_1 d=0 y=0 SkillPerfFlyDivision\n" + frag;
    // Count 2 and frequency 2 mean two fragments per parent over two levels: 2 mids with 2 leaves
    // each, 6 fragments below the ball.
    const std::string mid = "> SubSkill_Fly B1_0_1 d=0 y=0 SkillPerfFlyDivision\n" + frag + leaf + leaf;
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyDivision\n" + A + S + ST + Fly(1) + C +
                             H1 + mid + mid);
    // Frequency 0 or 1: one level; count 0: no fragment.
    for (int f : {0, 1}) {
        auto one = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 4, 3, f, 1));
        EXPECT_EQ(skills::CountSubSkills(skills::Describe(*Compile(*one)).steps[0]), 4) << f;
    }
    auto none = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 4, 0, 2, 1));
    EXPECT_EQ(skills::CountSubSkills(skills::Describe(*Compile(*none)).steps[0]), 1);
}

TEST_F(BallCompiler, ChainLinksInARowAtChainSpeedOverTheRecordsDistance) {
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 3, 1, 3, 1));
    // A link flies at the action record's speed 8 over its distance 12, unlike the first
    // projectile's 10 and 14, and keeps the full scale 1.2.
    const std::string link =
        "PlayStartFx(100, 0, , , , P, 0|0|0, 0, 0, 0, 1.2);\n"
        "PlayFly(103, , , , , 1,8,12, , , );\n" +
        C + H1;
    // Frequency 3 gives three links, each nested under the one before it, so the depth grows by
    // one per link instead of three followers sharing one parent.
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyChain\n" + A + S + ST + Fly(1) + C + H1 +
                             "> SubSkill_Fly p1B1_0_1 d=0 y=0 SkillPerfFlyChain\n" + link +
                             ">> SubSkill_Fly p1B1_0_1 d=0 y=0 SkillPerfFlyChain\n" + link +
                             ">>> SubSkill_Fly p1B1_0_1 d=0 y=0 SkillPerfFlyChain\n" + link);
    for (int f : {0, 1}) {
        auto one = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 3, 1, f, 1));
        EXPECT_EQ(skills::CountSubSkills(skills::Describe(*Compile(*one)).steps[0]), 2) << f;
    }
}

TEST_F(BallCompiler, DartReturnsAtOneAndAHalfTimesTheSpeed) {
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 5, 1, 1, 1));
    // The return speed 15 is 10 * 1.5. The way back also changes the collider's 0.3 to 999 and the
    // hit count from 1 to 999.
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyDart\n" + A + S + ST + Fly(1) + C + H1 +
                             "> SubSkill_Fly p1B1_0_1 d=0 y=0 SkillPerfFlyDart\n"
                             "PlayStartFx(100, 0, , , , P, 0|0|0, 0, 0, 0, 1.2);\n"
                             "PlayDarkBackFly(103, , , , , 3,15,99999);\n"
                             "CheckCollider(103, , , , , 1,12|13,0,999,0,0);\n"
                             "HitTarget(103, , , , , 0,10.5,999,H,8.8);\n");
}

TEST_F(BallCompiler, TableRowOverridesLayersAndHitCountAndIsForgottenWithoutARow) {
    Load<data::RefRuneSkillDataList>(
        R"([{"Id": 7, "ActionId": 0, "ElementId": 0, "HitCount": 2, "CheckLayer": "12"}])");
    // The row is found by the action and element ids, both 0 here. The record says layers 12|13
    // and hit count 3 while the row says 12 and 2, so the output shows which source won.
    auto dt = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 3));
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S + ST + Fly(1) +
                             "CheckCollider(103, , , , , 1,12,0,0.3,0,0);\n"
                             "HitTarget(103, , , , , 0,10.5,2,H,8.8);\n");
    // No row: the performance record's layers and across count, not the last row's.
    data::RefRuneSkillDataList::Instance().InitLogout();
    EXPECT_EQ(Step(*dt), "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S + ST + Fly(1) + C +
                             "HitTarget(103, , , , , 0,10.5,3,H,8.8);\n");
}

TEST_F(BallCompiler, FlightPathsSixToNineGetACompleteLineAndAnError) {
    for (int type : {6, 7, 8, 9}) {
        log.Clear();
        auto dt =
            MakeBall(FlyRuneData(0, type, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
        EXPECT_EQ(Step(*dt),
                  "SubSkill_Fly p1B1_0_0 d=0 y=0 SkillPerfFlyBase\n" + A + S + ST + Fly(type) + C + H1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "flight path " + std::to_string(type))) << type;
    }
}

TEST_F(BallCompiler, CurveTwinsAreWrittenFreshAtEveryCast) {
    auto dt = MakeBall(FlyRuneData(0, 2, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1));
    // The first compile puts a twin text under p1B1_Curve0. The second yields the same id at speed
    // 20, so a text kept by id would still show the old 10.
    Compile(*dt);
    dt->Speed = 20.0f;
    const skills::CastDescription d = skills::Describe(*Compile(*dt));
    ASSERT_EQ(d.steps[0].size(), 2u);
    EXPECT_EQ(d.steps[0][1].id, "p1B1_Curve0");
    EXPECT_NE(d.steps[0][1].text.find("PlayCurve(103, , , , , 2,20,14, , , );"), std::string::npos);
}

TEST_F(BallCompiler, SplitTreesAndChainsStopAtTheCapWithAnError) {
    // 4 + 16 + 64 + 256 + 1024 fragments would pass the cap; four levels (340) fit.
    auto wide = MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 4, 4, 5, 1));
    // The count includes the ball itself: 1 + 4 + 16 + 64 + 256 = 341. The fifth level is left out
    // whole, not filled up to the cap.
    EXPECT_EQ(skills::CountSubSkills(skills::Describe(*Compile(*wide)).steps[0]), 1 + 340);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill B1 would build more than"));
    log.Clear();
    auto longChain =
        MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 3, 1, 5000, 1));
    // A chain grows by one link at a time, so it reaches the cap exactly, with the first
    // projectile counted in, and the remaining links of the 5000 are dropped.
    EXPECT_EQ(skills::CountSubSkills(skills::Describe(*Compile(*longChain)).steps[0]),
              skills::ParseRuneBase::kMaxSubSkillsPerCast);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill B1 would build more than"));
}

// ---- Area

const std::string AH = "HitTarget(103, , , , , 0,10.5,999,H,8.8);\n";

class AreaCompiler : public CompilerTest {};

TEST_F(AreaCompiler, SelfSectorMultiShotAndTargetCircleDelays) {
    // The arguments of AreaPerformanceRune are the kind of performance, the duration and the
    // count; kind 2 repeats the area.
    auto sector = MakeArea(AreaRune(0, 4, 1, 0.5f, 0, 2), AreaPerformanceRune(2, 0, 3));
    const std::string self =
        "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 0, 0,1.2);\n"
        "CheckCollider(103, , , , , 2,12|13,0,999,0.5,1);\n" +
        AH;
    // Repeats of the self sector lie 0.4 apart, against 0.7 for the target circle below. Area ids
    // carry no owner, so they read B1 and B1_1 although Step passes p1.
    EXPECT_EQ(Step(*sector), "SubSkill_Area B1 d=0 y=0 SkillPerfAreaBase\n" + A + S + self +
                                 "SubSkill_Area B1_1 d=0.4 y=0 SkillPerfAreaBase\n" + self +
                                 "SubSkill_Area B1_1 d=0.8 y=0 SkillPerfAreaBase\n" + self);
    auto circle = MakeArea(AreaRune(0, 1, 2, 0, 0, 2), AreaPerformanceRune(2, 0, 3));
    const skills::CastDescription d = skills::Describe(*Compile(*circle));
    ASSERT_EQ(d.steps[0].size(), 3u);
    EXPECT_EQ(FloatText(d.steps[0][1].delay), "0.7");
    EXPECT_EQ(FloatText(d.steps[0][2].delay), "1.4");
    EXPECT_EQ(d.steps[0][0].text, A + S +
                                      "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0,1.2);\n"
                                      "CheckCollider(103, , , , , 2,12|13,0,999,0,1);\n" +
                                      AH);
    EXPECT_FALSE(d.steps[0][0].channel);
    auto none = MakeArea(AreaRune(0, 1, 2, 0, 0, 2), AreaPerformanceRune(2, 0, 0));
    EXPECT_EQ(Step(*none), "");
}

TEST_F(AreaCompiler, ContinueIsChannelledAndChecksEveryThirdOfASecond) {
    auto dt = MakeArea(AreaRune(0, 1, 1, 0.2f, 0, 2), AreaPerformanceRune(5, 2.5f, 1));
    const skills::CastDescription d = skills::Describe(*Compile(*dt));
    ASSERT_EQ(d.steps[0].size(), 1u);
    EXPECT_TRUE(d.steps[0][0].channel);
    // The duration 2.5 is written into the start effect, and the collider has 0.3 where the areas
    // above have 999. One sub-skill covers the whole duration, with no repeats.
    EXPECT_EQ(Dump(d.steps[0]), "SubSkill_Area B1 d=0 y=0 SkillPerfAreaBase\n" + A + S +
                                    "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 2.5, 0,1.2);\n"
                                    "CheckCollider(103, , , , , 2,12|13,0,0.3,0.2,0);\n" +
                                    AH);
}

TEST_F(AreaCompiler, IceChainLinksUseTheirOwnLayersAndCount) {
    // A Ball compilation with a row leaves its layers and count behind; the links do not take them.
    Load<data::RefRuneSkillDataList>(
        R"([{"Id": 7, "ActionId": 0, "ElementId": 0, "HitCount": 5, "CheckLayer": "12|13|99"}])");
    // This Ball goes through the shared compiler instance and leaves hit count 5 and layers
    // 12|13|99 there, taken from the row. The links expected below would show those values if they
    // read the Ball's state.
    Compile(*MakeBall(FlyRuneData(0, 1, 10, 8, 6, 12, 1), FlyPerformanceRuneData("12|13", 1, 1, 1, 1)));
    auto dt = MakeArea(AreaRune(0, 1, 2, 0, 0, 2), AreaPerformanceRune(3, 0, 2), 2);
    // The links use values of their own: damage 10, thrust 10 and scale 1, not the area's 10.5,
    // 8.8 and 1.2. Their effect names carry the 2001 that goes with element type 2, the last
    // argument of MakeArea above.
    const std::string link =
        "PlayStartFx(100, 0, , , , Rune_2001_Projectile_1, 0|0|0, 0, 0, 0, 1);\n"
        "PlayFly(103, , , , , 1,8,18, , , );\n"
        "CheckCollider(103, , , , , 1,12,0,0.3,0,0);\n"
        "HitTarget(103, , , , , 0,10,1,Rune_2001_Hit,10);\n";
    EXPECT_EQ(Step(*dt), "SubSkill_Area B1 d=0 y=0 SkillPerfAreaChain\n" + A + S +
                             "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0,1.2);\n"
                             "CheckCollider(103, , , , , 2,12|13,0,999,0,1);\n" +
                             AH + "> SubSkill_Fly B1_0_1 d=0 y=0 SkillPerfFlyChain\n" + link +
                             ">> SubSkill_Fly B1_0_1 d=0 y=0 SkillPerfFlyChain\n" + link);
    // The Ball compiler's own values are left as they were.
    EXPECT_EQ(skills::ParseRuneSkill::Instance().Fly->HitCount(), 5);
}

TEST_F(AreaCompiler, DarkDivisionFragmentAndElementFallback) {
    // Kind 4 adds one fragment whose effect names follow element type 5, with a delay of 0.2 and
    // damage 10 instead of the area's 10.5. Its performance name is empty, so its head line in the
    // dump ends after the yaw.
    auto dt = MakeArea(AreaRune(0, 1, 2, 0, 0, 2), AreaPerformanceRune(4, 0, 1), 5);
    EXPECT_EQ(Step(*dt), "SubSkill_Area B1 d=0 y=0 SkillPerfAreaDivision\n" + A + S +
                             "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0,1.2);\n"
                             "CheckCollider(103, , , , , 2,12|13,0,999,0,1);\n" +
                             AH +
                             "> SubSkill_Area B1_0_1 d=0 y=0\n"
                             "PlayStartFx(100, 0.2, , , , Rune_explosion_005, 0|-1|0, 0, 0, 0,1);\n"
                             "CheckCollider(103, , , , , 2,12|13,0,999,0,1);\n"
                             "HitTarget(103, , , , , 0,10,999,Rune_5001_Hit,10);\n");
    // Outside Fire to Dark: Fire's names.
    auto green = MakeArea(AreaRune(0, 1, 2, 0, 0, 2), AreaPerformanceRune(4, 0, 1), 6);
    const std::string text = skills::Describe(*Compile(*green)).steps[0][0].next.at(0).text;
    EXPECT_NE(text.find("Rune_explosion_001"), std::string::npos);
    EXPECT_NE(text.find("Rune_1001_Hit"), std::string::npos);
}

// ---- Appoint

class AppointCompiler : public CompilerTest {};

TEST_F(AppointCompiler, EmptyProjectileStillWritesElevenArguments) {
    // The side 1 passed to MakeFx comes back as the sub-skill's side below. The empty projectile
    // leaves the sixth argument blank; were it dropped, the offset 0|1|0 would slide into the
    // projectile's place.
    auto dt = std::make_shared<skills::RuneSkillData>(
        "B1", std::make_shared<data::ElementRuneData>(0, 1), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Appoint, data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 0.0f,
        std::make_shared<data::AppointAction>(0, 1), nullptr, MakeFx("", 1), nullptr, 0);
    dt->Damage = 10.5f;
    dt->Thrust = 8.8f;
    dt->FxScale = 1.2f;
    const skills::CastDescription d = skills::Describe(*Compile(*dt));
    EXPECT_EQ(Dump(d.steps[0]),
              "SubSkillBase B1_0 d=0 y=0 SkillPerfAppoint\n"
              "PlayStartFx(100, 0.1, , , , , 0|1|0, 1, 1, 0, 1.2);\n"
              "Aim(103, , , , , 1);\n"
              "HitTarget(103, , , , , 0,10.5,1,H,8.8);\n");
    EXPECT_EQ(d.steps[0][0].side, 1);
    const skills::ParseSkillTxt& registry = skills::ParseSkillTxt::Instance();
    // Compiling also puts the text into the shared registry under the sub-skill's id. The three
    // names are PlayStartFx, Aim and HitTarget; this cast has no animation or sound statement even
    // though the effect record names both.
    ASSERT_NE(registry.GetSkillTxt("B1_0"), nullptr);
    EXPECT_EQ(registry.GetSkillTxt("B1_0")->Names().size(), 3u);
}

}  // namespace

// The weapon skill builders of the Special compiler: every builder's cast, each charge level
// of the volleys, splits and sprays, the "_up" twins, and the texts that shared ids must not
// mix up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/RandomTool.h"
#include "skills/runes/CompilerFixture.h"
#include "skills/script/ParseSkillTxt.h"

namespace {

using namespace runetest;

// The pieces below are joined into the text a cast is expected to print, one statement per line.
// The comparison is exact, so every blank, empty argument and closing newline counts.
const std::string A = "PlayAnimation(100, 0, , , ,3);\n";
const std::string S = "PlaySound(100, 0.1, , , ,S, 1, 2);\n";
const std::string ST = "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0, 1.2);\n";
// SN and ST differ only in the second argument, 0 against 0.1. Builders use one or the other, so
// swapping them fails the comparison.
const std::string SN = "PlayStartFx(100, 0, , , , P, 0|1|0, 0, 0, 0, 1.2);\n";
// The nine collider lines are near twins that differ only after the five empty arguments. C1 and
// C2 differ by the leading 10 in the layer list, and C4 and C3 are the same two with a last
// argument of 1 instead of 0. Pick by those fields when adding a row.
const std::string C1 = "CheckCollider(103, , , , , 1, 10|12|13, 0, 999, 0, 0);\n";
const std::string C2 = "CheckCollider(103, , , , , 1, 12|13, 0, 999, 0, 0);\n";
const std::string C3 = "CheckCollider(103, , , , , 1, 12|13, 0, 999, 0, 1);\n";
const std::string C4 = "CheckCollider(103, , , , , 1, 10|12|13, 0, 999, 0, 1);\n";
const std::string C5 = "CheckCollider(103, , , , , 2, 12|13, 0, 0.5, 0, 0);\n";
const std::string C6 = "CheckCollider(103, , , , , 1, 12|13, 0, 0.3, 0, 0);\n";
const std::string C7 = "CheckCollider(103, , , , , 1, 12|13, 0, 1, 0, 0);\n";
const std::string C8 = "CheckCollider(103, , , , , 1, 12, 0, 999, 0, 0);\n";
const std::string C9 = "CheckCollider(103, , , , , 2, 10|12|13|16, 0, 0.3, 0.1, 0);\n";
// H1 and H999 are the same statement but for the eighth argument, 1 or 999. Casts that change
// another argument, such as the blast of ShotAndBlast, spell the line out.
const std::string H1 = "HitTarget(103, , , , ,0,12, 1, H, 8.8);\n";
const std::string H999 = "HitTarget(103, , , , ,0,12, 999, H, 8.8);\n";
// Only the sixth argument varies between casts. The 10 and 6 after it are fixed here, so the shots
// split off by Split8015, which need 10,24, write their own line.
std::string Fly(int t) {
    return "PlayFly(103, , , , , " + std::to_string(t) + ",10,6, , , );\n";
}
// The first argument arrives ready joined because ids come both with and without the caster
// prefix: Head("p1W10 d=0 y=0", "SkillPerfBase") gives "SubSkillBase p1W10 d=0 y=0 SkillPerfBase"
// and a newline.
std::string Head(const std::string& kindIdAim, const std::string& perf) {
    return "SubSkillBase " + kindIdAim + " " + perf + "\n";
}

// A shot followed by the sub-skill it leads to, which the printed form marks with "> ". The shot's
// id is plain W11 while the blast's p1W12 carries the caster. The hit argument changes only the
// shot: the blast keeps 999 and leaves the H slot empty, which is why H999 does not fit there.
std::string ShotAndBlast(const std::string& hit, const std::string& blast) {
    return Head("W11 d=0 y=0", "SkillPerfSpecial_NextSkill") + A + S + ST + Fly(1) + C2 + hit +
           "> SubSkillBase p1W12 d=0 y=0 SkillPerfBase\n"
           "PlayStartFx(100, 0, , , , " +
           blast + ", 0|1|0, 0, 2, 0, 1.2);\n" + C4 + "HitTarget(103, , , , ,0,12, 999, , 8.8);\n";
}

// Each pair is {yaw, delay}, although the header prints the delay first. With {"15", "0.2"} as the
// third shot the header reads "p1W1_3 d=0.2 y=15". Both stay strings, so the expected text does
// not depend on how a float is printed.
std::string Volley8004(const std::vector<std::pair<const char*, const char*>>& shots) {
    std::string out;
    int n = 0;
    for (const auto& [yaw, delay] : shots) {
        ++n;
        // The attack pose is written once per volley, on the first shot, while the sound is
        // repeated for every shot.
        out += Head("p1W1_" + std::to_string(n) + " d=" + delay + " y=" + yaw, "SkillPerfFlyBase") +
               (n == 1 ? A : "") + S + ST + Fly(1) + C1 + H1;
    }
    return out;
}

// Shots come in mirrored pairs, the left one first. The offset is part of the id, so "p1W1" and
// "0.5|0|0" run together as "p1W10.5|0|0", and every pair repeats the same two ids. The tables
// hold four entries, so pairs must not exceed 4.
std::string Volley8007(int pairs) {
    const std::string left = "PlayStartFx(100, 0.1, , , , P, -0.5|0|0, 0, 0, 0, 1.2);\n";
    const std::string right = "PlayStartFx(100, 0.1, , , , P, 0.5|0|0, 0, 0, 0, 1.2);\n";
    const char* yaws[] = {"0", "8", "16", "24"};
    const char* delays[] = {"0", "0.2", "0.4", "0.6"};
    std::string out;
    for (int p = 0; p < pairs; ++p) {
        // The minus sign is left out for the first pair, since its yaw has to print as 0 and not
        // -0. The second pair gives d=0.2 y=-8 here and d=0.2 y=8 for its right shot.
        out += Head(std::string("p1W1-0.5|0|0 d=") + delays[p] + " y=" + (p ? "-" : "") + yaws[p],
                    "SkillPerfFlyBase") +
               (p == 0 ? A : "") + left + Fly(1) + C1 + H1;
        // The sound belongs to the right shot, so a pair is heard once. The left shot has none,
        // and the first left shot opens with the pose instead.
        out += Head(std::string("p1W10.5|0|0 d=") + delays[p] + " y=" + yaws[p], "SkillPerfFlyBase") + S +
               right + Fly(1) + C1 + H1;
    }
    return out;
}

// One shot that divides into n smaller ones. All of the parts share the id p1W1_1 and only the
// first carries the sound, so their texts differ under one id.
std::string Split8015(int n) {
    std::string out =
        Head("p1W1_0 d=0 y=0", "SkillPerfSpecialInverseDivision") + A + S + ST + Fly(1) + C1 + H1;
    // The parts lie 30 degrees apart and centred on the flight direction: n = 3 gives -30, 0, 30
    // and n = 4 gives -45, -15, 15, 45.
    for (int i = 0; i < n; ++i)
        out += "> " + Head("p1W1_1 d=0 y=" + std::to_string(30 * i - 15 * (n - 1)), "SkillPerfFlyBase") +
               (i == 0 ? S : "") +
               "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0, 0.6);\n"
               "PlayFly(103, , , , , 1,10,24, , , );\n" +
               C1 + H1;
    return out;
}

// The yaws are passed as text because some steps are fractions, such as 22.5. The first shot hits
// with H1 but its parts with H999, and only the parts use the given effect, so an "_up" twin
// leaves the first shot unchanged.
std::string Split8016(const std::vector<const char*>& yaws, const std::string& effect) {
    std::string out = Head("p1W1_0 d=0 y=0", "SkillPerfSpecialDivision") + A + S + ST + Fly(1) + C1 + H1;
    // Only the first part carries the sound; the flag drops once that part has been written.
    bool first = true;
    for (const char* yaw : yaws) {
        out += "> " + Head(std::string("p1W1_1 d=0 y=") + yaw, "SkillPerfFlyBase") + (first ? S : "") +
               "PlayStartFx(100, 0.1, , , , " + effect + ", 0|1|0, 0, 0, 0, 0.84);\n" + Fly(1) + C1 + H999;
        first = false;
    }
    return out;
}

// The leading shot ends in the health bar mark instead of a hit, and four rockets follow from it.
// Each rocket's delay goes into its sound and effect statements while its header stays at d=0, so
// a builder that delayed the sub-skill itself would fail here.
std::string Marker(const std::string& rocket, const std::string& explosion) {
    std::string out = Head("p1W1_0 d=0 y=0", "SkillPerfFlyCurveFollow") + A + S + ST + Fly(1) + C1 +
                      "SetUITab(103, , , , , Rune_7001_004_0);\n";
    struct R {
        const char *yaw, *delay, *offset;
        int shot;
    };
    // Rows stand in the order the rockets are written, not the order they start: the delays run 0,
    // 0.6, 0.3, 0.9. The two on the negative side come first, and the sign of the yaw matches the
    // sign of the offset.
    const R rockets[] = {{"-2", "0", "-0.25|0|0", 1},
                         {"-3", "0.6", "-0.5|0|0", 2},
                         {"2", "0.3", "0.25|0|0", 3},
                         {"3", "0.9", "0.5|0|0", 4}};
    for (const R& r : rockets)
        out += "> " + Head("p1W1_0" + std::to_string(r.shot) + " d=0 y=" + r.yaw, "SkillPerfFlyBase") +
               "PlaySound(100, " + r.delay + ", , , ,S, 1, 2);\n" + "PlayStartFx(100, 0.1, , , , " + rocket +
               ", " + r.offset + ", 0, 0, " + r.delay + ", 1.8);\n" +
               "PlayCurveFollow(103, , , , , 6,20,6, , , );\n" + C8 + "HitTarget(103, , , , ,0,12, 1, " +
               explosion + ", 8.8);\n";
    return out;
}

// Four pellets with ids p1W10 to p1W13, counted from 0 unlike the volleys. Each one writes the
// pose but only the first the sound. The tails cover both values of the last argument for 0.5 and
// for 1.5.
std::string Pellets(const std::string& hit) {
    const char* tails[] = {"0.5,1", "0.5,0", "1.5,1", "1.5,0"};
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += Head("p1W1" + std::to_string(i) + " d=0 y=0", "SkillPerfBase") + A + (i == 0 ? S : "") + SN +
               "PlayFly(103, , , , , 9,10,6,220," + tails[i] + ");\n" + C7 + hit;
    return out;
}

// Three blasts in a line at 2, 4 and 6. As with the rockets, the delay sits in the effect
// statement and the header keeps d=0. The pose and the sound are written for the first blast only.
std::string Blasts8008(const std::string& effect) {
    const char* offsets[] = {"0|0|2", "0|0|4", "0|0|6"};
    const char* delays[] = {"0", "0.1", "0.2"};
    std::string out;
    for (int i = 0; i < 3; ++i)
        out += Head("p1W1" + std::to_string(i) + " d=0 y=0", "SkillPerfBase") + (i == 0 ? A + S : "") +
               "PlayStartFx(100, 0.1, , , , " + effect + ", " + offsets[i] + ", 0, 0, " + delays[i] +
               ", 1.2);\n" + C3 + H999;
    return out;
}

// Both sub-skills use the collider line C5, but the trail hits with 2.4 where the fireball has 12,
// so its hit line is spelled out. Only the trail's effect changes between the plain cast and its
// "_up" twin.
std::string FlameTrail(const std::string& trail) {
    return Head("p1W10 d=0 y=0", "SkillPerfFly_NoSub") + A + S + ST + "BuffFly(103, , , , , 10,6);\n" + C5 +
           H999 + "> " + Head("p1W12 d=0 y=0", "SkillPerfSpecial_NextSkill") +
           "PlayStartFx(100, 0.1, , , , " + trail + ", 0|0|0, 0, 2, 0, 1.2);\n" + C5 +
           "HitTarget(103, , , , ,0,2.4, 999, H, 8.8);\n";
}

// One expected cast: the special's number and the complete text it must print, follow-up
// sub-skills included.
struct Row {
    int special;
    std::string cast;
};

class WeaponScripts : public CompilerTest {};

TEST_F(WeaponScripts, EveryBuilderWritesItsCast) {
    // Eight shots in a full circle, from p1W1_1 at yaw 0 to p1W1_8 at yaw 315. They start their
    // effect with PlayStartFx_CustomDir, so ST cannot be reused.
    std::string ring;
    for (int i = 0; i < 8; ++i)
        ring +=
            Head("p1W1_" + std::to_string(i + 1) + " d=0 y=" + std::to_string(45 * i), "SkillPerfFlyBase") +
            (i == 0 ? A : "") + S + "PlayStartFx_CustomDir(100, 0.1, , , , P, 0|1|0, 0, 0, 0, 1.2);\n" +
            Fly(1) + C1 + H1;
    // The outer two of 8010's three strikes end in 0.84, where the middle one uses the plain ST
    // with 1.2.
    const std::string side = "PlayStartFx(100, 0.1, , , , P, 0|1|0, 0, 0, 0, 0.84);\n";
    // Where a skill has charge levels, the last digit of the number is the level, and levels may
    // share a cast: 80071 and 80072 both give two pairs. A twin numbered with 810 differs from its
    // plain row in effect names, except 810022, which changes the hit argument from 1 to 999. The
    // sprays are left out because their yaws are drawn at random; the next test covers them.
    const std::vector<Row> rows = {
        {8001, Head("p1W10 d=0 y=0", "SkillPerfBase") + A + S + SN + C3 + H999},
        {8002, Head("p1W10 d=0 y=0", "SkillPerfBase") + A + S + SN +
                   "GoBackCurveDart(103, 0, , , , 7, -20, 6, 0);\n" + C6 + H999 +
                   Head("p1W11 d=0 y=0", "SkillPerfBase") + A + SN +
                   "GoBackCurveDart(103, 0, , , , 7, 20, 6, 1);\n" + C6 + H999},
        {8003, ShotAndBlast(H1, "NukeExplosionFire")},
        {810003, ShotAndBlast(H1, "NukeExplosionFire_up")},
        {8023, ShotAndBlast(H999, "Waterpolo")},
        {810023, ShotAndBlast(H999, "Waterpolo_up")},
        {80041, Volley8004({{"0", "0"}, {"-15", "0.1"}, {"15", "0.2"}})},
        {80042, Volley8004({{"0", "0"}, {"-15", "0.1"}, {"0", "0.2"}, {"15", "0.3"}})},
        {80043, Volley8004({{"0", "0"}, {"-15", "0.1"}, {"0", "0.2"}, {"15", "0.3"}, {"0", "0.4"}})},
        {80044,
         Volley8004({{"0", "0"}, {"-15", "0.1"}, {"0", "0.2"}, {"15", "0.3"}, {"0", "0.4"}, {"-15", "0.5"}})},
        {80045, Volley8004({{"0", "0"},
                            {"-15", "0.1"},
                            {"0", "0.2"},
                            {"15", "0.3"},
                            {"0", "0.4"},
                            {"-15", "0.5"},
                            {"0", "0.6"}})},
        {8005, ring},
        {8006, Head("p1W10 d=0 y=0", "SkillPerfFlyBase") + A + S + ST + Fly(1) + C1 + H999},
        {8011, Head("p1W10 d=0 y=0", "SkillPerfFlyBase") + A + S + ST + Fly(1) + C2 + H999},
        {80071, Volley8007(2)},
        {80072, Volley8007(2)},
        {80073, Volley8007(3)},
        {80074, Volley8007(3)},
        {80075, Volley8007(4)},
        {8008, Blasts8008("ExplosionFireballPink")},
        {810008, Blasts8008("ExplosionFireballPink_up")},
        {8010, Head("p1W1_1 d=0 y=-45", "SkillPerfBase") + A + S + side + C3 + H999 +
                   Head("p1W1_2 d=0 y=0", "SkillPerfBase") + S + ST + C3 + H999 +
                   Head("p1W1_3 d=0 y=45", "SkillPerfBase") + S + side + C3 + H999},
        {8012, Head("p1W1_1 d=0 y=0", "SkillPerfFlyBase") + A + S + ST + Fly(1) + C1 + H1 +
                   Head("p1W1_2 d=0.3 y=0", "SkillPerfFlyBase") + S + ST + Fly(1) + C1 + H1 +
                   Head("p1W1_3 d=0.6 y=0", "SkillPerfFlyBase") + S + ST + Fly(1) + C1 + H1},
        {8013, Marker("RocketMissilePink", "FireBall_new01_explision")},
        {810013, Marker("RocketMissilePink_up", "FireBall_new01_explision_up")},
        {8014, Head("W10 d=0 y=0", "SkillPerfSpecial_Sprint") + A + S +
                   "PlayStartFx(100, 0.1, , , , P, 0|1|0, 1, 3, 0, 1, 1.2);\n" + C9 +
                   "HitTarget_FireSprint(103, , , , ,0,12, 999, H, 8.8);\n"},
        {80151, Split8015(3)},
        {80152, Split8015(4)},
        {80153, Split8015(5)},
        {80154, Split8015(6)},
        {80155, Split8015(7)},
        {80161, Split8016({"45", "135", "225", "315"}, "NovaMissileSmallBlue")},
        {80162, Split8016({"30", "90", "150", "210", "270", "330"}, "NovaMissileSmallBlue")},
        {80163, Split8016({"22.5", "67.5", "112.5", "157.5", "202.5", "247.5", "292.5", "337.5"},
                          "NovaMissileSmallBlue")},
        {80164, Split8016({"18", "54", "90", "126", "162", "198", "234", "270", "306", "342"},
                          "NovaMissileSmallBlue")},
        {80165, Split8016({"15", "45", "75", "105", "135", "165", "195", "225", "255", "285", "315", "345"},
                          "NovaMissileSmallBlue")},
        {8100161, Split8016({"45", "135", "225", "315"}, "NovaMissileSmallBlue_up")},
        {8100162, Split8016({"30", "90", "150", "210", "270", "330"}, "NovaMissileSmallBlue_up")},
        {8100163, Split8016({"22.5", "67.5", "112.5", "157.5", "202.5", "247.5", "292.5", "337.5"},
                            "NovaMissileSmallBlue_up")},
        {8100164, Split8016({"18", "54", "90", "126", "162", "198", "234", "270", "306", "342"},
                            "NovaMissileSmallBlue_up")},
        {8100165, Split8016({"15", "45", "75", "105", "135", "165", "195", "225", "255", "285", "315", "345"},
                            "NovaMissileSmallBlue_up")},
        {8017, Head("p1W11 d=0 y=0", "SkillPerfSpecial_NextSkill") + A + S + ST + Fly(1) + C5 + H999},
        {8018, Head("p1W11 d=0 y=0", "SkillPerfFlyBase") + A + S + ST + Fly(7) + C5 + H999},
        {8019, FlameTrail("Fireball_new02_2")},
        {810019, FlameTrail("Fireball_new02_2_up")},
        {8020, Head("p1W1_1 d=0 y=0", "SkillPerfFlyBase") + A + S + ST + Fly(8) + C1 + H999 +
                   Head("p1W1_2 d=0 y=0", "SkillPerfFlyBase") + ST + Fly(8) + C1 + H999 +
                   Head("p1W1_3 d=0 y=0", "SkillPerfFlyBase") + ST + Fly(8) + C1 + H999},
        {8022, Pellets(H1)},
        {810022, Pellets(H999)},
    };
    for (const Row& row : rows) {
        // The log is emptied for each row, so an error is reported under the special that raised
        // it and not under those that follow.
        log.Clear();
        EXPECT_EQ(Step(*MakeSpecial(row.special, 1, "W1")), row.cast) << row.special;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << row.special;
    }
}

TEST_F(WeaponScripts, SpraysDrawOneYawPerShotFromTheSeededGenerator) {
    // Level k fires k + 2 shots, from 3 up to 7, which is exactly the length of the delay table
    // below.
    for (int k = 1; k <= 5; ++k) {
        for (bool up : {false, true}) {
            // The numbers run 80211 to 80215 for the plain spray and 8100211 to 8100215 for the
            // twin.
            const int special = (up ? 8100210 : 80210) + k;
            // A first draw after the reset reseeds the generator: both runs then start alike.
            core::RandomTool::ResetSeed();
            core::RandomTool::Range(0, 1);
            std::vector<float> yaws;
            // The expected yaws are drawn first, with the same bounds and in shot order. The match
            // below holds only if the builder draws once per shot and nothing else draws in
            // between, so an extra draw in a builder shifts every later yaw.
            for (int i = 0; i < k + 2; ++i) yaws.push_back(core::RandomTool::Range(-5.0f, 5.0f));
            core::RandomTool::ResetSeed();
            core::RandomTool::Range(0, 1);
            // The cast is read as a description rather than as printed text, so each yaw can be
            // compared as the very float that was drawn.
            const skills::CastDescription d = skills::Describe(*Compile(*MakeSpecial(special, 1, "W1")));
            // This has to stop the test on a mismatch, since the loop below indexes the shots up
            // to k + 2.
            ASSERT_EQ(d.steps[0].size(), static_cast<size_t>(k + 2)) << special;
            const std::string effect = up ? "NovaMissileSmallFire_up" : "NovaMissileSmallFire";
            const char* delays[] = {"0", "0.15", "0.3", "0.45", "0.6", "0.75", "0.9"};
            for (int i = 0; i < k + 2; ++i) {
                const skills::SubSkillDescription& shot = d.steps[0][static_cast<size_t>(i)];
                EXPECT_EQ(shot.id, "p1W1_" + std::to_string(i + 1));
                EXPECT_EQ(shot.yaw, yaws[static_cast<size_t>(i)]);
                EXPECT_GE(shot.yaw, -5.0f);
                EXPECT_LE(shot.yaw, 5.0f);
                // The delay is compared in its printed form, so a sum of float steps need not
                // equal 0.45 to the last bit.
                EXPECT_EQ(skills::runetext::FloatText(shot.delay), delays[i]);
                EXPECT_EQ(shot.text, (i == 0 ? A : "") + S + "PlayStartFx(100, 0.1, , , , " + effect +
                                         ", 0|1|0, 0, 0, 0, 1.2);\n" + Fly(1) + C1 + H1)
                    << special;
            }
        }
    }
}

// ---- texts under shared ids

TEST_F(WeaponScripts, TwoCastersOfASharedIdRunTheirOwnNumbers) {
    // 8014's id carries no caster: the second caster's text is parsed last under it.
    auto first = MakeSpecial(8014, 1, "W1");
    // The durations are what tells the two texts apart: 3 and 5 appear as the second number in ",
    // 1, 3, 0, 1," and ", 1, 5, 0, 1,".
    first->Duration = 3.0f;
    auto second = MakeSpecial(8014, 1, "W1");
    second->Duration = 5.0f;
    // The order matters: the second caster has to compile last, so that its text is the newest
    // under the shared id when the registry is asked at the end.
    std::shared_ptr<skills::SkillMain> a = Compile(*first, "p1");
    std::shared_ptr<skills::SkillMain> b = Compile(*second, "p2");
    const skills::SubSkillBase& subA = *a->SkillFirsts().at(0);
    const skills::SubSkillBase& subB = *b->SkillFirsts().at(0);
    // Without equal ids the rest would prove nothing, because each text would have its own
    // registry entry anyway.
    ASSERT_EQ(subA.SubSkillId(), subB.SubSkillId());
    ASSERT_NE(subA.Txt(), nullptr);
    // Names and parameters run in parallel. Index 2 is the effect, after the pose and the sound.
    EXPECT_EQ(subA.Txt()->Names().at(2), "PlayStartFx");
    EXPECT_NE(subA.Txt()->Params().at(2).find(", 1, 3, 0, 1,"), std::string::npos);
    EXPECT_NE(subB.Txt()->Params().at(2).find(", 1, 5, 0, 1,"), std::string::npos);
    // The registry's latest parse is the second caster's; the first one keeps its own.
    EXPECT_EQ(skills::ParseSkillTxt::Instance().GetSkillTxt("W10"), subB.Txt());
}

TEST_F(WeaponScripts, SharedIdsWithinACastKeepEachTheirLines) {
    // Three pairs give left, right, left and so on, so positions 0 and 2 are both left shots with
    // the id "p1W1-0.5|0|0". Only the first opens with the pose; if the later parse replaced the
    // earlier text, both would open with PlayStartFx.
    std::shared_ptr<skills::SkillMain> paired = Compile(*MakeSpecial(80073, 1, "W1"));
    const skills::SubSkillBase& shot1 = *paired->SkillFirsts().at(0);
    const skills::SubSkillBase& shot3 = *paired->SkillFirsts().at(2);
    ASSERT_EQ(shot1.SubSkillId(), shot3.SubSkillId());
    EXPECT_EQ(shot1.Txt()->Names().front(), "PlayAnimation");
    EXPECT_EQ(shot3.Txt()->Names().front(), "PlayStartFx");

    // The same check one level down: the three parts share p1W1_1, and only the first opens with
    // the sound.
    std::shared_ptr<skills::SkillMain> split = Compile(*MakeSpecial(80151, 1, "W1"));
    const auto& splits = split->SkillFirsts().at(0)->NextSubSkill();
    ASSERT_EQ(splits.size(), 3u);
    EXPECT_EQ(splits[0]->Txt()->Names().front(), "PlaySound");
    EXPECT_EQ(splits[2]->Txt()->Names().front(), "PlayStartFx");

    // Here the texts are spread over three steps of one cast. The middle step has two statements
    // and its neighbours one, so a text that leaked between the middle and either side would
    // change a list of names.
    std::shared_ptr<skills::SkillMain> restore = Compile(*MakeSpecial(2009, 3, "W1"));
    EXPECT_EQ(restore->SkillFirsts().at(0)->Txt()->Names(), std::vector<std::string>{"PlayFxAtAtkPos"});
    EXPECT_EQ(restore->SkillSeconds()->at(0)->Txt()->Names(),
              (std::vector<std::string>{"PlayStartFx", "ReturnToBeforeState"}));
    EXPECT_EQ(restore->SkillThirds()->at(0)->Txt()->Names(), std::vector<std::string>{"PlayFxAtAtkPos"});
}

}  // namespace

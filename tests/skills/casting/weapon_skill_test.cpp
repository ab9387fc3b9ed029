// The 39 weapon skills against the two tables they are written from: every column of the
// registered descriptions and of the rune skill rows, and what charging makes of them.

#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "data/tables/RuneTables.h"
#include "skills/casting/WeaponSkillList.h"
#include "skills/runes/RuneSkillData.h"
#include "skills/script/ParseSkillTxt.h"
#include "support/EngineFixture.h"

namespace {

using skills::RuneSkillData;

// Columns: id | special id | element | special kind | pointer type, small, circle | shots,
// interval | damage argument | cooldown | thrust | start size | charge growth.
const char* kNumbers = R"(
| 30000002 | 8002 | None 0 | 0 | Arrow 1, 6, 6 | 0, 0 | 4 | 0.5 | 6 | 1.4 | Size, Speed, Distance |
| 30000003 | 8003 | None 0 | 0 | Arrow 1, 6, 6 | 0, 0 | 8 | 0.5 | 8 | 0.9 | Size, Speed, Distance |
| 30000004 | 8004 | Green 6 | MutipleShot 6 | MutiArrow_Angle_15 7, 7, 7 | 3, 0.1 | 2 | 0.5 | 6 | 0.6 | Size, Distance, PerfCount |
| 30000005 | 8005 | Ice 2 | 0 | MutiArrow_Angle_45 9, 5, 5 | 8, 0 | 4 | 0.5 | 8 | 0.6 | Size, Speed, Distance |
| 30000006 | 8006 | Dark 5 | 0 | Arrow 1, 6, 13 | 0, 0 | 8 | 0.5 | 8 | 0.8 | Size, Speed, Distance |
| 30000007 | 8007 | Ice 2 | MutipleShot 6 | MutiArrow_Angle_8 8, 6, 6 | 3, 0.1 | 4 | 0.5 | 6 | 0.9 | Size, Speed, Distance, PerfCount |
| 30000008 | 8008 | None 0 | 0 | Arrow 1, 6, 8 | 0, 0.3 | 4 | 0 | 4 | 1.6 | Size, Distance |
| 30000010 | 8010 | None 0 | 0 | MutiArrow_Angle_45 9, 6, 4 | 3, 0 | 6 | 0.5 | 8 | 0.3 | Size |
| 30000011 | 8011 | None 0 | 0 | Direct 5, 6, 6 | 0, 0 | 8 | 0.5 | 8 | 1.4 | Size, Speed, Distance |
| 30000012 | 8012 | Ice 2 | 0 | Arrow 1, 5, 10 | 0, 0 | 4 | 0.5 | 7 | 0.9 | Size, Speed, Distance |
| 30000013 | 8013 | Fire 1 | 0 | Arrow 1, 7, 8 | 0, 0 | 4 | 0.5 | 7 | 0.9 | Size |
| 30000014 | 8014 | None 0 | 0 | Direct 5, 8, 8 (after the pointer change) | 0, 0 | 4 | 5 | 7 | 0.9 | Size |
| 30000015 | 8015 | Ice 2 | 0 | Arrow 1, 6, 2 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, PerfCount |
| 30000016 | 8016 | Ice 2 | 0 | Arrow 1, 6, 8 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, PerfCount |
| 30000017 | 8017 | Fire 1 | 0 | Arrow 1, 6, 8 | 0, 0 | 4 | 0 | 10 | 0.9 | Size, Distance |
| 30000018 | 8018 | Fire 1 | 0 | Arrow 1, 10, 10 | 0, 0 | 4 | 0 | 10 | 0.9 | Size |
| 30000019 | 8019 | Ice 2 | 0 | Arrow 1, 6, 8 | 0, 0 | 4 | 0 | 10 | 0.9 | Size |
| 30000020 | 8020 | Fire 1 | 0 | Arrow 1, 8, 10 | 0, 0 | 4 | 0 | 10 | 0.9 | Size |
| 30000021 | 8021 | Fire 1 | 0 | Arrow 1, 9, 8 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, Speed, Distance, PerfCount |
| 30000022 | 8022 | Fire 1 | 0 | Arrow 1, 6, 12 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, Speed, Distance |
| 30000023 | 8023 | None 0 | 0 | Arrow 1, 6, 8 | 0, 0 | 8 | 0.5 | 8 | 0.9 | Size, Speed, Distance |
| 31000002 | 8002 | None 0 | 0 | Arrow 1, 6, 6 | 0, 0 | 4 | 0.5 | 6 | 1.4 | Size, Speed, Distance |
| 31000003 | 810003 | None 0 | 0 | Arrow 1, 6, 6 | 0, 0 | 8 | 0.5 | 8 | 0.9 | Size, Speed, Distance |
| 31000004 | 8004 | Blue 7 | MutipleShot 6 | MutiArrow_Angle_15 7, 7, 7 | 3, 0.1 | 2 | 0.5 | 6 | 0.6 | Size, Distance, PerfCount |
| 31000006 | 8006 | Dark 5 | 0 | Arrow 1, 6, 13 | 0, 0 | 8 | 0.5 | 8 | 0.8 | Size, Speed, Distance |
| 31000007 | 8007 | Ice 2 | MutipleShot 6 | MutiArrow_Angle_8 8, 6, 6 | 3, 0.1 | 4 | 0.5 | 6 | 0.9 | Size, Speed, Distance, PerfCount |
| 31000008 | 810008 | None 0 | 0 | Arrow 1, 6, 8 | 0, 0.3 | 4 | 0 | 4 | 1.6 | Size, Distance |
| 31000011 | 8011 | None 0 | 0 | Direct 5, 6, 6 | 0, 0 | 8 | 0.5 | 8 | 1.4 | Size, Speed, Distance |
| 31000012 | 8012 | Fire 1 | 0 | Arrow 1, 5, 10 | 0, 0 | 4 | 0.5 | 7 | 0.9 | Size, Speed, Distance |
| 31000013 | 810013 | Fire 1 | 0 | Arrow 1, 7, 8 | 0, 0 | 4 | 0.5 | 7 | 0.9 | Size |
| 31000015 | 8015 | Dark 5 | 0 | Arrow 1, 6, 2 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, PerfCount |
| 31000016 | 810016 | Ice 2 | 0 | Arrow 1, 6, 8 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, PerfCount |
| 31000017 | 8017 | Fire 1 | 0 | Arrow 1, 6, 8 | 0, 0 | 4 | 0 | 10 | 0.9 | Size, Distance |
| 31000018 | 8018 | Ice 2 | 0 | Arrow 1, 10, 10 | 0, 0 | 4 | 0 | 10 | 0.9 | Size |
| 31000019 | 810019 | Fire 1 | 0 | Arrow 1, 6, 8 | 0, 0 | 4 | 0 | 10 | 0.9 | Size |
| 31000020 | 8020 | Dark 5 | 0 | Arrow 1, 8, 10 | 0, 0 | 4 | 0 | 10 | 0.9 | Size |
| 31000021 | 810021 | Dark 5 | 0 | Arrow 1, 9, 8 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, Speed, Distance, PerfCount |
| 31000022 | 810022 | Fire 1 | 0 | Arrow 1, 10, 12 | 0, 0 | 4 | 0 | 7 | 0.9 | Size, Speed, Distance |
| 31000023 | 810023 | None 0 | 0 | Arrow 1, 6, 8 | 0, 0 | 8 | 0.5 | 8 | 0.9 | Size, Speed, Distance |
)";

// Columns: id | cast | projectile | hit | position | cast sound | hit sound | icon.
const char* kEffects = R"(
| 30000002 | empty | "SpinPortalGold" | "ExplosionNovaSmallFire" | 0, 0, 0.7 | "2" | "1004" | "Icon_Weapon_009" |
| 30000003 | empty | "Fireball_new01" | "NukeExplosionFire" | 0, 0, 0.7 | "1" | "1001" | "Icon_Weapon_013" |
| 30000004 | empty | "PluvoMissileSoftGreen" | "ExplosionNovaSmallGreen" | 0, 0, 0.7 | "9" | "1006" | "Icon_Weapon_019" |
| 30000005 | "Rune_2001_Cast" | "Rune_2001_Projectile" | "Rune_2001_Hit" | 0, 0, 0.7 | "30000005" | "hitSound_2" | "Icon_Weapon_018" |
| 30000006 | empty | "ShadowMissile" | "ShadowExplosion" | 0, 0, 0.7 | "10" | "1007" | "Icon_Weapon_020" |
| 30000007 | empty | "FrostMissileBlue" | "FrostExplosionBlue" | 0, 0, 0.7 | "4" | "1002" | "Icon_Weapon_021" |
| 30000008 | empty | "FireballMissilePink2" | "ExplosionFireballPink" | 0, 1, 0 | "6" | "1005" | "Icon_Weapon_024" |
| 30000010 | "Rune_1001_Cast" | "Rune_2020_Projectile" | "Rune_1001_Hit" | 0, 0, 0.7 | "30000010" | "hitSound_1" | "Icon_Weapon_015" |
| 30000011 | "Rune_5001_Cast" | "Rune_2021_Projectile" | "Rune_1001_Hit" | 0, 0, 0.7 | "19" | "1005" | "Icon_Weapon_017" |
| 30000012 | empty | "RocketMissileBlue" | "ExplosionRoundBlue" | 0, 0, 0.7 | "4" | "1002" | "Icon_Weapon_011" |
| 30000013 | empty | "StormMissile" | "ExplosionNovaSmallGreen" | 0, 0, 0.7 | "23" | "1007" | "Icon_Weapon_011" |
| 30000014 | empty | "Rune_7001_Projectile_1" | "Rune_2001_Hit" | 0, 0, 0.7 | "Sprint_1" | "hitSound_1" | "Icon_Weapon_011" |
| 30000015 | empty | "LightningMissilePink" | "ExplosionRoundBlue" | 0, 0, 0.7 | "3" | "1005" | "Icon_Weapon_011" |
| 30000016 | empty | "PowerOrbFrostElemental" | "FrostExplosionBlue" | 0, 0, 0.7 | "4" | "1002" | "Icon_Weapon_011" |
| 30000017 | empty | "Whirlwind" | "FireBall_new01_explision" | 0, 0, -0.4 | "14" | "1008" | "Icon_Weapon_011" |
| 30000018 | empty | "PluvoMissileFire" | "PluvoExplosionPink" | 0, 0, 0.7 | "1" | "1001" | "Icon_Weapon_011" |
| 30000019 | empty | "Fireball_new02" | "FireBall_new01_explision" | 0, 0, 0.7 | "17" | "1001" | "Icon_Weapon_011" |
| 30000020 | empty | "RocketMissilerRed" | "FireBall_new01_explision2" | 0, 0, 0.7 | "18" | "1009" | "Icon_Weapon_011" |
| 30000021 | empty | "NovaMissileSmallFire_1" | "ExplosionNovaSmallGreen_up" | 0, 0, 0.7 | "20" | "1007" | "Icon_Weapon_011" |
| 30000022 | empty | "Pellet_001" | "ExplosionNovaSmallGreen_up" | 0, 0, 0 | "20" | "1007" | "Icon_Weapon_011" |
| 30000023 | empty | "Waterpolo_1" | "Rune_1001_Hit" | 0, 0, 0.7 | "1" | "1001" | "Icon_Weapon_013" |
| 31000002 | empty | "SpinPortalGold_up" | "ExplosionNovaSmallFire_up" | 0, 0, 0.7 | "2" | "1004" | "Icon_Weapon_009" |
| 31000003 | empty | "Fireball_new01_up" | "NukeExplosionFire_up" | 0, 0, 0.7 | "1" | "1001" | "Icon_Weapon_013" |
| 31000004 | empty | "PluvoMissileSoftGreen_up" | "ExplosionNovaSmallGreen_up" | 0, 0, 0.7 | "9" | "1006" | "Icon_Weapon_019" |
| 31000006 | empty | "ShadowMissile_up" | "ExplosionRoundBlue" | 0, 0, 0.7 | "10" | "1007" | "Icon_Weapon_020" |
| 31000007 | empty | "FrostMissileBlue_up" | "FrostExplosionBlue_up" | 0, 0, 0.7 | "4" | "1002" | "Icon_Weapon_021" |
| 31000008 | empty | "FireballMissilePink2_up" | "ExplosionFireballPink_up" | 0, 1, 0 | "6" | "1005" | "Icon_Weapon_024" |
| 31000011 | "Rune_5001_Cast" | "Rune_2021_Projectile_up" | "Rune_4001_hit2" | 0, 0, 0.7 | "19" | "1005" | "Icon_Weapon_017" |
| 31000012 | empty | "RocketMissileBlue_up" | "ExplosionRoundBlue_up" | 0, 0, 0.7 | "4" | "1002" | "Icon_Weapon_011" |
| 31000013 | empty | "StormMissile_up" | "ExplosionNovaSmallGreen_up" | 0, 0, 0.7 | "23" | "1007" | "Icon_Weapon_011" |
| 31000015 | empty | "LightningMissilePink_up" | "ExplosionNovaSmallPink" | 0, 0, 0.7 | "3" | "1005" | "Icon_Weapon_011" |
| 31000016 | empty | "PowerOrbFrostElemental_up" | "FrostExplosionBlue_up" | 0, 0, 0.7 | "4" | "1002" | "Icon_Weapon_011" |
| 31000017 | empty | "Whirlwind_up" | "FireBall_new01_explision_up" | 0, 0, -0.4 | "14" | "1008" | "Icon_Weapon_011" |
| 31000018 | empty | "PluvoMissileFire_up" | "PluvoExplosionPink_up" | 0, 0, 0.7 | "1" | "1001" | "Icon_Weapon_011" |
| 31000019 | empty | "Fireball_new02_up" | "FireBall_new01_explision2" | 0, 0, 0.7 | "17" | "1001" | "Icon_Weapon_011" |
| 31000020 | empty | "RocketMissilerRed_up" | "FireBall_new01_explision_up" | 0, 0, 0.7 | "18" | "1009" | "Icon_Weapon_011" |
| 31000021 | empty | "NovaMissileSmallFire_1_up" | "Rune_5001_Hit_up" | 0, 0, 0.7 | "20" | "1007" | "Icon_Weapon_011" |
| 31000022 | empty | "Pellet_001_up" | "Rune_5001_Hit_up" | 0, 0, 0 | "20" | "1007" | "Icon_Weapon_011" |
| 31000023 | empty | "Waterpolo_1_up" | "ExplosionNovaSmallGreen_up" | 0, 0, 0.7 | "1" | "1001" | "Icon_Weapon_013" |
)";

// Splits a table line at the bars and trims the spaces round each cell. "| 30000002 | 8002 |"
// first gives "", "30000002", "8002". The bar at the end adds no cell, because getline finds
// nothing after it.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::stringstream in(line);
    while (std::getline(in, cell, '|')) {
        size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
        // A blank cell is kept as "" and not dropped, since the test picks columns by index and a
        // missing cell would shift those after it.
        out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    // The leading bar leaves an empty first cell. Removing it makes index 0 the id column in both
    // tables.
    if (!out.empty() && out.front().empty()) out.erase(out.begin());
    return out;
}

// Keeps the lines that hold a bar. The raw literals start with a line break, so their first line
// is empty and must not become a row.
std::vector<std::vector<std::string>> Rows(const char* text) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find('|') != std::string::npos) rows.push_back(Cells(line));
    return rows;
}

// "Arrow 1" -> 1; "0" -> 0.
int LastNumber(const std::string& s) {
    // Takes the text after the last space, or the whole cell when it has none: "MutipleShot 6"
    // gives 6. The cell must be trimmed, as Cells does, because a trailing space would leave stoi
    // an empty string and make it throw.
    return std::stoi(s.substr(s.find_last_of(' ') == std::string::npos ? 0 : s.find_last_of(' ') + 1));
}

// Reads one float from each part between commas, using what follows the last space in that part.
// "MutiArrow_Angle_15 7, 7, 7" gives 7, 7, 7: the 15 belongs to the word and is passed over. In a
// part such as " 0.1" the same step removes the leading space.
std::vector<float> Numbers(const std::string& s) {
    std::vector<float> out;
    std::string part;
    std::stringstream in(s);
    while (std::getline(in, part, ',')) {
        const size_t sp = part.find_last_of(' ');
        out.push_back(std::stof(part.substr(sp == std::string::npos ? 0 : sp + 1)));
    }
    return out;
}

// Turns a cell into the string expected in the record. The bare word empty stands for "", a quoted
// cell loses its first and last character, and other text is returned as it is. The size check
// keeps a lone quote from reaching a substr with a negative length.
std::string Unquote(const std::string& s) {
    if (s == "empty") return "";
    return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
}

class WeaponSkillTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Init is called on a temporary, yet its work outlasts it: the tests read the results from
        // the ParseSkillTxt and RefRuneSkillDataList instances.
        skills::WeaponSkillList().Init();
    }
    // Repeated calls give the same shared record, as the last test shows by comparing pointers. A
    // test that wants to change a skill must therefore work on a copy, as the charging test does.
    static std::shared_ptr<RuneSkillData> Get(const std::string& id) {
        return skills::ParseSkillTxt::Instance().GetRuneSkillData(id);
    }
};

TEST_F(WeaponSkillTest, EveryRecordAndRowMatchesItsTables) {
    // The two tables describe the same skills and are paired by row position, so a skill added to
    // one needs its row at the same place in the other.
    const auto numbers = Rows(kNumbers);
    const auto effects = Rows(kEffects);
    // These stop the test on a mismatch, because the loop runs over the first table's size and
    // uses the same index in the second.
    ASSERT_EQ(numbers.size(), 39u);
    ASSERT_EQ(effects.size(), 39u);
    // The names used in the last column of the numbers table. They are looked up with at, so a
    // misspelt name throws instead of adding a default entry.
    const std::map<std::string, RuneSkillData::SkillLvlUp> lvl = {
        {"Size", RuneSkillData::SkillLvlUp::Size},
        {"Distance", RuneSkillData::SkillLvlUp::Distance},
        {"Speed", RuneSkillData::SkillLvlUp::Speed},
        {"PerfCount", RuneSkillData::SkillLvlUp::PerfCount}};
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto& n = numbers[i];
        const auto& e = effects[i];
        // Guards the pairing: if the ids differ, the remaining checks would compare one skill with
        // another's effects.
        ASSERT_EQ(n[0], e[0]);
        SCOPED_TRACE(n[0]);
        const std::shared_ptr<RuneSkillData> d = Get(n[0]);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->SkillType(), data::RuneSkillType::Special);
        EXPECT_EQ(d->FunctionType(), data::FunctionType::Damage);
        EXPECT_EQ(d->DamageType, skills::DamageType::Fixed);
        // This is the special id before any charging. It need not follow from the skill id:
        // 30000002 and 31000002 both use 8002, while 31000003 has 810003.
        EXPECT_EQ(d->SpecialId(), std::stoi(n[1]));
        // The element data keeps Id 0 even for skills that have an element. The element is told by
        // Type, so "Ice 2" expects Type 2.
        EXPECT_EQ(d->ElementData()->Id, 0);
        EXPECT_EQ(d->ElementData()->Type, LastNumber(n[2]));
        const data::SpecialRuneData* s = d->SpecialAction();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Type, LastNumber(n[3]));
        // The row of 30000014 ends this cell with a note in brackets. Without the cut, the last
        // part would be read from "change)" and stof would throw. In the other rows find returns
        // npos, and substr then takes the whole cell.
        const std::vector<float> pointer = Numbers(n[4].substr(0, n[4].find(" (")));
        EXPECT_EQ(s->PointerType, static_cast<int>(pointer[0]));
        EXPECT_FLOAT_EQ(s->Pointer_SmallSize, pointer[1]);
        EXPECT_FLOAT_EQ(s->Pointer_CircleSize, pointer[2]);
        // The shot count and the interval share one cell: "3, 0.1" expects Mutiple 3 and an
        // interval of 0.1.
        const std::vector<float> shots = Numbers(n[5]);
        EXPECT_EQ(s->Mutiple, static_cast<int>(shots[0]));
        EXPECT_FLOAT_EQ(s->MutipleInterval, shots[1]);
        // The step count and step time are the same for all 39 skills, so they are written here
        // and have no column.
        EXPECT_EQ(s->MaxSkillStep(), 1);
        EXPECT_FLOAT_EQ(s->StepTime, 3.0f);
        // The damage argument does not survive the records constructor.
        EXPECT_FLOAT_EQ(d->Damage, 10.0f);
        // One cooldown column feeds three checks: the current value and the initial value here,
        // and BaseCd in the table row further down.
        EXPECT_FLOAT_EQ(d->CD, std::stof(n[7]));
        EXPECT_FLOAT_EQ(d->InitCD, std::stof(n[7]));
        EXPECT_FLOAT_EQ(d->InitThrust, std::stof(n[8]));
        EXPECT_FLOAT_EQ(d->PointerWidth, std::stof(n[9]));
        // The distance has no column of its own, because it must equal the circle size of the
        // pointer. For 30000006, "Arrow 1, 6, 13" expects a distance of 13.
        EXPECT_FLOAT_EQ(d->Distance, pointer[2]);
        // Vectors compare element by element, so the growth kinds must be in the order of the
        // column and not merely be the same set.
        std::vector<RuneSkillData::SkillLvlUp> expected;
        std::stringstream growth(n[10]);
        // Splitting "Size, Speed" at the comma leaves " Speed", so the leading space is removed
        // before the name is looked up.
        for (std::string g; std::getline(growth, g, ',');)
            expected.push_back(lvl.at(g.substr(g.find_first_not_of(' '))));
        ASSERT_NE(d->SkillLvls(), nullptr);
        EXPECT_EQ(*d->SkillLvls(), expected);
        const data::RuneFxData& fx = *d->RuneFxData();
        EXPECT_EQ(fx.Cast, Unquote(e[1]));
        EXPECT_EQ(fx.Projectile, Unquote(e[2]));
        EXPECT_EQ(fx.Hit, Unquote(e[3]));
        // The record joins the coordinates with bars, but a bar ends a cell in this table, so the
        // table writes commas and they are converted here: "0, 0, 0.7" becomes "0|0|0.7". Each
        // pass removes one match, so the loop ends.
        std::string position = e[4];
        for (size_t p; (p = position.find(", ")) != std::string::npos;) position.replace(p, 2, "|");
        EXPECT_EQ(fx.Position, position);
        EXPECT_EQ(fx.FxSound, Unquote(e[5]));
        EXPECT_EQ(fx.HitSound, Unquote(e[6]));
        // From here to the delay, the values are shared by all the weapon skills and so have no
        // column in the effects table.
        EXPECT_EQ(fx.Animation, "skill2");
        EXPECT_EQ(fx.SkillTarget, 0);
        EXPECT_FLOAT_EQ(fx.FxScale, 1.0f);
        EXPECT_FLOAT_EQ(fx.Delay, 0.0f);
        // Registering a skill must also add a row to the rune skill list. It is found by the text
        // id, and its numeric Id must be the same number.
        const auto row = data::RefRuneSkillDataList::Instance().GetDataByRuneSkillId(n[0]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Id, std::stoi(n[0]));
        EXPECT_EQ(row->Icon, Unquote(e[7]));
        EXPECT_EQ(row->BuffIcon, "");
        EXPECT_FLOAT_EQ(row->BaseCd, std::stof(n[7]));
        // The row holds a whole number while the record keeps the fraction. stoi stops at the
        // decimal point, so a thrust of 0.5 expects 0 here though InitThrust above expects 0.5.
        // The 5 of 30000014 is 5 in both.
        EXPECT_EQ(row->Thrust, std::stoi(n[8]));
        // The start size column is checked twice, as the pointer width of the record and as
        // StartSize of the row.
        EXPECT_FLOAT_EQ(row->StartSize, std::stof(n[9]));
        EXPECT_EQ(row->ActionId, 0);
        // The row names no element even for an ice or fire skill, so code that needs the element
        // has to take it from the record's element data.
        EXPECT_EQ(row->ElementId, 0);
    }
}

TEST_F(WeaponSkillTest, TheSprintWeaponChangesItsPointerAndStartsWithThreeBuffs) {
    const auto d = Get("30000014");
    ASSERT_NE(d, nullptr);
    // These are the values after the pointer change, the same ones the numbers table lists for
    // this skill: type 5 with both sizes 8.
    EXPECT_EQ(d->SpecialAction()->PointerType, 5);
    EXPECT_FLOAT_EQ(d->SpecialAction()->Pointer_SmallSize, 8.0f);
    EXPECT_FLOAT_EQ(d->SpecialAction()->Pointer_CircleSize, 8.0f);
    EXPECT_FLOAT_EQ(d->Duration, 0.8f);
    ASSERT_NE(d->StartBuffList(), nullptr);
    // The size is asserted before indexing, so a shorter list ends the test instead of reading
    // past its end. The checks after it also fix the order of the buffs.
    ASSERT_EQ(d->StartBuffList()->size(), 3u);
    EXPECT_EQ((*d->StartBuffList())[0].effectType, skills::SkillEffectType::Sprint);
    EXPECT_FLOAT_EQ((*d->StartBuffList())[0].effectValue, 12.0f);
    EXPECT_EQ((*d->StartBuffList())[1].effectType, skills::SkillEffectType::Invincible);
    EXPECT_EQ((*d->StartBuffList())[2].effectType, skills::SkillEffectType::RemoveDeBuff);
}

// For a skill that grows by PerfCount, charging appends a level digit to the special id, so 8004
// becomes 80041 to 80045. Even a press of 0 gives level 1, not the plain id.
TEST_F(WeaponSkillTest, ChargingRaisesThePerfCountSpecialIds) {
    struct Case {
        const char* id;
        float press;
        int special;
    };
    // The presses of 2.5, 3.0 and 3.5 give levels 2, 3 and 4, so the steps are not evenly spread
    // from zero. Level 5 is the top: 5.0 and 9.0 both give 80045. The longer id 810016 gains its
    // digit in the same way, and 30000002, which does not grow by PerfCount, keeps 8002 at a press
    // of 5.0.
    const Case cases[] = {
        {"30000004", 0.0f, 80041},   {"30000004", 2.5f, 80042},   {"30000004", 3.0f, 80043},
        {"30000004", 3.5f, 80044},   {"30000004", 5.0f, 80045},   {"30000004", 9.0f, 80045},
        {"31000016", 0.0f, 8100161}, {"31000016", 3.0f, 8100163}, {"31000016", 5.0f, 8100165},
        {"30000002", 5.0f, 8002},
    };
    for (const Case& c : cases) {
        // A new copy for each case keeps one press from building on the id left by the one before.
        // From 80041, another added digit would give a wrong id.
        RuneSkillData copy;
        copy.CopyFrom(*Get(c.id), 0, 0, 0, 0, 0);
        // Only the press differs between the cases. The second argument stays 3.5, so the expected
        // levels hold for that value.
        copy.SetPropertyData(c.press, 3.5f);
        EXPECT_EQ(copy.SpecialId(), c.special) << c.id << " held " << c.press;
    }
    EXPECT_EQ(Get("30000004")->SpecialId(), 8004);  // the registered one never changes
}

TEST_F(WeaponSkillTest, OnlyTheTableIsRegisteredAndASecondInitAddsNothing) {
    // The table goes from 30000008 to 30000010, so this id lies in a gap and must find nothing.
    EXPECT_EQ(Get("30000009"), nullptr);
    // Charging works on a copy of the record, so no separate charged variant may be registered.
    EXPECT_EQ(Get("30000002_charge"), nullptr);
    // SetUp has already run Init once, so this is the row count after a first complete
    // registration.
    const size_t rows = data::RefRuneSkillDataList::Instance().refList.size();
    const auto first = Get("31000023");
    skills::WeaponSkillList().Init();
    // Shared pointers compare by address. This shows that the second Init left the registered
    // record in place and did not swap in an equal one, which would separate it from pointers
    // already held.
    EXPECT_EQ(Get("31000023"), first);
    EXPECT_EQ(data::RefRuneSkillDataList::Instance().refList.size(), rows);
}

}  // namespace

/*
 * Builds rune skill definitions and checks their effect lists, base values, charging and queries.
 * Most tests start from small in-memory tables: the fixture loads them, and Build joins an action
 * and an element into an id that ParseSkillTxt resolves and caches. CodeBuiltSpecial and a few
 * direct constructor calls bypass the id for combinations the tables don't hold. A built
 * definition serves as a shared template, so charging first calls CopyFrom on a fresh object and
 * then SetPropertyData on that copy, and the stored one must stay as it was. Faults are observed
 * through the fixture's log, which is cleared before errors are counted per case.
 */
#include "skills/runes/RuneSkillData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "skills/runes/PointerBase.h"
#include "skills/runes/RuneFixture.h"
#include "skills/script/ParseSkillTxt.h"

using data::ElementType;
using data::SpecialRuneType;
using skills::ParseSkillTxt;
using skills::RuneSkillData;
using skills::SkillEffect;
using skills::SkillEffectType;
using PT = skills::PointerBase::PointerType;
using Lvl = RuneSkillData::SkillLvlUp;

namespace {

// Elements 4001-4005 (Fire to Dark); specials 3001-3006 of types Jump to MutipleShot and
// 3103 (a second Control); a ball 1001 and a self sector area 2001; one rune skill row and
// one effect row per pair, effect scale 1.5 so scaled and unscaled sizes differ.
class RuneSkillDataTest : public runetest::RuneTablesTest {
protected:
    // Composes the tables as JSON text and loads them after the base fixture is ready. The loops
    // write skill and effect rows side by side, so each pair that has a skill row also has an
    // effect row.
    void SetUp() override {
        RuneTablesTest::SetUp();
        std::string elements = "[", specials = "[", skills = "[", fx = "[";
        for (int e = 1; e <= 5; ++e) elements += (e > 1 ? "," : "") + Row("Id", 4000 + e, "Type", e);
        const int specialIds[] = {3001, 3002, 3003, 3004, 3005, 3006, 3103};
        int rowId = 1;
        for (int action : specialIds) {
            // 3001 to 3006 give types 1 to 6 by subtraction. 3103 would give 103, so it is set to
            // type 3, the same as 3003.
            const int type = action == 3103 ? 3 : action - 3000;
            // A size above 1 means a row already follows the opening bracket and a comma is due.
            // MaxSkillStep 3 and StepTime 1 differ on purpose from the 1 and 3 that the built
            // definitions must show, so a value taken from the row would be noticed.
            specials += (specials.size() > 1 ? "," : "") +
                        Row("Id", action, "Type", type, "MaxSkillStep", 3, "StepTime", 1);
            for (int e = 1; e <= 5; ++e) {
                // Type x 1000 + element type, so 3103 with 4002 shares 3002 with the first
                // Control. With Light it gets 310004 instead of 3004.
                const int special = action == 3103 && e == 4 ? 310004 : type * 1000 + e;
                // rowId runs on through the later loop too, which keeps the Ids unique over the
                // whole table.
                skills += (skills.size() > 1 ? "," : "") + Row("Id", rowId++, "ActionId", action, "ElementId",
                                                               4000 + e, "BaseCd", 6, "DamageType", 1,
                                                               "SpecialId", special, "StartSize", 1.5);
                fx += (fx.size() > 1 ? "," : "") + FxRow(4000 + e, "Special", action);
            }
        }
        // The special rows are already in both strings, so a leading comma is right for these rows
        // without a check. They leave BaseCd, DamageType and SpecialId unset.
        for (int e = 1; e <= 5; ++e) {
            skills +=
                "," + Row("Id", rowId++, "ActionId", 1001, "ElementId", 4000 + e, "PerformanceId", 1101);
            skills +=
                "," + Row("Id", rowId++, "ActionId", 2001, "ElementId", 4000 + e, "PerformanceId", 2102);
            fx += "," + FxRow(4000 + e, "Ball", 1001) + "," + FxRow(4000 + e, "Area", 2001);
        }
        // The closing bracket is added only now, when the last row has been written.
        Load<data::RefElementRuneList>(elements + "]");
        Load<data::RefSpecialRuneDataList>(specials + "]");
        Load<data::RefRuneSkillDataList>(skills + "]");
        Load<data::RefRuneFxDataList>(fx + "]");
        // Row 1011 is 1001 + 10, the action row a ball moves to at charge level 1. It has no
        // RuneSkillData row, which IdsThatBuildNothing uses for an action that exists but can't be
        // joined with an element.
        Load<data::RefFlyRuneDataList>(
            R"([{"Id":1001,"Type":1,"Speed":10,"Distance":12,"Count":1},{"Id":1011,"Type":1,"Speed":10,"Distance":12,"Count":2}])");
        Load<data::RefFlyPerformanceRuneList>(
            R"([{"Id":1101,"Type":1,"Count":1,"CheckLayer":"12"},{"Id":1102,"Type":2,"Count":3,"CheckLayer":"12"}])");
        // SmallSize and BigSize differ, so BallAndAreaBaseValues can tell which one becomes the
        // speed and which the distance.
        Load<data::RefAreaRuneList>(R"([{"Id":2001,"actionType":4,"AreaType":1,"SmallSize":2,"BigSize":4}])");
        Load<data::RefAreaPerformanceRuneList>(R"([{"Id":2102,"Type":2,"Count":3}])");
    }

    // A row object from name, value, name, value ...
    template <class... A>
    static std::string Row(A... members) {
        // The arguments alternate, with even positions as quoted names and odd ones as values:
        // Row("Id", 4001, "Type", 1) gives {"Id":4001,"Type":1}. The comma fold runs from left to
        // right, so i stays in step with the argument being written. Values go out as they are, so
        // a text value would have to bring its own quotes, which is why FxRow writes its object by
        // hand.
        std::ostringstream out;
        out << "{";
        int i = 0;
        ((out << (i % 2 == 0 ? (i > 0 ? ",\"" : "\"") : "\":") << members, ++i), ...);
        out << "}";
        return out.str();
    }
    // Element, skill type name and action together tie the row to one pair. The scale of 1.5 is
    // the factor that the size checks look for.
    static std::string FxRow(int element, const char* type, int action) {
        return "{\"Element\":" + std::to_string(element) + ",\"RuneSkillType\":\"" + type +
               "\",\"Action\":" + std::to_string(action) +
               ",\"Projectile\":\"P\",\"Hit\":\"H\",\"Position\":\"0|0|0.7\",\"FxScale\":1.5}";
    }
    // Goes through the parser's cache, so asking again for the same pair gives the same shared
    // object. Gives null when the id doesn't build, so callers assert before using it.
    static std::shared_ptr<RuneSkillData> Build(int action, int element) {
        return ParseSkillTxt::Instance().AddRuneSkillData(runetest::RuneSkillId(action, element));
    }
};

// One configured effect as the table in the code states it.
struct Effect {
    // The defaults are what a plain effect carries, so a case states just the differences:
    // {T::Jump, 0.4f} also expects interval -1, value 0, damage type 0, an empty name and the
    // list's default target.
    SkillEffectType type;
    float time;
    int target = -1;  // -1: the list's default
    float interval = -1.0f;
    float value = 0.0f;
    int damageType = 0;
    const char* name = "";
};

// Compares two lists entry by entry, so the order of the effects counts as well as their content.
void ExpectEffects(const std::vector<SkillEffect>& got, const std::vector<Effect>& want, int defaultTarget,
                   const std::string& where) {
    // Guards the indexing below. A fatal failure leaves only this helper, so the caller carries on
    // with its other checks and cases.
    ASSERT_EQ(got.size(), want.size()) << where;
    for (size_t i = 0; i < want.size(); ++i) {
        const SkillEffect& g = got[i];
        const Effect& w = want[i];
        const std::string at = where + " #" + std::to_string(i);
        EXPECT_EQ(g.effectType, w.type) << at;
        EXPECT_FLOAT_EQ(g.effectTime, w.time) << at;
        // Start lists pass 0 as the default and hit lists pass 1. An entry overrides it by naming
        // a target, as the Jump in the hit list of 3002 with 4003 does with 0.
        EXPECT_EQ(static_cast<int>(g.buffTarget), w.target < 0 ? defaultTarget : w.target) << at;
        EXPECT_FLOAT_EQ(g.effectInterval, w.interval) << at;
        EXPECT_FLOAT_EQ(g.effectValue, w.value) << at;
        EXPECT_EQ(static_cast<int>(g.damageType), w.damageType) << at;
        EXPECT_EQ(g.FxName, w.name) << at;
        // The configured pairs don't vary these three, so they are fixed here instead of being
        // fields of Effect.
        EXPECT_EQ(g.SuperpositionMax, 1) << at;
        EXPECT_FLOAT_EQ(g.buffProbability, 100.0f) << at;
        EXPECT_EQ(g.effectDis, 4) << at;
    }
}

using T = SkillEffectType;

TEST_F(RuneSkillDataTest, EveryConfiguredSpecialPair) {
    // small and circle are the indicator's two sizes. hit leaves out the knock-back that closes
    // the built list, because the loop checks that entry on its own.
    struct Case {
        int action;
        int element;
        PT pointer;
        float small, circle;
        std::vector<Effect> start, hit;
        bool canStop = false;
    };
    // Five actions with five elements, 25 pairs in all. 3006 and 3103 have their own test below.
    const Case cases[] = {
        {3001, 1, PT::Direct, 5, 5, {{T::Jump, 0.4f}, {T::Invincible, 0.4f}, {T::RemoveDeBuff, 0.1f}}, {}},
        {3001, 2, PT::Direct, 2, 5, {{T::Jump, 0.5f}, {T::Invincible, 0.5f}, {T::RemoveDeBuff, 0.1f}}, {}},
        {3001, 3, PT::Direct, 5, 5, {{T::RemoveDeBuff, 0.1f}}, {}},
        {3001, 4, PT::Direct, 2, 5, {{T::Invincible, 2}, {T::HideSkin, 2}, {T::RemoveDeBuff, 0.1f}}, {}},
        {3001,
         5,
         PT::Direct,
         2,
         7,
         {{T::Invincible, 0.6f}, {T::HideSkin, 0.6f}, {T::RemoveDeBuff, 0.1f}},
         {}},
        {3002,
         1,
         PT::Arrow,
         8,
         8,
         {{.type = T::Sprint, .time = 0.5f, .interval = 0.01f, .value = 12},
          {T::Invincible, 0.5f},
          {T::RemoveDeBuff, 0.1f}},
         {}},
        {3002,
         2,
         PT::Direct,
         8,
         8,
         {{.type = T::SprintAndAddSpeedArea, .time = 0.8f, .interval = 0.01f, .value = 12},
          {T::Invincible, 0.8f},
          {T::RemoveDeBuff, 0.1f}},
         {}},
        {3002,
         3,
         PT::Direct,
         8,
         8,
         {{.type = T::Sprint, .time = 0.7f, .interval = 0.01f, .value = 12},
          {T::Invincible, 0.7f},
          {T::RemoveDeBuff, 0.1f}},
         {{.type = T::Shove, .time = 0.2f, .interval = 0.01f, .value = 20, .name = "0"},
          {.type = T::Jump, .time = 0.5f, .target = 0, .name = "0"}}},
        {3002,
         4,
         PT::Direct,
         8,
         8,
         {{.type = T::Sprint, .time = 0.8f, .interval = 0.01f, .value = 12},
          {T::Invincible, 0.8f},
          {T::RemoveDeBuff, 0.1f}},
         {}},
        {3002,
         5,
         PT::Direct,
         8,
         8,
         {{.type = T::Sprint, .time = 0.9f, .interval = 0.01f, .value = 12},
          {T::Invincible, 0.9f},
          {T::RemoveDeBuff, 0.1f}},
         {}},
        {3003,
         1,
         PT::Sector,
         5,
         5,
         {},
         {{.type = T::Haul, .time = 1, .interval = 0.01f, .value = 15},
          {.type = T::Silent, .time = 1, .name = "Passive_Silence_1"}}},
        {3003, 2, PT::Arrow, 12, 12, {}, {{.type = T::ExchangePosition, .time = 1, .value = 15}}},
        {3003,
         3,
         PT::Arrow,
         12,
         12,
         {},
         {{.type = T::HaulToPosition, .time = -1, .target = 0, .interval = 0.02f, .value = 16},
          {.type = T::Invincible, .time = -1, .target = 0},
          {.type = T::RemoveDeBuff, .time = 0.1f, .target = 0}}},
        {3003, 4, PT::Arrow, 8, 8, {}, {{.type = T::Haul, .time = 0.2f, .interval = 0.01f, .value = 2.5f}}},
        {3003,
         5,
         PT::TargetCircle,
         2,
         6,
         {},
         {{.type = T::Haul, .time = 0.2f, .interval = 0.01f, .value = 1.5f}}},
        {3004,
         1,
         PT::SelfCircle,
         0,
         2,
         {{.type = T::DamageReduction, .time = 3, .value = 0.5f}},
         {{.type = T::Shove, .time = 0.3f, .interval = 0.01f, .value = 12}}},
        {3004,
         2,
         PT::SelfCircle,
         0,
         2,
         {{.type = T::Vacuum, .time = 3, .value = 1, .name = "4003"},
          {.type = T::Invincible, .time = 3, .value = 1},
          {.type = T::RecoverHP, .time = 3, .interval = 0.5f, .value = 0.05f, .damageType = 8}},
         {},
         true},
        {3004,
         3,
         PT::SelfCircle,
         0,
         2,
         {{.type = T::DamageReduction, .time = 3, .value = 0.5f, .name = "4005"},
          {.type = T::AddPassive, .time = 3, .value = 300001}},
         {}},
        {3004,
         4,
         PT::SelfCircle,
         0,
         2,
         {{.type = T::Invincible, .time = 4.5f, .value = 1, .name = "4001"}},
         {}},
        {3004,
         5,
         PT::SelfCircle,
         0,
         2,
         {{.type = T::Athanasy, .time = 3, .value = 1, .name = "4002"},
          {.type = T::Honor, .time = 3, .value = 1}},
         {}},
        {3005, 1, PT::SelfCircle, 2, 0, {}, {}},
        {3005, 2, PT::SelfCircle, 2, 0, {}, {{T::Freeze, 2}}},
        {3005,
         3,
         PT::SelfCircle,
         2,
         0,
         {},
         {{.type = T::Shove, .time = 0.3f, .interval = 0.01f, .value = 12}}},
        {3005, 4, PT::SelfCircle, 2, 0, {}, {{.type = T::Imprison, .time = 2.5f, .name = "B_011"}}},
        {3005, 5, PT::SelfCircle, 2, 0, {}, {{.type = T::Silent, .time = 2, .name = "Passive_Silence_1"}}},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.action) + "+" + std::to_string(4000 + c.element);
        const auto dt = Build(c.action, 4000 + c.element);
        ASSERT_TRUE(dt) << where;
        const data::SpecialRuneData* s = dt->SpecialAction();
        ASSERT_TRUE(s) << where;
        // The fixture's rows give no pointer type or sizes, so these values can only come from the
        // configuration in code.
        EXPECT_EQ(s->PointerType, static_cast<int>(c.pointer)) << where;
        EXPECT_FLOAT_EQ(s->Pointer_SmallSize, c.small) << where;
        EXPECT_FLOAT_EQ(s->Pointer_CircleSize, c.circle) << where;
        EXPECT_EQ(s->CanStop, c.canStop) << where;
        // The special record is a copy: one step and step time 3, whatever the row says.
        EXPECT_EQ(s->MaxSkillStep(), 1) << where;
        EXPECT_FLOAT_EQ(dt->StepTime(), 3.0f) << where;
        ExpectEffects(*dt->StartBuffList(), c.start, 0, where + " start");
        // Drops the closing knock-back before comparing. end() - 1 needs a list with at least one
        // entry, which holds because that entry is present even when nothing else is configured.
        std::vector<SkillEffect> hit(dt->BuffList()->begin(), dt->BuffList()->end() - 1);
        ExpectEffects(hit, c.hit, 1, where + " hit");
        // The first start effect sets the duration, not the longest one: 3001 with 4003 starts
        // with RemoveDeBuff and lasts 0.1. Without start effects, as for 3003, it is 0.
        EXPECT_FLOAT_EQ(dt->Duration, c.start.empty() ? 0.0f : c.start.front().time) << where;
        // Base values: the indicator's sizes, the small one scaled unless Direct or Arrow.
        const bool flat = c.pointer == PT::Direct || c.pointer == PT::Arrow;
        // For a special, the distance holds the circle size unscaled and the speed holds the small
        // size. The Sector of 3003 with 4001 scales its 5 to 7.5, while the Arrow of 3002 with
        // 4001 keeps its 8.
        EXPECT_FLOAT_EQ(dt->InitDistance, c.circle) << where;
        EXPECT_FLOAT_EQ(dt->InitSpeed, flat ? c.small : c.small * 1.5f) << where;
        // Before charging, the current values equal the Init values they start from.
        EXPECT_FLOAT_EQ(dt->Distance, dt->InitDistance) << where;
        EXPECT_FLOAT_EQ(dt->Speed, dt->InitSpeed) << where;
        EXPECT_FLOAT_EQ(dt->CD, 6.0f) << where;
        // The fixture's skill rows carry DamageType 1, and this is the kind it must map to.
        EXPECT_EQ(dt->DamageType, skills::DamageType::SelfHpPercent) << where;
        EXPECT_FLOAT_EQ(dt->PointerWidth, 1.5f) << where;
        // The plain rule is enough here because 3103, with its exception for Light, isn't in the
        // table: 3004 with 4002 gives 4 x 1000 + 2 = 4002.
        EXPECT_EQ(dt->SpecialId(), (c.action - 3000) * 1000 + c.element) << where;
        // The knock-back closes the hit list; fresh from the constructor it carries 0.
        const SkillEffect& shove = dt->BuffList()->back();
        EXPECT_EQ(shove.effectType, T::WarlockShove) << where;
        EXPECT_FLOAT_EQ(shove.effectValue, 0.0f) << where;
        EXPECT_EQ(shove.FxName, "HitBack") << where;
        EXPECT_EQ(shove.buffTarget, SkillEffect::BuffTargetType::Beatker) << where;
        // The entry carries "0" and not the id of the skill it belongs to.
        EXPECT_EQ(shove.skillId, "0") << where;
        // The definition already has its thrust of 10 while the entry above still holds 0.
        // SetPropertyData brings the two together, as ChargingLevelsAndAdditions shows.
        EXPECT_FLOAT_EQ(dt->Thrust, 10.0f) << where;
    }
}

// A multiple shot has no configured effects: no start list, a duration of 0 and nothing but the
// knock-back in the hit list. Its step time is still the 3 of the other specials rather than the
// row's 1.
TEST_F(RuneSkillDataTest, MultipleShotAndTheSecondControl) {
    const auto multi = Build(3006, 4001);
    ASSERT_TRUE(multi);
    EXPECT_TRUE(multi->StartBuffList()->empty());
    EXPECT_FLOAT_EQ(multi->Duration, 0.0f);
    EXPECT_FLOAT_EQ(multi->StepTime(), 3.0f);
    EXPECT_EQ(multi->BuffList()->size(), 1u);
    EXPECT_EQ(Build(3103, 4004)->SpecialId(), 310004);
    EXPECT_EQ(Build(3103, 4002)->SpecialId(), 3002);
}

TEST_F(RuneSkillDataTest, HalfDamageForLightWithEitherControl) {
    struct Case {
        int action, element;
        float damage;
    };
    // The usual damage is 10, and Light with action 3003 or 3103 halves it to 5. The other rows
    // vary one side at a time: a Control with another element, and Light with a jump or a ball,
    // all stay at 10.
    const Case cases[] = {{3003, 4004, 5},  {3103, 4004, 5},  {3003, 4001, 10},
                          {3103, 4005, 10}, {3001, 4004, 10}, {1001, 4004, 10}};
    for (const Case& c : cases) {
        const auto dt = Build(c.action, c.element);
        ASSERT_TRUE(dt) << c.action << "+" << c.element;
        EXPECT_FLOAT_EQ(dt->InitDamage, c.damage) << c.action << "+" << c.element;
        EXPECT_FLOAT_EQ(dt->Damage, c.damage) << c.action << "+" << c.element;
    }
}

TEST_F(RuneSkillDataTest, BallAndAreaBaseValues) {
    const auto ball = Build(1001, 4002);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->SkillType(), data::RuneSkillType::Ball);
    // A ball takes distance and speed from its FlyRune row as they are. The effect scale of 1.5 is
    // present but doesn't touch them, unlike the area below.
    EXPECT_FLOAT_EQ(ball->Distance, 12.0f);
    EXPECT_FLOAT_EQ(ball->Speed, 10.0f);
    EXPECT_FLOAT_EQ(ball->FxScale, 1.5f);
    EXPECT_TRUE(ball->FlyPerformance());
    EXPECT_TRUE(ball->StartBuffList()->empty());
    // An area built from its id has its effect record, and its sizes are scaled by it.
    const auto area = Build(2001, 4002);
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->RuneFxData());
    // The distance comes from BigSize, 4 x 1.5 = 6, and the speed from SmallSize, 2 x 1.5 = 3.
    EXPECT_FLOAT_EQ(area->InitDistance, 4.0f * 1.5f);
    EXPECT_FLOAT_EQ(area->InitSpeed, 2.0f * 1.5f);
    EXPECT_TRUE(area->AreaPerformance());
    // The text is compared whole, including the last line break. The second line prints the skill
    // type's name, not an id.
    EXPECT_EQ(area->ToString(),
              "形状符文id = 4002\n类型符文id = Area\n行为符文id = 2001\n表现符文id = 2102\n");
}

// An id that builds nothing gives null, one engine error naming the id and the row, and
// leaves nothing in the cache.
TEST_F(RuneSkillDataTest, IdsThatBuildNothing) {
    // reason is a fragment the error message has to contain, so each case proves which check
    // refused the id and not merely that one did.
    struct Case {
        const char* id;
        const char* reason;
    };
    // The cases follow the checks inwards: length, four-digit fields, action range, then the rows.
    // The leading plus sign is there because common number parsers would accept "+002". 1011 with
    // 4001 passes its action and element lookups and fails just on the joined skill row. The last
    // two have a good pair and an unknown buff or property rune.
    const Case cases[] = {
        {"300240010000000", "sixteen digits"},
        {"30024001000000000", "sixteen digits"},
        {"3002400100a00000", "field 3"},
        {"+002400100000000", "field 1"},
        {"4002400100000000", "outside 1000 to 3999"},
        {"0999400100000000", "outside 1000 to 3999"},
        {"3009400100000000", "\"SpecialRuneData\" row 3009"},
        {"3002409900000000", "\"ElementRune\" row 4099"},
        {"1001400900000000", "\"ElementRune\" row 4009"},
        {"2002400100000000", "\"AreaRune\" row 2002"},
        {"1011400100000000", "\"RuneSkillData\" row for action 1011 and element 4001"},
        {"3002400150010000", "buff rune 5001"},
        {"3002400100006001", "property rune 6001"},
    };
    for (const Case& c : cases) {
        // Without this the count of exactly one error would include the cases before.
        log.Clear();
        EXPECT_EQ(ParseSkillTxt::Instance().AddRuneSkillData(c.id), nullptr) << c.id;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.id;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.id)) << c.id;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.reason)) << c.id;
    }
    // A refused id must not stay behind as a null entry, or a later request could find it instead
    // of trying again.
    EXPECT_TRUE(ParseSkillTxt::Instance().RuneSkillDic.empty());
    EXPECT_EQ(ParseSkillTxt::Instance().AddRuneSkillData(""), nullptr);
    // Buff and property runes that exist are accepted (and take no part in the definition).
    Load<data::RefBuffRuneDataList>(R"([{"Id":5001}])");
    // Runes 5001 and 6001 were refused above, so it is these two loads that make the same ids
    // acceptable.
    Load<data::RefRuneList>(R"([{"itemId":6001,"runeType":4}])");
    EXPECT_TRUE(ParseSkillTxt::Instance().AddRuneSkillData("3002400150016001"));
    // Starts the sharing checks from an empty cache.
    ParseSkillTxt::Instance().RuneSkillDic.clear();
    // A good id is built once and shared.
    const auto a = ParseSkillTxt::Instance().AddRuneSkillData("3002400100000000");
    // Comparing shared pointers compares addresses, so this proves one object and not two equal
    // ones. GetRuneSkillData merely looks in the cache: 3001 with 4001 could be built, but nobody
    // has asked for it, so the last check expects null.
    EXPECT_EQ(ParseSkillTxt::Instance().AddRuneSkillData("3002400100000000"), a);
    EXPECT_EQ(ParseSkillTxt::Instance().GetRuneSkillData("3002400100000000"), a);
    EXPECT_EQ(ParseSkillTxt::Instance().GetRuneSkillData("3001400100000000"), nullptr);
}

// Makes a definition straight from records, without tables or the cache. The caller's special
// record is used itself and not copied, so a test can change it and have the lists read again. The
// performance record is null, as specials have none.
std::shared_ptr<RuneSkillData> CodeBuiltSpecial(std::shared_ptr<data::SpecialRuneData> special, int specialId,
                                                float fxScale = 1.0f) {
    auto fx = std::make_shared<data::RuneFxData>("", "P", "H", 0, 0, "skill2", "0|0|0.7", 0, fxScale);
    return std::make_shared<RuneSkillData>(
        "30000004", std::make_shared<data::ElementRuneData>(0, 0), std::make_shared<data::BuffRuneData>(),
        data::RuneSkillType::Special, data::FunctionType::Damage, skills::DamageType::Fixed, 4.0f, 0.8f,
        special, nullptr, fx, std::make_shared<data::PropertyRuneData>(), specialId);
}

TEST_F(RuneSkillDataTest, BuffListItemsAndTheirFaults) {
    auto special = std::make_shared<data::SpecialRuneData>(0, 1, 0.0f, 5, 5.0f, 8.0f);
    // The empty middle type item is no effect; the other two are.
    special->SetStartBuff("0|0|1", "14||5", "0.4|9|2", "-1|-1|-1", "0|0|3", "0|0|7.5", "a||c", "1|1|2");
    auto dt = CodeBuiltSpecial(special, 1001);
    ASSERT_EQ(dt->StartBuffList()->size(), 2u);
    EXPECT_EQ((*dt->StartBuffList())[0].effectType, T::Jump);
    EXPECT_EQ((*dt->StartBuffList())[1].effectType, T::Invincible);
    EXPECT_FLOAT_EQ((*dt->StartBuffList())[1].effectTime, 2.0f);
    EXPECT_FLOAT_EQ((*dt->StartBuffList())[1].effectValue, 7.5f);
    EXPECT_EQ((*dt->StartBuffList())[1].FxName, "c");
    EXPECT_EQ((*dt->StartBuffList())[1].SuperpositionMax, 2);
    EXPECT_EQ((*dt->StartBuffList())[1].buffTarget, SkillEffect::BuffTargetType::Beatker);
    EXPECT_EQ((*dt->StartBuffList())[1].skillId, "30000004");
    // This is the time of the first effect kept, not the longer 2 of the second.
    EXPECT_FLOAT_EQ(dt->Duration, 0.4f);
    // A blank type is a legal way to leave a position out, so it isn't reported.
    EXPECT_TRUE(log.Lines().empty());

    // A string shorter than the type string, or an item that does not read: that effect
    // alone is skipped and reported.
    struct Case {
        const char* time;
        const char* value;
        const char* type;
        size_t kept;
    };
    // Each case starts from three effects, and kept is how many survive. "0.5." shows that a value
    // must be readable to its end. In the last case time and value have one item each, so the
    // second and third effects both go.
    const Case cases[] = {
        {"1|2", "0|0|0", "5|14|19", 2},    // no time for the third
        {"1|x|3", "0|0|0", "5|14|19", 2},  // an unreadable time
        {"1|2|3", "0|0|0", "5|99|19", 2},  // no such kind
        {"1|2|3", "0|0|0.5.", "5|14|19", 2}, {"1", "0", "5|14|19", 1},
    };
    for (const Case& c : cases) {
        log.Clear();
        // The same record and definition serve all cases. GetStartBuffList reads the strings anew
        // and replaces the list; if it appended, the sizes would grow from case to case.
        special->SetStartBuff("0|0|0", c.type, c.time, "-1|-1|-1", "0|0|0", c.value, "||", "1|1|1");
        dt->GetStartBuffList();
        EXPECT_EQ(dt->StartBuffList()->size(), c.kept) << c.type << " " << c.time << " " << c.value;
        // One error for each dropped effect: with one of three kept, two are expected.
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u - c.kept) << c.type << " " << c.time;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "start effect")) << c.type;
    }

    // A function skill with buff rune data puts the function list on at the start.
    auto buff = std::make_shared<data::BuffRuneData>();
    // The two lists use different types, 32 and 3, so the checks can tell which one was taken.
    // Type 32 must come out as SpeedUp, with the probability of 50 from the first argument.
    buff->SetFunctionBuff("50", "0", "32", "3", "-1", "0", "0.2", "", "1");
    buff->SetDamageBuff("100", "1", "3", "3", "1", "0", "2", "", "1");
    auto fx = std::make_shared<data::RuneFxData>("", "P", "H", 0, 0, "skill1", "0|0|0", 0, 1.0f);
    auto fn = std::make_shared<RuneSkillData>(
        "600001", std::make_shared<data::ElementRuneData>(0, 0), buff, data::RuneSkillType::Ball,
        data::FunctionType::Function, skills::DamageType::Fixed, 0.0f, 3.0f,
        std::make_shared<data::FlyRuneData>(1, 1, 8.0f, 0.0f, 0.0f, 10.0f, 1),
        std::make_shared<data::FlyPerformanceRuneData>("12", 1, 1, 0, 1), fx, nullptr, 0);
    ASSERT_EQ(fn->StartBuffList()->size(), 1u);
    EXPECT_EQ((*fn->StartBuffList())[0].effectType, T::SpeedUp);
    EXPECT_FLOAT_EQ((*fn->StartBuffList())[0].buffProbability, 50.0f);
    // The one entry left is the closing knock-back.
    EXPECT_EQ(fn->BuffList()->size(), 1u);  // the damage list never becomes effects
}

// Charging over press times 0 to 7, with the ties of the nearest-integer rule.
TEST_F(RuneSkillDataTest, ChargingLevelsAndAdditions) {
    struct Case {
        float press;
        int level;
    };
    // The levels come out as follows: cap the press at 5, round to the nearest integer with ties
    // going to the even one, subtract 1 and stop at 0. So 1.5 rounds to 2 and gives level 1, 2.5
    // also rounds to 2 and gives level 1, 3.5 rounds to 4 and gives level 3. 1.49 and 2.51 sit
    // just beside a tie, and 6 and 7 check the cap.
    const Case cases[] = {{0, 0},    {0.5f, 0},  {1, 0}, {1.49f, 0}, {1.5f, 1}, {2, 1},
                          {2.5f, 1}, {2.51f, 2}, {3, 2}, {3.49f, 2}, {3.5f, 3}, {4, 3},
                          {4.5f, 3}, {4.51f, 4}, {5, 4}, {6, 4},     {7, 4}};
    auto stored =
        CodeBuiltSpecial(std::make_shared<data::SpecialRuneData>(0, 6, 4.0f, 1, 6.0f, 8.0f), 8004, 1.0f);
    // Size, Distance and Speed let the matching additions grow; PerfCount lets the special id
    // change with the level.
    stored->SetSkillLvls({Lvl::Size, Lvl::Distance, Lvl::Speed, Lvl::PerfCount});
    for (const Case& c : cases) {
        RuneSkillData dt;
        // Each press gets a fresh copy with no caster bonuses, so the additions of one case can't
        // pile onto the next.
        dt.CopyFrom(*stored, 0, 0, 0, 0, 0);
        dt.SetPropertyData(c.press, 0.1f);
        // The additions use the capped time itself, not the rounded level, so they grow smoothly
        // between levels.
        const float t = std::min(c.press, 5.0f);
        ASSERT_TRUE(dt.PropertyData());
        // The level, counted from 1, is appended to 8004 as a digit: level 0 gives 80041 and level
        // 4 gives 80045.
        EXPECT_EQ(dt.SpecialId(), 80041 + c.level) << c.press;
        // The second argument of SetPropertyData, 0.1, scales the additions to damage, distance
        // and speed but not those to thrust and scale. For a press of 2.5 that is damage +2.5,
        // distance +2 and speed +1.5, against thrust +5 and scale +1.25.
        EXPECT_FLOAT_EQ(dt.PropertyData()->AddDamage, t * 10.0f * 0.1f) << c.press;
        EXPECT_FLOAT_EQ(dt.PropertyData()->AddThrust, 2.0f * t) << c.press;
        EXPECT_FLOAT_EQ(dt.PropertyData()->AddScale, 0.5f * t) << c.press;  // customMaxScale changes nothing
        EXPECT_FLOAT_EQ(dt.PropertyData()->AddDistance, t * 8.0f * 0.1f) << c.press;
        EXPECT_FLOAT_EQ(dt.PropertyData()->AddSpeed, t * 6.0f * 0.1f) << c.press;
        EXPECT_FLOAT_EQ(dt.Damage, 10.0f + t) << c.press;
        EXPECT_FLOAT_EQ(dt.Thrust, 10.0f + 2.0f * t) << c.press;
        EXPECT_FLOAT_EQ(dt.FxScale, 1.0f + 0.5f * t) << c.press;
        EXPECT_FLOAT_EQ(dt.Distance, 8.0f + t * 0.8f) << c.press;
        EXPECT_FLOAT_EQ(dt.Speed, 6.0f + t * 0.6f) << c.press;  // Arrow: not scaled
        // The knock-back entry now carries the final thrust, still last.
        EXPECT_FLOAT_EQ(dt.BuffList()->back().effectValue, dt.Thrust) << c.press;
        // Being last matters as much as the value, since readers of the list find the knock-back
        // with back().
        EXPECT_EQ(dt.BuffList()->back().effectType, T::WarlockShove) << c.press;
    }
    // The stored definition is untouched by its charged copies.
    EXPECT_EQ(stored->SpecialId(), 8004);
    EXPECT_FALSE(stored->PropertyData()->AddDamage != 0.0f);
    // CopyFrom shares the hit list by pointer, so SetPropertyData has to write the thrust into a
    // list of the copy's own. Writing through the shared one would change this 0 and reach each
    // later cast.
    EXPECT_FLOAT_EQ(stored->BuffList()->back().effectValue, 0.0f);
}

TEST_F(RuneSkillDataTest, ChargeRulesBySpecialIdLength) {
    struct Case {
        int specialId;
        Lvl kind;
        float press;
        int expected;
    };
    // Four digits take level + 1 as a fifth: 8004 at press 3 is level 2 and gives 80043. Six
    // digits with PerfCount take it as a seventh, so 810016 gives 8100165. Six digits with
    // ActionCount lose their last two first: 810021 becomes 8100, then 81004 at level 3. Seven
    // digits and the single digit 1 stay as they are, and so does 8004 when only a size kind is
    // set.
    const Case cases[] = {
        {8004, Lvl::PerfCount, 3, 80043},
        {8004, Lvl::ActionCount, 0, 80041},
        {810016, Lvl::PerfCount, 5, 8100165},
        {810021, Lvl::ActionCount, 0, 81001},
        {810021, Lvl::ActionCount, 4, 81004},
        {8100165, Lvl::PerfCount, 5, 8100165},
        {8100165, Lvl::ActionCount, 5, 8100165},
        {1, Lvl::PerfCount, 5, 1},
        {8004, Lvl::Size, 5, 8004},
        {8004, Lvl::Size2, 5, 8004},
    };
    for (const Case& c : cases) {
        auto stored =
            CodeBuiltSpecial(std::make_shared<data::SpecialRuneData>(0, 0, 4.0f, 1, 6.0f, 8.0f), c.specialId);
        // One kind at a time, so the change of id can be put down to that kind.
        stored->SetSkillLvls({c.kind});
        RuneSkillData dt;
        dt.CopyFrom(*stored, 0, 0, 0, 0, 0);
        dt.SetPropertyData(c.press, 1.0f);
        EXPECT_EQ(dt.SpecialId(), c.expected)
            << c.specialId << " " << static_cast<int>(c.kind) << " " << c.press;
    }

    // A ball without a special id picks its performance and action rows by level.
    auto ball = std::make_shared<RuneSkillData>(
        "ball", std::make_shared<data::ElementRuneData>(0, 0), nullptr, data::RuneSkillType::Ball,
        data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 1.0f,
        data::RefFlyRuneDataList::Instance().GetDataByID(1001),
        data::RefFlyPerformanceRuneList::Instance().GetDataByID(1101),
        std::make_shared<data::RuneFxData>("", "P", "H", 0, 0, "skill1", "0|0|0", 0, 1.0f), nullptr, 0);
    // The kinds haven't been set yet, and the query must answer false in that state too.
    EXPECT_FALSE(ball->HasLevelUp(Lvl::PerfCount));  // no kinds at all
    ball->SetSkillLvls({Lvl::PerfCount, Lvl::ActionCount});
    EXPECT_TRUE(ball->HasLevelUp(Lvl::PerfCount));
    EXPECT_FALSE(ball->HasLevelUp(Lvl::Size));
    // The performance id is read from the stored definition (0 here), so level 0 keeps row 0+0.
    RuneSkillData dt;
    dt.CopyFrom(*ball, 0, 0, 0, 0, 0);
    log.Clear();
    dt.SetPropertyData(1, 1.0f);
    // A press of 1 is level 0. With ActionCount set the action row is looked up again, and 1001 +
    // 0 finds the same row.
    EXPECT_EQ(dt.ActionData()->Id, 1001);  // row 1001 + 10 x 0
    RuneSkillData charged;
    charged.CopyFrom(*ball, 0, 0, 0, 0, 0);
    charged.SetPropertyData(2, 1.0f);
    // A press of 2 is level 1, which leads to the row with Count 2 that the fixture loads for this
    // purpose.
    EXPECT_EQ(charged.ActionData()->Id, 1011);  // row 1001 + 10 x 1
    // The copy exchanged its own pointer to the action record; the stored ball still has the old
    // one.
    EXPECT_EQ(ball->ActionData()->Id, 1001);
}

TEST_F(RuneSkillDataTest, CopyFromAppliesTheCasterBonusesAndShares) {
    auto stored = CodeBuiltSpecial(std::make_shared<data::SpecialRuneData>(0, 0, 4.0f, 1, 6.0f, 8.0f), 8004);
    // Thrust and pointer width get values of their own, so the checks can tell a copied field from
    // one left at its default.
    stored->InitThrust = 6.0f;
    stored->PointerWidth = 2.0f;
    stored->SetSkillLvls({Lvl::Size});
    RuneSkillData same;
    same.CopyFrom(*stored, 0, 0, 0, 0, 0);
    // With bonuses of zero the Init values must come through unchanged.
    EXPECT_FLOAT_EQ(same.InitDamage, stored->InitDamage);
    EXPECT_FLOAT_EQ(same.InitFxScale, stored->InitFxScale);
    EXPECT_FLOAT_EQ(same.InitDistance, stored->InitDistance);
    EXPECT_FLOAT_EQ(same.InitSpeed, stored->InitSpeed);
    EXPECT_FLOAT_EQ(same.InitThrust, 6.0f);
    EXPECT_FLOAT_EQ(same.Thrust, 0.0f);        // not copied
    EXPECT_FLOAT_EQ(same.PointerWidth, 0.0f);  // not copied
    // These compare addresses: the copy shares the action record, both effect lists and the level
    // kinds with its source. A change made through one holder would be seen by the others, so code
    // that alters them has to replace them first.
    EXPECT_EQ(same.ActionData(), stored->ActionData());
    EXPECT_EQ(same.StartBuffList(), stored->StartBuffList());
    EXPECT_EQ(same.BuffList(), stored->BuffList());
    EXPECT_EQ(same.SkillLvls(), stored->SkillLvls());
    EXPECT_EQ(same.SkillId(), "30000004");

    RuneSkillData bonus;
    // A bonus is a fraction of the base that is added to it. The 0.25 lifts distance from 8 to 10
    // and the 1.0 lifts damage from 10 to 20. The three halves take thrust from 6 to 9, scale from
    // 1 to 1.5 and speed from 6 to 9.
    bonus.CopyFrom(*stored, 0.5f, 0.25f, 0.5f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(bonus.InitThrust, 9.0f);
    EXPECT_FLOAT_EQ(bonus.InitDamage, 20.0f);
    EXPECT_FLOAT_EQ(bonus.InitFxScale, 1.5f);
    EXPECT_FLOAT_EQ(bonus.InitDistance, 10.0f);
    EXPECT_FLOAT_EQ(bonus.InitSpeed, 9.0f);
}

TEST_F(RuneSkillDataTest, Queries) {
    using S = SpecialRuneType;
    // Each special gets the same shot count, interval and 2.5 second start effect, whatever its
    // type. A query that answers differently must therefore do so because of type, pointer or
    // CanStop.
    auto special = [](S type, int pointer, bool canStop) {
        auto s =
            std::make_shared<data::SpecialRuneData>(0, static_cast<int>(type), 2.0f, pointer, 2.0f, 4.0f);
        s->CanStop = canStop;
        s->Mutiple = 3;
        s->MutipleInterval = 0.2f;
        s->SetStartBuff("0", "5", "2.5", "-1", "0", "0", "", "1");
        return CodeBuiltSpecial(s, 1);
    };
    // Shape, place and performance type are the free choices. The 3.0f given to the performance
    // record is what the channels report as their duration.
    auto area = [](int shape, int where, int perf) {
        auto fx = std::make_shared<data::RuneFxData>("", "P", "H", 0, 0, "skill2", "0|0|0", 0, 1.0f);
        return std::make_shared<RuneSkillData>(
            "area", std::make_shared<data::ElementRuneData>(0, 0), nullptr, data::RuneSkillType::Area,
            data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 1.0f,
            std::make_shared<data::AreaRune>(2001, shape, where, 0.0f, 1.0f, 3.0f),
            std::make_shared<data::AreaPerformanceRune>(perf, 3.0f, 4), fx, nullptr, 0);
    };
    // Just the fly type varies, since that alone separates the ball rows below.
    auto ball = [](int flyType) {
        auto fx = std::make_shared<data::RuneFxData>("", "P", "H", 0, 0, "skill1", "0|0|0", 0, 1.0f);
        return std::make_shared<RuneSkillData>(
            "ball", std::make_shared<data::ElementRuneData>(0, 0), nullptr, data::RuneSkillType::Ball,
            data::FunctionType::Damage, skills::DamageType::Fixed, 0.0f, 1.0f,
            std::make_shared<data::FlyRuneData>(1001, flyType, 8.0f, 0.0f, 0.0f, 10.0f, 1),
            std::make_shared<data::FlyPerformanceRuneData>("12", 1, 1, 0, 1), fx, nullptr, 0);
    };
    // The booleans and times stand in the order in which the loop asks for them. CanDragThumb has
    // no column because it holds for all of these rows.
    struct Case {
        const char* what;
        std::shared_ptr<RuneSkillData> dt;
        bool isContinue, lock, jump, reflect, noTurn;
        float duration, continueDuration, moveButRotate;
    };
    // Rows in pairs show what flips an answer. CanStop turns a shield into a continuing, locking
    // skill that reports its 2.5 seconds. The sector channel on a target doesn't continue or lock,
    // yet GetDuration still gives 3. The self circle channel continues but neither locks nor
    // reports a time. The multiple shot's 0.6 is its 3 shots x 0.2 interval. Among the areas the
    // channels can't be reflected, while the volleys and the chain can.
    const Case cases[] = {
        {"jump", special(S::Jump, 5, false), false, false, true, false, false, 0, 0, 0},
        {"sprint", special(S::Sprint, 1, false), false, true, false, false, false, 0, 0, 0},
        {"control", special(S::Control, 4, false), false, false, false, true, false, 0, 0, 0},
        {"shield", special(S::Shield, 3, false), false, false, false, false, true, 0, 0, 0},
        {"held shield", special(S::Shield, 3, true), true, true, false, false, true, 2.5f, 2.5f, 0},
        {"mine", special(S::Landmine, 6, false), false, false, false, false, true, 0, 0, 0},
        {"multiple shot", special(S::MutipleShot, 10, false), false, false, false, true, true, 0, 0, 0.6f},
        {"self sector volley", area(4, 1, 2), false, true, false, true, false, 1.6f, 0, 1.6f},
        {"self rectangle channel", area(5, 1, 5), true, true, false, false, false, 3, 3, 0},
        {"target sector channel", area(4, 2, 5), false, false, false, false, false, 3, 3, 0},
        {"self circle volley", area(1, 1, 2), false, false, false, true, true, 0, 0, 0},
        {"self circle channel", area(1, 1, 5), true, false, false, false, true, 0, 0, 0},
        {"target circle chain", area(1, 2, 3), false, false, false, true, true, 0, 0, 0},
        {"line ball", ball(1), false, false, false, true, false, 0, 0, 0},
        {"follow ball", ball(3), false, false, false, true, true, 0, 0, 0},
        {"orbit ball", ball(5), false, false, false, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Failures here aren't fatal, so one run shows each wrong answer with the name of its row.
        EXPECT_EQ(c.dt->IsContinue(), c.isContinue) << c.what;
        EXPECT_EQ(c.dt->LockSkill(), c.lock) << c.what;
        EXPECT_EQ(c.dt->IsJump(), c.jump) << c.what;
        EXPECT_EQ(c.dt->CanReflect(), c.reflect) << c.what;
        EXPECT_EQ(c.dt->CheckUnNeedTurn(), c.noTurn) << c.what;
        EXPECT_TRUE(c.dt->CanDragThumb()) << c.what;
        EXPECT_FLOAT_EQ(c.dt->GetDuration(), c.duration) << c.what;
        EXPECT_FLOAT_EQ(c.dt->GetContinueDuration(), c.continueDuration) << c.what;
        EXPECT_FLOAT_EQ(c.dt->GetMoveButRotateTime(), c.moveButRotate) << c.what;
    }
}

}  // namespace

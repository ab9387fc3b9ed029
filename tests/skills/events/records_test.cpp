/*
 * Checks that skill casts and skill effects survive being written as JSON, escaped for transport
 * and read back by a peer. The round trips go through ToTransport and FromTransport, while other
 * tests pass hand-written text to the readers to fix what happens with missing, odd or bad
 * members. FromTransport and FromJson refuse a record with a bad value and log an error, but the
 * plain constructor logs it and keeps that member's default. A missing key is not an error in
 * either record.
 */
#include "skills/events/SkillEffect.h"
#include "skills/events/SkillParameterData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonWriter.h"
#include "engine/Log.h"

using core::JsonUtilityPlus;
using skills::SkillEffect;
using skills::SkillEffectType;
using skills::SkillParameterData;

namespace {

TEST(SkillParameterDataTest, DefaultAndSetRecordsRoundTripThroughTransport) {
    // Several defaults are not zero, such as the "0" ids and the scales of 1, so a reader that
    // filled fields with zeros or empty text would show up here.
    const auto back = SkillParameterData::FromTransport(SkillParameterData().ToTransport());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->playerID, "0");
    EXPECT_EQ(back->targetPlayerID, "0");
    EXPECT_FLOAT_EQ(back->adjustScale, 1.0f);
    EXPECT_FLOAT_EQ(back->damageRate, 1.0f);
    EXPECT_FLOAT_EQ(back->moveSpeedEveryFrame, 0.2f);
    EXPECT_EQ(back->bornV3, engine::Vec3(0.0f));
    EXPECT_EQ(back->skillAngle, engine::Vec3(0.0f));
    EXPECT_EQ(back->targetPos, engine::Vec3(0.0f));

    SkillParameterData cast;
    cast.skillID = 6003;
    cast.instanceID = 1735213200123;  // milliseconds: beyond 32 bits
    cast.bornV3 = {1.5f, 0.0f, -2.25f};
    cast.skillAngle = {0.0f, 90.0f, 0.0f};
    cast.targetPos = {3.0f, 0.5f, 4.0f};
    cast.stayTime = 15.0f;
    cast.isReflect = true;
    // The quote and backslash have to survive two layers of escaping, one for the JSON string and
    // one for the transport. The next id adds text outside ASCII and a line break.
    cast.playerID = "p\"1\\";
    cast.targetPlayerID = "名字\n";
    cast.distance = 25;
    cast.radius = 0.5f;
    cast.width = 60;
    cast.center = -30;
    cast.step = 2;
    cast.adjustScale = 1.3f;
    cast.damageRate = 0.8f;
    cast.moveSpeedEveryFrame = 0.35f;
    const auto got = SkillParameterData::FromTransport(cast.ToTransport());
    ASSERT_TRUE(got);
    // Comparing the written JSON covers all the written fields at once, but a key that ToJson left
    // out would be absent on both sides. The direct checks after it do not depend on that.
    EXPECT_EQ(core::JsonWriter::Write(got->ToJson()), core::JsonWriter::Write(cast.ToJson()));
    EXPECT_EQ(got->instanceID, 1735213200123);
    EXPECT_FLOAT_EQ(got->radius, 0.5f);
    EXPECT_EQ(got->playerID, "p\"1\\");
    EXPECT_EQ(got->targetPlayerID, "名字\n");
}

TEST(SkillParameterDataTest, WritesEveryKeyInOrder) {
    // Key order is part of what is fixed here, so adding or moving a member in ToJson means
    // changing this list and the text below.
    EXPECT_EQ(*SkillParameterData().ToJson().GetKeys(),
              (std::vector<std::string>{"skillID", "instanceID", "stayTime", "isReflect", "playerID",
                                        "targetPlayerID", "distance", "radius", "width", "center", "step",
                                        "adjustScale", "damageRate", "moveSpeedEveryFrame", "bornV3List",
                                        "skillAngleList", "targetPosList"}));
    // The adjacent literals join into one string. A float must be written in its short form: 0.2
    // and not the 0.200000003 that a plain widening to double would show.
    EXPECT_EQ(core::JsonWriter::Write(SkillParameterData().ToJson()),
              R"({"skillID":0,"instanceID":0,"stayTime":0,"isReflect":false,"playerID":"0",)"
              R"("targetPlayerID":"0","distance":0,"radius":0,"width":0,"center":0,"step":0,)"
              R"("adjustScale":1,"damageRate":1,"moveSpeedEveryFrame":0.2,"bornV3List":[0,0,0],)"
              R"("skillAngleList":[0,0,0],"targetPosList":[0,0,0]})");
}

TEST(SkillEffectTest, WritesEveryKeyButProbabilityAndSource) {
    SkillEffect e;
    // A value other than the default is set so that its loss can be seen. The key is not written,
    // so the receiver ends with 0 and not 100.
    e.buffProbability = 100.0f;
    const core::JsonValue json = e.ToJson();
    EXPECT_EQ(*json.GetKeys(),
              (std::vector<std::string>{"shoterID", "effectType", "effectValue", "effectDis",
                                        "effectInterval", "effectTime", "skillId", "buffTarget", "damageType",
                                        "FxName", "SuperpositionMax", "targetPosList"}));
    const auto back = SkillEffect::FromTransport(e.ToTransport());
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->buffProbability, 0.0f);
    EXPECT_EQ(back->FxName, "");  // never set: arrives empty
    EXPECT_EQ(back->shoterID, "0");
    EXPECT_EQ(back->skillId, "0");
}

TEST(SkillEffectTest, RoundTripKeepsEveryField) {
    SkillEffect e;
    e.shoterID = "robot\t7";
    e.effectType = SkillEffectType::WarlockShove;
    e.effectValue = 12.5f;
    e.effectDis = 4;
    e.effectInterval = 0.0001f;
    e.effectTime = -1.0f;
    e.buffTarget = SkillEffect::BuffTargetType::Beatker;
    e.targetPos = {1.0f, 2.0f, 3.5f};
    e.damageType = skills::DamageType::TargetMaxHpPercent;
    // This id has sixteen digits, beyond 32 bits, and travels as text, so it keeps all its digits.
    e.skillId = "3002400100000000";
    e.FxName = "HitBack";
    e.SuperpositionMax = 3;
    const auto back = SkillEffect::FromTransport(e.ToTransport());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shoterID, e.shoterID);
    EXPECT_EQ(back->effectType, SkillEffectType::WarlockShove);
    EXPECT_FLOAT_EQ(back->effectValue, 12.5f);
    EXPECT_EQ(back->effectDis, 4);
    EXPECT_FLOAT_EQ(back->effectInterval, 0.0001f);
    EXPECT_FLOAT_EQ(back->effectTime, -1.0f);
    EXPECT_EQ(back->buffTarget, SkillEffect::BuffTargetType::Beatker);
    EXPECT_EQ(back->targetPos, e.targetPos);
    EXPECT_EQ(back->damageType, skills::DamageType::TargetMaxHpPercent);
    EXPECT_EQ(back->skillId, e.skillId);
    EXPECT_EQ(back->FxName, "HitBack");
    EXPECT_EQ(back->SuperpositionMax, 3);
}

// A peer that omits keys: the record keeps its defaults, not 0 or "".
TEST(RecordJsonTest, MissingKeysKeepTheDefaults) {
    // In a raw literal the backslashes are real characters, so this is text with escaped quotes,
    // the form FromTransport takes.
    const auto cast = SkillParameterData::FromTransport(R"({\"skillID\":1002})");
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->skillID, 1002);
    EXPECT_FLOAT_EQ(cast->adjustScale, 1.0f);
    EXPECT_FLOAT_EQ(cast->damageRate, 1.0f);
    EXPECT_FLOAT_EQ(cast->moveSpeedEveryFrame, 0.2f);
    EXPECT_EQ(cast->playerID, "0");
    EXPECT_EQ(cast->targetPlayerID, "0");

    const auto effect = SkillEffect::FromTransport(R"({\"effectType\":5,\"effectTime\":2.5})");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->effectType, SkillEffectType::Invincible);
    EXPECT_FLOAT_EQ(effect->effectTime, 2.5f);
    EXPECT_EQ(effect->shoterID, "0");
    EXPECT_EQ(effect->skillId, "0");
    EXPECT_EQ(effect->buffTarget, SkillEffect::BuffTargetType::Atker);

    // A fraction read through the integer reader goes to the nearest, ties to even.
    EXPECT_EQ(SkillParameterData::FromTransport(R"({\"step\":2.5})")->step, 2);
    EXPECT_EQ(SkillParameterData::FromTransport(R"({\"step\":3.5})")->step, 4);
}

// A list of the wrong length, or a value that is no list, leaves the vector at its default and
// still yields a record. Four numbers are not cut down to three. A list of three with a member
// that is not a number is refused instead, as CheckedReadersRefuseBadRecords shows.
TEST(RecordJsonTest, VectorsAreTakenOnlyFromThreeNumbers) {
    struct Case {
        const char* list;
        engine::Vec3 expected;
    };
    const Case cases[] = {
        {"[1,2,3]", {1, 2, 3}}, {"[1.5,-2,0.25]", {1.5f, -2, 0.25f}},
        {"[1,2]", {0, 0, 0}},   {"[1,2,3,4]", {0, 0, 0}},
        {"[]", {0, 0, 0}},      {"7", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // This text goes through ToObject and FromJson, without the transport step, so its quotes
        // are not escaped. The closing brace is added after the list.
        const std::string text = std::string(R"({"targetPosList":)") + c.list + "}";
        const auto e = SkillEffect::FromJson(JsonUtilityPlus::ToObject(text));
        ASSERT_TRUE(e) << text;
        EXPECT_EQ(e->targetPos, c.expected) << text;
        const auto d = SkillParameterData::FromJson(
            JsonUtilityPlus::ToObject(std::string(R"({"bornV3List":)") + c.list + "}"));
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->bornV3, c.expected) << text;
    }
}

TEST(RecordJsonTest, EscapedTransportTextWithUnicodeEscapes) {
    // \u0041 is "A", \u00e9 "é"; the quotes are escaped as ToStringForJS writes them.
    const auto e = SkillEffect::FromTransport(
        R"({\"skillId\":\"\u0041bc\",\"FxName\":\"caf\u00e9\",\"effectType\":57})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->skillId, "Abc");
    EXPECT_EQ(e->FxName, "café");
    EXPECT_EQ(e->effectType, SkillEffectType::WarlockShove);
}

// What the remote call receivers drop: no record and one engine error naming the key.
TEST(RecordJsonTest, CheckedReadersRefuseBadRecords) {
    struct Case {
        const char* text;  // as it arrives, escaped
        const char* fragment;
    };
    // The enum cases sit at the edges: 62 is one past SkillSize, the last effect type, and -1 is
    // below the first. 99999999999 does not fit in 32 bits. "[1,2,3]" parses but is not an object,
    // so it gives a different message from text that does not parse.
    const Case effects[] = {
        {"not json", "does not parse"},
        {R"({\"effectType\":5)", "does not parse"},
        {"[1,2,3]", "not a JSON object"},
        {R"({\"effectType\":62})", "effectType"},
        {R"({\"effectType\":-1})", "effectType"},
        {R"({\"buffTarget\":3})", "buffTarget"},
        {R"({\"damageType\":10})", "damageType"},
        {R"({\"effectValue\":\"abc\"})", "effectValue"},
        {R"({\"effectValue\":\"NaN\"})", "effectValue"},
        {R"({\"effectTime\":\"\"})", "effectTime"},
        {R"({\"effectDis\":99999999999})", "effectDis"},
        {R"({\"targetPosList\":[1,\"x\",2]})", "targetPosList"},
        {R"({\"\u0041\":1,\"u\":\"\u12\"})", "does not parse"},
    };
    for (const Case& c : effects) {
        // A new capture for each case starts the count at zero, so an error from an earlier case
        // cannot satisfy the checks.
        engine::LogCapture log;
        EXPECT_FALSE(SkillEffect::FromTransport(c.text)) << c.text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.fragment)) << c.text;
    }
    // Empty text is reported as not being an object, not as a parse failure. 1e39 is a valid JSON
    // number but lies above the largest float, about 3.4e38, so it is refused and not turned into
    // infinity.
    const Case casts[] = {
        {"", "not a JSON object"},
        {R"({\"adjustScale\":\"Infinity\"})", "adjustScale"},
        {R"({\"instanceID\":\"abc\"})", "instanceID"},
        {R"({\"isReflect\":3})", "isReflect"},
        {R"({\"radius\":1e39})", "radius"},
    };
    for (const Case& c : casts) {
        engine::LogCapture log;
        EXPECT_FALSE(SkillParameterData::FromTransport(c.text)) << c.text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.fragment)) << c.text;
    }
}

// A non-finite number is written as "" (JSON has none), which the checked reader drops.
TEST(RecordJsonTest, NonFiniteValuesDoNotSurviveTheWire) {
    SkillEffect e;
    e.effectValue = std::numeric_limits<float>::infinity();
    engine::LogCapture log;
    EXPECT_FALSE(SkillEffect::FromTransport(e.ToTransport()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "effectValue"));
}

// The constructor has no way to return nothing, so it skips the bad member and goes on: effectType
// stays None while effectValue is still read as 3. The error is logged all the same.
TEST(RecordJsonTest, PlainConstructorKeepsTheDefaultOfABadMember) {
    engine::LogCapture log;
    const SkillEffect e(JsonUtilityPlus::ToObject(R"({"effectType":99,"effectValue":3})"));
    EXPECT_EQ(e.effectType, SkillEffectType::None);
    EXPECT_FLOAT_EQ(e.effectValue, 3.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "effectType"));
}

TEST(SkillEffectTypeTest, NamesFollowTheNumbers) {
    EXPECT_EQ(skills::SkillEffectTypeName(SkillEffectType::None), "None");
    EXPECT_EQ(skills::SkillEffectTypeName(SkillEffectType::Invincible), "Invincible");
    EXPECT_EQ(skills::SkillEffectTypeName(SkillEffectType::WarlockShove), "WarlockShove");
    EXPECT_EQ(skills::SkillEffectTypeName(SkillEffectType::SkillSize), "SkillSize");
    // Fixes the last number of the enum. A type added after it makes 62 valid, which changes the
    // next check and the refused 62 in CheckedReadersRefuseBadRecords.
    EXPECT_EQ(static_cast<int>(SkillEffectType::SkillSize), 61);
    EXPECT_EQ(skills::SkillEffectTypeName(static_cast<SkillEffectType>(62)), "?");
}

}  // namespace

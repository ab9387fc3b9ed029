/*
 * Checks the static CommonFunction helpers that work on values rather than scene objects: clock
 * and day arithmetic, duration texts, language texts, geometry, random values, parsing and saved
 * data, with a short look at DebugGame and LayerManager at the end. The helpers read shared state,
 * so a time test first places the simulated clock and zone, and a text or save test first writes
 * PlayerPrefs. Results are compared with values worked out by hand. Sources swapped in for random
 * bytes or A/B settings are put back within the same test.
 */
#include "core/util/CommonFunction.h"

#include "support/EngineFixture.h"

#include <cmath>

#include "core/util/DebugGame.h"
#include "core/util/Errors.h"
#include "core/util/LayerManager.h"
#include "engine/Preferences.h"
#include "engine/Random.h"

using core::CommonFunction;

namespace {

// Both helpers write state that CommonFunction reads by itself, so they have to run before the
// call under test.
class CommonFunctionTest : public testsupport::EngineTest {
protected:
    // Puts the simulated clock at a UTC instant (seconds) in a zone `offsetMinutes` east.
    void At(int64_t unixSeconds, int offsetMinutes) {
        // The clock takes milliseconds. For kEvening the product is 1772656200000, which needs the
        // 64-bit type.
        E().clock().SetSimulated(unixSeconds * 1000);
        // The zone moves only the local reading; the instant set above stays the same.
        E().clock().SetTimeZoneOffsetMinutes(offsetMinutes);
    }
    void Language(const char* language) {
        // The text getters look the language up under this key at each call, so a test can switch
        // language halfway.
        engine::PlayerPrefs::SetString("GameData_SystemLanguage", language);
    }
};

// 2026-03-04 20:30:00 UTC.
constexpr int64_t kEvening = 1772656200;

TEST_F(CommonFunctionTest, DayKeysFollowTheLocalZone) {
    At(kEvening, 0);
    EXPECT_EQ(CommonFunction::Getxxxx_xx_xx_Date(), "20260304");
    // The numeric key is year * 10000 + month * 100 + day: 20260000 + 300 + 4.
    EXPECT_EQ(CommonFunction::GetDateTime(kEvening), 20260304);
    // The same instant is already the 5th at UTC+8, and still the 4th at UTC-5.
    At(kEvening, 8 * 60);
    // 20:30 plus eight hours is 04:30 on the next day; minus five hours it is 15:30 on the same
    // day.
    EXPECT_EQ(CommonFunction::Getxxxx_xx_xx_Date(), "20260305");
    EXPECT_EQ(CommonFunction::GetDateTime(kEvening), 20260305);
    At(kEvening, -5 * 60);
    EXPECT_EQ(CommonFunction::GetDateTime(kEvening), 20260304);
    // Local date and time back to Unix seconds, in either zone.
    for (int offset : {0, 8 * 60, -5 * 60, 14 * 60}) {
        // The conversion back must remove the same offset that the conversion to local time added.
        // At UTC+14 the local reading is 10:30 on the 5th, so a missed offset or day change would
        // show.
        At(kEvening, offset);
        const engine::LocalDateTime local = CommonFunction::ConvertStringToDateTime(kEvening);
        EXPECT_EQ(CommonFunction::GetIntTime(local), kEvening) << offset;
        EXPECT_EQ(CommonFunction::GetLongTime(E().clock().LocalNow()), kEvening) << offset;
    }
}

TEST_F(CommonFunctionTest, UnixSecondsPast2038) {
    // Above 2147483647, the largest signed 32-bit value, so a narrowing anywhere on the way would
    // change the result.
    const int64_t y2040 = 2208988800;  // 2040-01-01 00:00:00 UTC
    At(y2040, 0);
    EXPECT_EQ(CommonFunction::NowUnixSeconds(), y2040);
    EXPECT_EQ(CommonFunction::GetIntTime(E().clock().LocalNow()), y2040);
    EXPECT_EQ(CommonFunction::GetDateTime(y2040), 20400101);
    CommonFunction::SaveOutGameTime();
    // Moves the clock on after saving, so that the stored time can be told from the fallback to
    // the current time.
    E().clock().Jump(90);
    EXPECT_EQ(CommonFunction::GetOutGameTime(), y2040);
}

TEST_F(CommonFunctionTest, OutGameTimeDefaultsToNowAndReadsAnOldIntegerForm) {
    At(kEvening, 0);
    // Nothing has been saved yet, so the current time comes back.
    EXPECT_EQ(CommonFunction::GetOutGameTime(), kEvening);
    engine::PlayerPrefs::SetInt(CommonFunction::kOutGameTimeKey, 1700000000);
    EXPECT_EQ(CommonFunction::GetOutGameTime(), 1700000000);
}

// The text counts down to 23:59:59 local time, not to midnight itself: 86399 minus the seconds
// already gone today. At 01:01:01 that is 86399 - 3661 = 82738, or 22:58:58.
TEST_F(CommonFunctionTest, TimeToZeroIsOneSecondShort) {
    struct Case {
        int64_t at;
        const char* text;
    };
    const int64_t midnight = 1772582400;  // 2026-03-04 00:00:00 UTC
    const Case cases[] = {
        {midnight + 86399, "00:00:00"}, {midnight, "23:59:59"}, {midnight + 3661, "22:58:58"}};
    for (const Case& c : cases) {
        At(c.at, 0);
        EXPECT_EQ(CommonFunction::GetTimeToZero(), c.text);
    }
    At(midnight, 60);  // 01:00 local
    // The zone counts here: 3600 local seconds have passed, and 86399 - 3600 gives 22:59:59.
    EXPECT_EQ(CommonFunction::GetTimeToZero(), "22:59:59");
}

TEST_F(CommonFunctionTest, DurationTexts) {
    Seconds(10.0);  // ten whole seconds since start
    // The argument is an end time on the scale of seconds since start, so 100 leaves 100 - 10 = 90
    // seconds.
    EXPECT_EQ(CommonFunction::GetShowStrBetweenTwoTime(100), "00小时01分钟30秒");
    // An end time already passed gives an empty text.
    EXPECT_EQ(CommonFunction::GetShowStrBetweenTwoTime(5), "");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, so a swapped or dropped unit would be
    // seen.
    EXPECT_EQ(CommonFunction::GetShowStrBetweenTwoTime(10 + 90061), "1天01小时01分钟01秒");
    EXPECT_EQ(CommonFunction::GetShowStrBetweenTwoTime2(100), "00:01:30");
    // This form uses colons below one day; from one day on it switches to units and leaves the
    // seconds out.
    EXPECT_EQ(CommonFunction::GetShowStrBetweenTwoTime2(10 + 90061), "1天01小时01分钟");
    int64_t left = 0;
    EXPECT_EQ(CommonFunction::GetTimeEndTwoTime(100, left), "00小时01分钟30秒");
    // The remaining seconds come back through the second argument, next to the text.
    EXPECT_EQ(left, 90);
    EXPECT_EQ(CommonFunction::GetTimeEndTwoTime(10, left), "0");
    // 3 lies before the current 10 seconds, so the buff has run out; 70 leaves exactly one minute.
    EXPECT_EQ(CommonFunction::GetBuffTime(3), "无");
    EXPECT_EQ(CommonFunction::GetBuffTime(70), "00小时01分钟00秒");
    // Takes a length, not an end time, and lets the hours run past 24 instead of showing days:
    // 90061 / 3600 is 25, with 61 seconds over.
    EXPECT_EQ(CommonFunction::GetShopShowStrTime(90061), "25:01:01");
    // A negative length loses its sign.
    EXPECT_EQ(CommonFunction::GetShopShowStrTime(-5), "00:00:05");
    EXPECT_EQ(CommonFunction::GetNextDayNewCoungTime(5), "00:00:05");
    // The call above also leaves its text in this static member, so the order of these two lines
    // matters.
    EXPECT_EQ(CommonFunction::dateDiff, "00:00:05");
}

TEST_F(CommonFunctionTest, NextDayBoundaryIsMidnightOfUtcPlus8) {
    const int64_t midnight = 1772582400;     // 2026-03-04 00:00:00 UTC
    At(midnight - 8 * 3600 + 3600, 8 * 60);  // 01:00 local at UTC+8: 23 h to the next midnight
    // The argument picks the format: 1 gives colons, 0 gives the units written out.
    EXPECT_EQ(CommonFunction::GetNextDayCountTime(1), "23:00:00");
    EXPECT_EQ(CommonFunction::GetNextDayCountTime(0), "23小时00分钟00秒");
    EXPECT_EQ(CommonFunction::GetNextDayNewCoungTime2(0), 23 * 3600);
    At(midnight + 3600, 0);  // 01:00 at UTC: the boundary is 16:00 UTC
    // With the clock's zone at UTC the boundary stays at 16:00 UTC, 15 hours after 01:00. A
    // boundary taken from the local zone would give 23 hours.
    EXPECT_EQ(CommonFunction::GetNextDayNewCoungTime2(0), 15 * 3600);
}

TEST_F(CommonFunctionTest, DayArithmetic) {
    engine::LocalDateTime lateEvening{2026, 3, 4, 23, 59};
    engine::LocalDateTime earlyMorning{2026, 3, 5, 0, 1};
    // Calendar dates are compared, not elapsed time: two minutes across midnight count as one day.
    EXPECT_EQ(CommonFunction::DateDiff(lateEvening, earlyMorning), 1);
    EXPECT_EQ(CommonFunction::DateDiff(earlyMorning, lateEvening), -1);
    // Only the zone matters here; at offset 0 the timestamps below fall on UTC dates.
    At(0, 0);
    const int64_t dec31 = 1798675200;  // 2026-12-31 00:00 UTC
    EXPECT_EQ(CommonFunction::GetDayBetweenTwoTime(dec31 + 86400, dec31), 1);
    EXPECT_EQ(CommonFunction::GetDayBetweenTwoTime(dec31 + 86400 * 60, dec31), 1);  // other year: always 1
    // Within one year the days are really counted, and the sign follows the argument order: the
    // 31st against the 21st gives 10, and the reverse gives -10.
    EXPECT_EQ(CommonFunction::GetDayBetweenTwoTime(dec31, dec31 - 86400 * 10), 10);
    EXPECT_EQ(CommonFunction::GetDayBetweenTwoTime(dec31 - 86400 * 10, dec31), -10);
}

TEST_F(CommonFunctionTest, BuiltInTextsByLanguage) {
    Language("English");
    EXPECT_EQ(CommonFunction::GetNewGuideString(1), "Press and release to attack");
    EXPECT_EQ(CommonFunction::GetBattleTips_1(), "<color=#FFFFFF>Tips: </color>Survive to the end!");
    // The name is placed inside the colour tag, with the rest of the sentence built around it.
    EXPECT_EQ(
        CommonFunction::GetTipsConfirmation3("Ann"),
        "Do you want to load <color=red>Ann</color>'s progress? \n<color=yellow>Warning: progress in the "
        "current game will be lost.</color>");
    Language("Chinese2");
    EXPECT_EQ(CommonFunction::GetMovieGuideString(2), "擊敗敵人可<color=#15FF4F>提升等級</color>");
    // A language without texts of its own falls back to the simplified Chinese ones.
    Language("Klingon");
    EXPECT_EQ(CommonFunction::GetNewGuideString(3), "快速滑动屏幕进行闪躲位移");
    EXPECT_EQ(CommonFunction::GetBattleTips_3(),
              "<color=#FFFFFF>攻略：</color>尽量活下去，击败敌人获得积分。");
    // Numbers outside the known texts give an empty string, below the range as well as above it.
    EXPECT_EQ(CommonFunction::GetNewGuideString(4), "");
    EXPECT_EQ(CommonFunction::GetMovieGuideString(0), "");
    EXPECT_EQ(CommonFunction::GetMovieGuideString(7), "");
}

TEST_F(CommonFunctionTest, GeometryAndColours) {
    // The angle is that of the first point as seen from the second, in degrees: (0,0) - (1,0)
    // points left, hence 180. Results can be negative, as the next check shows.
    EXPECT_FLOAT_EQ(CommonFunction::GetAngle_360({0, 0}, {1, 0}), 180.0f);
    EXPECT_NEAR(CommonFunction::GetAngle_360({0, -1}, {0, 0}), -90.0f, 1e-4f);
    EXPECT_NEAR(CommonFunction::GetAngle_360({1, 1}, {0, 0}), 45.0f, 1e-4f);
    // Equal points have no direction; the result is 0.
    EXPECT_EQ(CommonFunction::GetAngle_360({2, 3}, {2, 3}), 0.0f);
    EXPECT_FLOAT_EQ(CommonFunction::GetDistance(0, 0, 3, 4), 5.0f);
    const engine::Vec3 p = CommonFunction::AreaRandomVec({1, 2, 3}, 2.0f);
    // The random offset lies in the x-z plane, so the height of the centre is kept.
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_LE(std::hypot(p.x - 1, p.z - 3), 2.0f + 1e-5f);

    const engine::Color c = CommonFunction::HexToColor("FF8400FF");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    // Hex 84 is 132, and each pair of digits is divided by 255.
    EXPECT_FLOAT_EQ(c.g, 132.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // All eight digits are required; a colour without its alpha pair is rejected, and so are
    // characters that are not hex digits.
    EXPECT_THROW(CommonFunction::HexToColor("FF8400"), core::FormatError);
    EXPECT_THROW(CommonFunction::HexToColor("GG8400FF"), core::FormatError);
}

TEST_F(CommonFunctionTest, RandomValuesAndSwitches) {
    const std::string s = CommonFunction::GetRandomString(12);
    ASSERT_EQ(s.size(), 12u);
    for (char ch : s) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'));
    for (char ch : CommonFunction::GetRandomString2(8)) EXPECT_TRUE(ch >= '0' && ch <= '9');

    // Four bytes read as a signed little-endian integer; the remainder's absolute value.
    engine::CryptoRandom::SetSource([](uint8_t* out, size_t n) {
        const uint8_t bytes[] = {0xF9, 0xFF, 0xFF, 0xFF};  // -7
        for (size_t i = 0; i < n; ++i) out[i] = bytes[i % 4];
    });
    // -7 % 5 is -2 in C++, and the absolute value makes it 2.
    EXPECT_EQ(CommonFunction::RandomNum(5), 2);
    EXPECT_EQ(CommonFunction::RandomNum(1), 0);
    EXPECT_EQ(CommonFunction::RandomNum(0), 0);  // no bound: 0 instead of a division by zero
    // The source is shared state; without this, later draws would go on receiving the fixed bytes.
    engine::CryptoRandom::ResetSource();

    // Pieces are split at the bar and kept as they are: empty ones stay in the list and blanks are
    // not trimmed.
    EXPECT_EQ(CommonFunction::ParseString("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(CommonFunction::ParseString("whole"), (std::vector<std::string>{"whole"}));
    EXPECT_EQ(CommonFunction::ParseString(" x |"), (std::vector<std::string>{" x ", ""}));

    // Without a configuration the switch is off. With one, only the value 1 turns it on: 2 and a
    // missing name both count as off.
    EXPECT_FALSE(CommonFunction::GetABTestValue("offline"));
    CommonFunction::SetABTestConfigSource([] { return std::string(R"({"offline":1,"reborn":2})"); });
    EXPECT_TRUE(CommonFunction::GetABTestValue("offline"));
    EXPECT_FALSE(CommonFunction::GetABTestValue("reborn"));
    EXPECT_FALSE(CommonFunction::GetABTestValue("absent"));
    CommonFunction::SetABTestConfigSource(nullptr);

    // No saved data means level 0.
    EXPECT_EQ(CommonFunction::GetCurrPlayerLvl(), 0);
    engine::PlayerPrefs::SetString("GameDataPlayerLevelUpData", R"({"Level":4,"Exp":10})");
    EXPECT_EQ(CommonFunction::GetCurrPlayerLvl(), 4);
}

TEST_F(CommonFunctionTest, LoggingIsSilentUnlessEchoed) {
    core::DebugGame::LogError("玩家数据未准备！！！");
    EXPECT_TRUE(log->Lines().empty());
    core::DebugGame::SetEcho(true);
    core::DebugGame::LogWarning("echoed");
    // Echo is static state, so it is switched off again before the checks.
    core::DebugGame::SetEcho(false);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "echoed"));
    EXPECT_EQ(core::DebugGame::ColorCode(core::DebugColor::Red), "Red");
    EXPECT_EQ(core::DebugGame::ColorCode(core::DebugColor::Blue), "#7ABDFFFF");
    EXPECT_EQ(core::LayerManager::LAYER_ACTIVESKIN, 17);
}

}  // namespace

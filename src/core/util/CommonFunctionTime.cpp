// CommonFunction: clock, day keys, duration texts and the built-in texts.

#include "core/util/CommonFunction.h"

#include "core/util/NumberText.h"
#include "core/util/ProfileValues.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

#include <cstdio>
#include <cstdlib>

namespace core {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// The clock's offset in minutes becomes milliseconds: 480 minutes give 28800000. Without a live
// engine it is 0, so local time and UTC are then the same.
int64_t ZoneOffsetMs() {
    engine::Engine* live = engine::Engine::Current();
    return live ? static_cast<int64_t>(live->clock().TimeZoneOffsetMinutes()) * 60000 : 0;
}

// Without a live engine the time reads as 0, the start of 1970, so callers need no engine check of
// their own.
int64_t UtcNowMs() {
    engine::Engine* live = engine::Engine::Current();
    return live ? live->clock().UtcNowMs() : 0;
}

// Division in C++ cuts toward zero, so the quotient goes one lower when there is a remainder and
// the signs differ. With -1 and kMsPerDay the plain quotient is 0 and the result -1: a moment just
// before 1970 belongs to the day before, not to day 0. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The offset is added before the split into fields, so year, day and hour are those of the local
// wall clock. With an offset of 480 minutes, 0 becomes 08:00 on 1970-01-01. GetIntTime goes the
// other way.
engine::LocalDateTime LocalOfUnixSeconds(int64_t unixSeconds) {
    return engine::Clock::FromUnixMs(unixSeconds * 1000 + ZoneOffsetMs());
}

// Two digits are the least width, not a limit: 5 gives "05" and 123 stays "123". The buffer has
// room for any 64-bit value with its sign.
std::string TwoDigits(int64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// h "小时" m "分钟" s "秒" (two digits each), with D "天" first from one whole day on.
std::string DurationInChinese(int64_t r) {
    // r must not be negative; the callers sort that out first. For example, 93784 seconds are 1
    // day, 2 hours, 3 minutes and 4 seconds, because each smaller unit is taken from the remainder
    // of the larger one. Below 86400 the day part is left out.
    const int64_t days = r / 86400;
    std::string out;
    if (days >= 1) out += std::to_string(days) + "天";
    out +=
        TwoDigits(r % 86400 / 3600) + "小时" + TwoDigits(r % 3600 / 60) + "分钟" + TwoDigits(r % 60) + "秒";
    return out;
}

// Total hours (at least two digits) ":" minutes ":" seconds.
std::string HoursMinutesSeconds(int64_t seconds) {
    // The sign is taken off first, since otherwise the division and remainder would put a minus on
    // every part. So -3661 gives "-01:01:01". Hours are not cut at a day: 90000 gives "25:00:00".
    const bool negative = seconds < 0;
    const int64_t a = negative ? -seconds : seconds;
    std::string out = TwoDigits(a / 3600) + ":" + TwoDigits(a % 3600 / 60) + ":" + TwoDigits(a % 60);
    return negative ? "-" + out : out;
}

// Milliseconds from now to the next day boundary: today's date at 00:00 taken as UTC, moved
// to local time, less 8 hours, plus one day (the next local midnight on a UTC+8 device).
int64_t NextDayBoundaryIntervalMs() {
    // With the offset added, the division by whole days cuts at local midnight instead of UTC
    // midnight.
    const int64_t nowLocal = UtcNowMs() + ZoneOffsetMs();
    const int64_t dayStartLocal = FloorDiv(nowLocal, kMsPerDay) * kMsPerDay;
    // On a UTC+8 device the offset and the 8 hours cancel out, leaving the next local midnight: at
    // 22:00 the interval is 7200000 ms, and exactly at midnight it is a full day.
    const int64_t boundary = dayStartLocal + ZoneOffsetMs() - 8 * 3600000LL + kMsPerDay;
    return std::llabs(boundary - nowLocal);
}

// One text in its three language forms. The members point to string literals, so nothing here is
// owned or freed.
struct LanguageTexts {
    const char* chinese;
    const char* english;
    const char* chinese2;
};

// The names are compared exactly, and a language that is neither "English" nor "Chinese2" gets the
// first text.
std::string Pick(const LanguageTexts& t) {
    const std::string language = ProfileValues::SystemLanguage();
    if (language == "English") return t.english;
    if (language == "Chinese2") return t.chinese2;
    return t.chinese;
}

}  // namespace

// ---- clock and day keys

int64_t CommonFunction::GetIntTime(const engine::LocalDateTime& localTime) {
    // The fields are read as if they were UTC and the offset is then taken off, which undoes
    // LocalOfUnixSeconds. At UTC+8, 08:00 on 1970-01-01 gives 0. Part of a second is rounded down,
    // also before 1970.
    return FloorDiv(engine::Clock::ToUnixMs(localTime) - ZoneOffsetMs(), 1000);
}

int64_t CommonFunction::NowUnixSeconds() {
    return FloorDiv(UtcNowMs(), 1000);
}

// The local date is packed into one decimal number, so 5 March 2024 is 20240305 and later days
// compare as greater.
int CommonFunction::GetDateTime(int64_t _time) {
    const engine::LocalDateTime d = LocalOfUnixSeconds(_time);
    return d.year * 10000 + d.month * 100 + d.day;
}

std::string CommonFunction::Getxxxx_xx_xx_Date() {
    const engine::LocalDateTime d = engine::Clock::FromUnixMs(UtcNowMs() + ZoneOffsetMs());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%02d%02d", d.year, d.month, d.day);
    return buf;
}

// Each field is taken from its own highest value, so nothing has to be borrowed between them:
// 22:30:10 gives "01:29:49", and the last second of the day gives "00:00:00".
std::string CommonFunction::GetTimeToZero() {
    const engine::LocalDateTime d = engine::Clock::FromUnixMs(UtcNowMs() + ZoneOffsetMs());
    return TwoDigits(23 - d.hour) + ":" + TwoDigits(59 - d.minute) + ":" + TwoDigits(59 - d.second);
}

void CommonFunction::SaveOutGameTime() {
    // Text holds the full 64-bit number of seconds; GetOutGameTime parses it back.
    engine::PlayerPrefs::SetString(kOutGameTimeKey, std::to_string(NowUnixSeconds()));
}

int64_t CommonFunction::GetOutGameTime() {
    // With nothing saved yet the current time is returned, so a caller that subtracts it from now
    // finds no time away.
    if (!engine::PlayerPrefs::HasKey(kOutGameTimeKey)) return NowUnixSeconds();
    const std::string text = engine::PlayerPrefs::GetString(kOutGameTimeKey, "");
    if (text.empty()) return engine::PlayerPrefs::GetInt(kOutGameTimeKey, 0);  // stored as a 32-bit int
    try {
        return numtext::ParseInt64(text);
    } catch (const std::exception&) {
        return NowUnixSeconds();  // an unreadable value counts as no time away
    }
}

// ---- duration texts and day arithmetic

std::string CommonFunction::GetShowStrBetweenTwoTime(int64_t _LastTime) {
    // An end time already past gives an empty text, while one that is exactly now still gives a
    // text with zeros in all parts.
    const int64_t r = _LastTime - ProfileValues::LocalServerTime();
    return r < 0 ? std::string() : DurationInChinese(r);
}

std::string CommonFunction::GetShowStrBetweenTwoTime2(int64_t _LastTime) {
    const int64_t r = _LastTime - ProfileValues::LocalServerTime();
    if (r < 0) return {};
    const int64_t days = r / 86400;
    // r is below one day here, so the hours need no remainder: 3661 gives "01:01:01". From one day
    // on the seconds are dropped, and 93784 shows 1 day, 2 hours and 3 minutes.
    if (days < 1) return TwoDigits(r / 3600) + ":" + TwoDigits(r % 3600 / 60) + ":" + TwoDigits(r % 60);
    return std::to_string(days) + "天" + TwoDigits(r % 86400 / 3600) + "小时" + TwoDigits(r % 3600 / 60) +
           "分钟";
}

std::string CommonFunction::GetTimeEndTwoTime(int64_t _LastTime, int64_t& TimeSecond) {
    // The output is set before the check, so the caller also receives a zero or negative remainder
    // when the text is just "0".
    TimeSecond = _LastTime - ProfileValues::LocalServerTime();
    if (TimeSecond <= 0) return "0";
    // TimeSecond is already the time left: formatting it as an end time would subtract the
    // time since start a second time.
    return DurationInChinese(TimeSecond);
}

std::string CommonFunction::GetBuffTime(int64_t buffTime) {
    int64_t r = buffTime - ProfileValues::LocalServerTime();
    // Past end times are raised to 0, so an expired buff and one ending right now show the same
    // word.
    if (r < 0) r = 0;
    return r == 0 ? std::string("无") : DurationInChinese(r);
}

std::string CommonFunction::GetShopShowStrTime(int64_t _lastTime) {
    // The sign is dropped before formatting: -75 and 75 both give "00:01:15".
    return HoursMinutesSeconds(_lastTime < 0 ? -_lastTime : _lastTime);
}

std::string CommonFunction::GetNextDayNewCoungTime(int64_t ticks) {
    // The argument is counted as seconds, whatever its name says. dateDiff is shared with
    // GetNextDayCountTime and holds whichever text was made last; the caller gets its own copy.
    dateDiff = HoursMinutesSeconds(ticks);
    return dateDiff;
}

std::string CommonFunction::GetNextDayCountTime(int TimeTyp) {
    const int64_t s = NextDayBoundaryIntervalMs() / 1000;
    // Whole days are cut from the hours, so they stay within 0 to 23.
    const int64_t h = s % 86400 / 3600, m = s % 3600 / 60, sec = s % 60;
    // Type 1 selects the colon form; other values select the form with Chinese units.
    if (TimeTyp == 1)
        dateDiff = TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(sec);
    else
        dateDiff = TwoDigits(h) + "小时" + TwoDigits(m) + "分钟" + TwoDigits(sec) + "秒";
    return dateDiff;
}

// The argument is ignored. The result is the interval GetNextDayCountTime formats, as plain
// seconds and with no day cut off.
int64_t CommonFunction::GetNextDayNewCoungTime2(int) {
    return NextDayBoundaryIntervalMs() / 1000;
}

int CommonFunction::GetDayBetweenTwoTime(int64_t _nowTime, int64_t _LastTime) {
    const engine::LocalDateTime now = LocalOfUnixSeconds(_nowTime);
    const engine::LocalDateTime last = LocalOfUnixSeconds(_LastTime);
    if (now.year != last.year) return 1;
    // Calendar days are compared, not spans of 24 hours: within one year, 23:59 and 00:01 of the
    // next day are 1 apart. The result is negative when _nowTime is the earlier one.
    return now.dayOfYear - last.dayOfYear;
}

int CommonFunction::DateDiff(const engine::LocalDateTime& dateStart, const engine::LocalDateTime& dateEnd) {
    // Only the dates are copied, so the time of day cannot shift the count and the difference is a
    // whole number of days. From 28 February to 1 March 2024 it is 2.
    engine::LocalDateTime a{dateStart.year, dateStart.month, dateStart.day};
    engine::LocalDateTime b{dateEnd.year, dateEnd.month, dateEnd.day};
    return static_cast<int>((engine::Clock::ToUnixMs(b) - engine::Clock::ToUnixMs(a)) / kMsPerDay);
}

engine::LocalDateTime CommonFunction::ConvertStringToDateTime(int64_t timeStamp) {
    return LocalOfUnixSeconds(timeStamp);
}

// ---- built-in texts

std::string CommonFunction::GetNewGuideString(int _step) {
    static const LanguageTexts steps[] = {
        {"点击屏幕进行攻击", "Press and release to attack", "點擊荧幕進行攻擊"},
        {"滑动屏幕即可移动蓄力，松开释放技能", "Press and hold to move and charge, release to attack",
         "滑動荧幕即可移動蓄力，鬆開釋放技能"},
        {"快速滑动屏幕进行闪躲位移", "Slide to use special ability", "快速滑動荧幕進行閃躲位移"},
    };
    // Steps count from 1 while the table starts at 0. The upper limit must match the number of
    // rows, or a step would read past the table.
    if (_step < 1 || _step > 3) return {};
    return Pick(steps[_step - 1]);
}

std::string CommonFunction::GetMovieGuideString(int _step) {
    static const LanguageTexts steps[] = {
        {"滑动屏幕即可<color=#45F7FF>移动蓄力</color>，松开释放<color=#15FF4F>技能</color>",
         "Press and hold to <color=#45F7FF>move and charge</color>, release to <color=#15FF4F>attack</color>",
         "滑動荧幕即可<color=#45F7FF>移動蓄力</color>，鬆開釋放<color=#15FF4F>技能</color>"},
        {"击败敌人可<color=#15FF4F>提升等级</color>", "Defeat enemy to <color=#15FF4F>level up</color>",
         "擊敗敵人可<color=#15FF4F>提升等級</color>"},
        {"地面过热，<color=#15FF4F>即将塌陷</color>",
         "The ground is about to <color=#15FF4F>collapse</color>",
         "地面過熱，<color=#15FF4F>即將塌陷</color>"},
        {"<color=#45F7FF>坠入岩浆</color>会造成<color=#15FF4F>大量伤害</color>",
         "Staying in lava will cause <color=#15FF4F>damage over time</color>",
         "<color=#45F7FF>墜入岩浆</color>会造成<color=#15FF4F>大量伤害</color>"},
        {"快速滑动屏幕进行<color=#15FF4F>闪躲位移</color>",
         "Slide to use <color=#15FF4F>movement ability</color>",
         "快速滑動荧幕進行<color=#15FF4F>閃躲位移</color>"},
        {"<color=#45F7FF>闪避位移</color>需要消耗<color=#15FF4F>能量</color>才能使用",
         "<color=#45F7FF>Movement ability</color> requires <color=#15FF4F>energy</color> to activate",
         "<color=#45F7FF>閃避位移</color>需要消耗<color=#15FF4F>能量</color>才能使用"},
    };
    // The limit of 6 goes with the six rows above and has to change along with them; other steps
    // give an empty text.
    if (_step < 1 || _step > 6) return {};
    return Pick(steps[_step - 1]);
}

std::string CommonFunction::GetBattleTips_1() {
    return Pick({"<color=#FFFFFF>攻略：</color>努力存活到最后一个！",
                 "<color=#FFFFFF>Tips: </color>Survive to the end!",
                 "<color=#FFFFFF>攻略：</color>努力存活到最後一個！"});
}

std::string CommonFunction::GetBattleTips_2() {
    return Pick(
        {"<color=#FFFFFF>攻略：</color>击败敌人根据敌人星级获得积分，最多7分，对战结束时积分最高者获胜。",
         "<color=#FFFFFF>Tips: </color>Slay enemies to gain points according to enemies' stars, max 7 "
         "points. The player with most points when the clock runs out wins.",
         "<color=#FFFFFF>攻略：</color>擊敗敵人根據敵人星級獲得積分，最多7分，對戰結束時積分最高者獲勝。"});
}

std::string CommonFunction::GetBattleTips_3() {
    return Pick({"<color=#FFFFFF>攻略：</color>尽量活下去，击败敌人获得积分。",
                 "<color=#FFFFFF>Tips: </color>Survive at all cost, while defeating enemies to gain points.",
                 "<color=#FFFFFF>攻略：</color>儘量活下去，擊敗敵人獲得積分。"});
}

std::string CommonFunction::GetTipsConfirmation3(std::string_view playerName) {
    // The player's name stands in the middle of each sentence, so the texts are joined here; Pick
    // handles only fixed ones.
    const std::string language = ProfileValues::SystemLanguage();
    const std::string name(playerName);
    if (language == "English")
        return "Do you want to load <color=red>" + name +
               "</color>'s progress? \n<color=yellow>Warning: progress in the current game will be "
               "lost.</color>";
    if (language == "Chinese2")
        return "檢測到<color=red>" + name +
               "</color>的雲端數據，是否進行覆蓋？\n<color=yellow>注意：當前記錄將會被覆蓋。</color>";
    return "检测到<color=red>" + name +
           "</color>的云端数据，是否进行覆盖？\n<color=yellow>注意：当前记录将会被覆盖。</color>";
}

}  // namespace core

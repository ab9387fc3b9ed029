#pragma once
// Static functions shared by the windows, the battle code, the launcher and the AI.
//
// Contents
//   clock and day keys        Unix seconds (64-bit), local day keys "yyyyMMdd", OutGameTime
//   duration texts            count-down and duration texts, day arithmetic
//   built-in texts            guide prompts, battle tips, cloud-progress confirmation
//   geometry, random, other   angles, distances, random strings, A/B switches
//   objects and interface     null-tolerant helpers for objects, texts, buttons, icons
//   web and signatures        HTTP POST and GET routines, MD5 signatures and the salt
//   leaderboard flags         country codes remembered for other players
//
// Local dates use the device's time zone (the engine clock's offset). Times are whole Unix
// seconds of the device clock in 64 bits; there is no server time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/render/Color.h"
#include "engine/web/WebRequest.h"

namespace engine {
class GameObject;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace core {

class JsonValue;

class CommonFunction {
public:
    // ---- clock and day keys
    // Unix seconds of a local date and time (64 bits: no 2038 rollover).
    static int64_t GetIntTime(const engine::LocalDateTime& localTime);
    static int64_t GetLongTime(const engine::LocalDateTime& localTime) { return GetIntTime(localTime); }
    // Unix seconds now, from the device clock.
    static int64_t NowUnixSeconds();
    // The local calendar date of a Unix time as yyyyMMdd.
    static int GetDateTime(int64_t _time);
    // Today's local date as the text "yyyyMMdd".
    static std::string Getxxxx_xx_xx_Date();
    // "hh:mm:ss" from 23 - hour, 59 - minute, 59 - second (one second short of the real rest).
    static std::string GetTimeToZero();
    static constexpr const char* kOutGameTimeKey = "OutGameTime";
    // Stores the Unix seconds now under "OutGameTime" (as decimal text: it needs 64 bits).
    static void SaveOutGameTime();
    // "OutGameTime", or now when it was never stored.
    static int64_t GetOutGameTime();

    // ---- duration texts and day arithmetic (end times on the LocalServerTime scale)
    static std::string GetShowStrBetweenTwoTime(int64_t _LastTime);
    static std::string GetShowStrBetweenTwoTime2(int64_t _LastTime);
    static std::string GetTimeEndTwoTime(int64_t _LastTime, int64_t& TimeSecond);
    static std::string GetBuffTime(int64_t buffTime);
    static std::string GetShopShowStrTime(int64_t _lastTime);
    static std::string GetNextDayNewCoungTime(int64_t ticks);
    static std::string GetNextDayCountTime(int TimeTyp);
    static int64_t GetNextDayNewCoungTime2(int TimeTyp);
    static int GetDayBetweenTwoTime(int64_t _nowTime, int64_t _LastTime);
    static int DateDiff(const engine::LocalDateTime& dateStart, const engine::LocalDateTime& dateEnd);
    static engine::LocalDateTime ConvertStringToDateTime(int64_t timeStamp);
    static inline std::string dateDiff;  // the last result of the next-day count-downs

    // ---- built-in texts, by the profile's language
    static std::string GetNewGuideString(int _step);
    static std::string GetMovieGuideString(int _step);
    static std::string GetBattleTips_1();
    static std::string GetBattleTips_2();
    static std::string GetBattleTips_3();
    static std::string GetTipsConfirmation3(std::string_view playerName);

    // ---- geometry
    // Degrees of the vector from `to_` to `from_`, -180 to 180 (180 when dy = 0 and dx < 0).
    static float GetAngle_360(const engine::Vec2& from_, const engine::Vec2& to_);
    static engine::Vec3 AreaRandomVec(const engine::Vec3& center, float radius);
    static float GetDistance(float x1, float y1, float x2, float y2);

    // ---- random values
    static std::string GetRandomString(int iLength);   // A-Z and 0-9
    static std::string GetRandomString2(int iLength);  // digits
    // 0 to _maxLvl - 1 from four cryptographic random bytes; _maxLvl must be at least 1.
    static int RandomNum(int _maxLvl);

    // ---- other
    // The pieces between vertical bars, empty pieces kept.
    static std::vector<std::string> ParseString(std::string_view param);
    // True only when the A/B configuration holds the member with the integer value 1.
    static bool GetABTestValue(std::string_view _paramName);
    // The A/B configuration text (the platform bridge's; empty unless it supplies one).
    static void SetABTestConfigSource(std::function<std::string()> source) {
        abTestConfig = std::move(source);
    }
    // The member "Level" of the profile's level record.
    static int GetCurrPlayerLvl();
    // The report of an event with a JSON payload: goes nowhere.
    static void SendUserJsonToServer(std::string_view eventName, const JsonValue& json);
    // Red, green, blue, alpha from eight hexadecimal digits RRGGBBAA, each byte / 255.
    static engine::Color HexToColor(std::string_view hex);

    // ---- objects and interface (a missing object or control makes each call do nothing)
    using ObjectHandler = std::function<void(engine::GameObject*)>;
    static void SetObjActive(engine::GameObject* _obj, bool _active);
    // Hides and at once shows the object again, so its enable handlers run anew.
    static void SetObjRe_Active(engine::GameObject* _obj);
    // The click (or press-down) handler of the object's pointer listener, added when missing.
    static void SetButtonClick(engine::GameObject* _obj, ObjectHandler _callback);
    static void SetButtonOnTouch(engine::GameObject* _obj, ObjectHandler _callback);
    // A copy of the template under the parent (world position kept), local scale 1, local z 0.
    static engine::GameObject* GetItemWnd(engine::GameObject* _parents,
                                          const engine::GameObject* _itemPrefabs);
    // The same for the object itself, moved rather than copied.
    static engine::GameObject* ResetItemWnd(engine::GameObject* _parents, engine::GameObject* _itemPrefabs);
    // The object and every active object below it (hidden subtrees keep their layers).
    static void SetObjLayer(engine::GameObject* go, int tarLayer);
    // Sets and applies the drawing order of the object's sorting-order component.
    static void SetObjCustomDepth(engine::GameObject* go, int sort);
    // The sprite of that name from the sprite cache; none for an empty name.
    static std::shared_ptr<const engine::Sprite> loadSprite(std::string_view spriteName);
    static void SetText(engine::Text* _taget, std::string_view _content);
    // The image's (or sprite renderer's) sprite by name; an empty name clears it.
    static void SetIcon(engine::Image* _image, std::string_view _imageName);
    static void SetIcon(engine::SpriteRenderer* _image, std::string_view _imageName);
    static void SetGray(engine::Image* image);
    // Fades an interface object in: invisible and passing pointers for 1 s, then blocking
    // pointers again and fading to opaque over 1 s (it stays not interactable).
    static void SetFadeObj(engine::GameObject* go);
    // Whether a pointer ray at the current pointer position hits an interface element.
    static bool IsPointerOverUIObject();
    // Projects through the main camera into `targetPos` (pixels, origin bottom left); true
    // when within the screen widened by `adjust` pixels on each side, edges included.
    static bool IsWorldPointInScreen(const engine::Vec3& worldPos, engine::Vec2& targetPos, float adjust);
    // Hides ShowObj for an empty time text or one without "%" that reads as a number at most
    // 0; otherwise shows it with the text.
    static void SetBuffTimeTxt(engine::GameObject* ShowObj, engine::Text* buffTxt,
                               std::string_view remainTime);

    // ---- web and signatures
    // Each request is a routine the caller starts on one of its own components; it dies with
    // that component, and a request whose component died calls nothing back.
    using WebHeaders = engine::WebRequest::Headers;  // sent in this order
    using WebCallback = std::function<void(const std::string&)>;
    // POST with a 5 s time-out. The callback runs once, with the answer, only for status 200
    // and a non-empty answer; anything else (no answer, time-out, another status, an empty
    // body) calls nothing back and is reported through DebugGame. An empty body sends none.
    static engine::Routine Post(std::string url, std::vector<uint8_t> postData, WebHeaders headers,
                                WebCallback _ac);
    // GET with a 1 s time-out; the callback runs exactly once: with the answer for status 200
    // and a non-empty answer, else with the empty text.
    static engine::Routine Get(std::string url, std::vector<uint8_t> postData, WebHeaders headers,
                               WebCallback _ac);
    // MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string UserMd5(std::string_view str);
    // The secret setting that holds the leaderboard signing salt (46 characters shared with the
    // server; from the settings file or LAVA_ARENA_LEADERBOARD_SALT, never from the source).
    static constexpr const char* kMd5SignSetting = "leaderboard_salt";
    // The signing salt, appended last to every signature. Never send, show or log it. Empty
    // when it is not configured: signatures are then made without it and the server refuses them.
    static std::string md5Sign();
    // Where the leaderboard server is: settings (settings.json or LAVA_ARENA_<NAME>).
    static constexpr const char* kLeaderboardHostSetting = "leaderboard_host";      // "": no traffic
    static constexpr const char* kLeaderboardPortSetting = "leaderboard_port";      // 9966
    static constexpr const char* kLeaderboardSchemeSetting = "leaderboard_scheme";  // "http" | "https"
    static constexpr int kLeaderboardDefaultPort = 9966;
    // Defines the web settings (the salt secret) and their checks; called at start-up before
    // the settings are validated, and again harmlessly by the readers below.
    static void DefineWebSettings();
    // "scheme://host:port" of the leaderboard server; empty when no host is set (said once on
    // the engine log) or when the host, port or scheme is bad (one warning per bad value),
    // and then `whyNot` says so ("no host", "bad host", "bad port", "bad scheme").
    static std::string LeaderboardBaseUrl(std::string* whyNot = nullptr);
    // POST with a 5 s time-out that hands the whole answer (network error, status, text) to
    // `onDone` on the main thread, whatever it is. Reports nothing: the caller names the
    // exchange in its own report. Nothing waits on it; the request needs no component.
    static void PostForAnswer(const std::string& url, const std::vector<uint8_t>& postData,
                              const WebHeaders& headers, std::function<void(const engine::WebResponse&)> onDone);
    static int64_t getWebTime() { return 0; }  // there is no server time
    // Today's local date as the number yyyyMMdd.
    static int32_t getWebDate();
    // The low 32 bits of `x` with their bytes reversed; the high 32 bits are dropped.
    static constexpr uint32_t swapEndian(uint64_t x) {
        const auto low = static_cast<uint32_t>(x);
        return (low >> 24) | ((low >> 8) & 0x0000FF00u) | ((low << 8) & 0x00FF0000u) | (low << 24);
    }

    // ---- leaderboard flags
    static constexpr const char* kRankFlagJsonKey = "RankFlagJson";
    // The country code remembered for another player's id in the profile's "RankFlagJson"
    // (a JSON object from id to code). An id without a code of at least two characters gets
    // a random country, stored for it, so the player keeps one flag on this device. The
    // store keeps the kRankFlagMaxIds ids drawn last; older ones are dropped.
    static constexpr int kRankFlagMaxIds = 1000;
    static std::string GetOtherFlag(std::string_view Id);
    // The random country draw of the country table; "US" until it supplies one (the draw of
    // an empty table).
    static void SetRandomCountrySource(std::function<std::string()> source) {
        randomCountry = std::move(source);
    }

private:
    static inline std::function<std::string()> abTestConfig;
    static inline std::function<std::string()> randomCountry;
};

}  // namespace core

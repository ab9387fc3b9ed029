#pragma once
// The one scene component through which the game talks to the phone and its SDKs (all
// stand-ins in this build, engine/sdk): it starts the ad, analytics, attribution and social
// SDKs, relays the ad SDK's reward reports to AdsManager, sends the retention, registration,
// login and game events, watches the internet connection (the offline hint; a match in
// progress ends when the connection drops) and answers the Back key.
//
// The native side's by-name entry points (reward given, video closed, ...) are private: only
// the SDK stand-ins' listeners registered here call them, so no outside text can grant a
// reward. The layers above set the hooks this bridge calls (the battle manager, the game
// mode); until then they do nothing.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace data {

enum class ADType;

class Android2Vessa : public engine::Component {
public:
    static constexpr const char* kTypeName = "Android2Vessa";
    static constexpr const char* kFirstDayKey = "SevenDayLog_FirstDay";
    static constexpr const char* kLastDayKey = "SevenDayLog_LastDay";
    static constexpr int kDayKeyAbsent = 888;
    static constexpr int kReachabilityFrames = 60;

    static Android2Vessa* instance() { return live.Get(); }
    static void Register();

    // The A/B configuration read at start: none in this build, so every A/B switch is off.
    static inline std::string abtestJson;

    // ---- hooks set from above (the battle layer; the runner wires them)
    struct Hooks {
        std::function<bool()> battleManagerExists;  // MyGameManager.Instance is set
        std::function<int()> roomType;              // the profile's RoomType of the match
        std::function<void()> forceOutRoom;         // the current mode's ForceOutRoom (ranking hand-over)
        std::function<void()> leaveRoom;            // MyGameManager.LeaveRoom
    };
    static inline Hooks hooks;

    // ---- platform
    static bool InMobile() { return engine::Application::IsMobilePlatform(); }
    static bool InAndroid() { return engine::Application::IsAndroid(); }
    static bool InIPhone() { return engine::Application::IsIPhone(); }

    // ---- ads (used by AdsManager)
    static bool IsCustomVedioReady(ADType type);
    static bool IsRewardVedioReady() { return false; }
    static void ShowCustomVideo(ADType type);
    static void LoadCustomRewardVideo(ADType adType);

    // ---- analytics, attribution, social
    // Nothing until the analytics SDK reported itself usable; bare when paramInt < 0.
    static void FirebaseLogEvent(std::string_view eventName, int paramInt = -1);
    static void AppLog_Register();
    static void AppLog_UpdateLevel(int level);
    static void LoginReport();
    static void AppLog_UmengReport(std::string_view, std::string_view = {}, std::string_view = {}) {}
    static void AppLog_CustomReport(std::string_view, std::string_view) {}
    static std::string AppLog_GetABConfig() { return {}; }

    // ---- application
    static void Quit();
    // The connecting overlay "Canvas_OnConnecting" (kept across scene loads); nothing calls them.
    void OpenConnectingWnd();
    void CloseConnectingWnd();
    bool ConnectingShown() const { return static_cast<bool>(onConnectingObj); }
    bool EscHintShown() const { return static_cast<bool>(escHintObj); }

    // The retention day number between two stored day keys (year x 1000 + day of the year):
    // real days, so 31 December then 1 January is 1 day apart.
    static int RetentionDays(int firstDayKey, int dayKey);
    static int DayKey(const engine::LocalDateTime& t) { return t.year * 1000 + t.dayOfYear; }

    bool FirebaseInitDown() const { return firebaseInitDown.load(std::memory_order_acquire); }
    bool OfflineHintShown() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Entry points the native side calls by name; here only the SDK listeners do.
    void OnSDKInitDown(const std::string&) { SDK_InitDown = true; }
    void OnRewardVideoPlayCompleted(const std::string& s);
    void OnRewardVideoClose(const std::string& s);
    void OnRewardVideoLoadFailed(const std::string& s);

    void StartSdks();
    void WatchReachability();

    static inline engine::Ref<Android2Vessa> live;
    engine::Ref<engine::GameObject> escHintObj;
    engine::Ref<engine::GameObject> offlineHintObj;
    engine::Ref<engine::GameObject> onConnectingObj;
    int frameCount = 0;
    engine::NetworkReachability lastReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    bool SDK_InitDown = false;
    // Written by the analytics check's continuation on the SDK's worker thread, which may end
    // after this component is gone: so it is not a member.
    static inline std::atomic<bool> firebaseInitDown{false};
    bool isLive = false;
};

// The social SDK's manager: app events wait until the SDK is ready.
class FacebookSdkManager {
public:
    static void ReportEvent(std::string_view eventid);
};

// The native tools: the phone's country code ("US" off the phone's plug-in).
class MyAndroidTools {
public:
    static std::string GetCountryCode();
};

}  // namespace data

#include "data/platform/Android2Vessa.h"

#include "core/util/CommonFunction.h"
#include "data/platform/AdsManager.h"
#include "data/profile/MgrGameDataLogin.h"
#include "engine/Serialization.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/ui/UiLayout.h"
#include "engine/Settings.h"
#include "engine/sdk/PlatformSdk.h"

namespace data {

namespace {

constexpr const char* kOfflineHint = "Canvas_OfflineHint";
constexpr const char* kEscHint = "Canvas_Hint";
constexpr const char* kCallbackObject = "Android2Vessa";

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// A stored day key (year x 1000 + day of the year) as days since 1970.
int64_t DaysOfKey(int key) {
    return DaysFromCivil(key / 1000, 1, 1) + (key % 1000) - 1;
}

void TrackRetention(const char* eventName) {
    FacebookSdkManager::ReportEvent(eventName);
    engine::PlatformSdk::Get().attribution().TrackEvent(eventName, {{"af_param_1", "null"}});
}

}  // namespace

void Android2Vessa::Register() {
    engine::ComponentRegistry::Register<Android2Vessa>(kTypeName);
}

int Android2Vessa::RetentionDays(int firstDayKey, int dayKey) {
    return static_cast<int>(DaysOfKey(dayKey) - DaysOfKey(firstDayKey));
}

bool Android2Vessa::IsCustomVedioReady(ADType) {
    return InAndroid() && engine::PlatformSdk::Get().ads().IsRewardedVideoLoaded();
}

void Android2Vessa::ShowCustomVideo(ADType) {
    if (InAndroid()) engine::PlatformSdk::Get().ads().ShowRewardedVideo(AdsManager::kRewardPlacement);
}

void Android2Vessa::LoadCustomRewardVideo(ADType) {
    // The SDK loads videos by itself; this only looks.
    (void)engine::PlatformSdk::Get().ads().IsRewardedVideoLoaded();
}

void Android2Vessa::FirebaseLogEvent(std::string_view eventName, int paramInt) {
    Android2Vessa* self = instance();
    if (!self || !self->FirebaseInitDown()) return;
    engine::Debug::Log("analytics event " + std::string(eventName));
    if (paramInt < 0)
        engine::PlatformSdk::Get().analytics().LogEvent(eventName);
    else
        engine::PlatformSdk::Get().analytics().LogEvent(eventName, "param1", paramInt);
}

void Android2Vessa::AppLog_Register() {
    if (!InMobile()) return;
    FacebookSdkManager::ReportEvent("fb_mobile_complete_registration");
    engine::PlatformSdk::Get().attribution().TrackEvent("af_complete_registration", {{"af_param_1", "null"}});
    engine::PlatformSdk::Get().analytics().LogEvent("Register");
}

void Android2Vessa::AppLog_UpdateLevel(int level) {
    if (!InMobile()) return;
    engine::PlatformSdk::Get().analytics().LogEvent("Hero_HighestLevel", "param1", level);
}

void Android2Vessa::LoginReport() {
    if (!InMobile()) return;
    engine::PlatformSdk::Get().attribution().TrackEvent("af_login", {{"af_param_1", "null"}});
    engine::PlatformSdk::Get().analytics().LogEvent("Login");
}

void Android2Vessa::Quit() {
    core::CommonFunction::SaveOutGameTime();
    engine::Application::Quit();
}

void Android2Vessa::OpenConnectingWnd() {
    if (onConnectingObj) return;
    if (engine::GameObject* made = engine::UiLayout::Instantiate("Canvas_OnConnecting")) {
        made->transform().SetLocalScale(engine::Vec3(0.0f));
        engine::DontDestroyOnLoad(*made);
        onConnectingObj = made;
    }
}

void Android2Vessa::CloseConnectingWnd() {
    if (engine::GameObject* overlay = onConnectingObj.Get()) engine::Destroy(overlay);
    onConnectingObj = nullptr;
}

bool Android2Vessa::OfflineHintShown() const {
    engine::GameObject* hint = offlineHintObj.Get();
    return hint && hint->activeSelf();
}

void Android2Vessa::Awake() {
    if (live) {
        engine::Destroy(&gameObject());
        return;
    }
    live = this;
    isLive = true;
    engine::DontDestroyOnLoad(gameObject());
    if (!InMobile()) return;
    StartSdks();
}

void Android2Vessa::StartSdks() {
    engine::PlatformSdk& sdk = engine::PlatformSdk::Get();
    engine::RewardedVideoListener listener;
    listener.onLoadFailed = [this](const std::string& s) { OnRewardVideoLoadFailed(s); };
    listener.onRewardGiven = [this] { OnRewardVideoPlayCompleted({}); };
    listener.onClosed = [this] { OnRewardVideoClose({}); };
    // A show that fails never opens or closes; without this the next request would wait on it.
    listener.onShowFailed = [this](const std::string& s) { OnRewardVideoClose(s); };
    sdk.ads().SetRewardedVideoListener(std::move(listener));
    // The customer id is the per-install device id, never a hardware id.
    sdk.ads().Start(MgrGameDataLogin::DeviceUniqueId(), 0, false, [this] { OnSDKInitDown({}); });
    // The continuation runs on the SDK's worker thread: it only sets the atomic flag and logs.
    // The analytics stand-in outlives its check (its owner waits for it), this component may not.
    firebaseInitDown.store(false, std::memory_order_release);
    engine::Analytics& analytics = sdk.analytics();
    analytics.CheckDependenciesAsync([&analytics](bool available) {
        firebaseInitDown.store(available, std::memory_order_release);
        if (available) analytics.LogLoginEvent();
    });
    const std::string key = engine::Settings::GetString(engine::Settings::kAttributionDevKey);
    sdk.attribution().SetDevKey(key);
    sdk.attribution().SetAppId(engine::Application::identifier());
    sdk.attribution().Start(key, kCallbackObject);
}

void Android2Vessa::Start() {
    if (!isLive) return;
    if (InMobile()) {
        const int d = DayKey(engine::Engine::Get().clock().LocalNow());
        if (engine::PlayerPrefs::GetInt(kFirstDayKey, kDayKeyAbsent) == kDayKeyAbsent)
            engine::PlayerPrefs::SetInt(kFirstDayKey, d);
        if (engine::PlayerPrefs::GetInt(kLastDayKey, kDayKeyAbsent) == kDayKeyAbsent)
            engine::PlayerPrefs::SetInt(kLastDayKey, d);
        if (RetentionDays(engine::PlayerPrefs::GetInt(kLastDayKey, d), d) > 0) {
            const int n = RetentionDays(engine::PlayerPrefs::GetInt(kFirstDayKey, d), d);
            if (n == 1) TrackRetention("fb_r2");
            if (n == 2) TrackRetention("fb_r3");
            if (n == 6) TrackRetention("fb_r7");
            engine::PlayerPrefs::SetInt(kLastDayKey, d);
        }
    }
    abtestJson = AppLog_GetABConfig();
}

void Android2Vessa::Update() {
    if (!isLive) return;
    if (engine::Application::GetBackKeyDown()) {
        if (engine::GameObject* hint = escHintObj.Get()) {
            engine::Destroy(hint);
            escHintObj = nullptr;
        } else if (engine::GameObject* made = engine::UiLayout::Instantiate(kEscHint)) {
            made->transform().SetLocalScale(engine::Vec3(0.0f));
            escHintObj = made;
        }
    }
    if (++frameCount < kReachabilityFrames) return;
    frameCount = 0;
    WatchReachability();
}

void Android2Vessa::WatchReachability() {
    const engine::NetworkReachability now = engine::Application::internetReachability();
    if (now == lastReachability || core::CommonFunction::GetABTestValue("offline")) return;
    lastReachability = now;
    if (now != engine::NetworkReachability::NotReachable) {
        if (engine::GameObject* hint = offlineHintObj.Get()) hint->SetActive(false);
        return;
    }
    if (engine::GameObject* hint = offlineHintObj.Get()) {
        hint->SetActive(true);
    } else if (engine::GameObject* made = engine::UiLayout::Instantiate(kOfflineHint)) {
        engine::DontDestroyOnLoad(*made);
        offlineHintObj = made;
    } else {
        // No layout for the hint: an empty object stands for it, so its state stays visible.
        engine::GameObject* stand = engine::GameObject::Create(kOfflineHint);
        engine::DontDestroyOnLoad(*stand);
        offlineHintObj = stand;
    }
    if (!hooks.battleManagerExists || !hooks.battleManagerExists()) return;
    const int type = hooks.roomType ? hooks.roomType() : 0;
    // A season match (8) hands over its ranking like the lava types, as the battle
    // manager's resume path does, so its results window gets the places so far.
    if ((type >= 8 && type <= 11) && hooks.forceOutRoom) hooks.forceOutRoom();
    if (hooks.leaveRoom) hooks.leaveRoom();
}

void Android2Vessa::OnDestroy() {
    if (!isLive) return;
    if (live == this) live = nullptr;
    engine::PlatformSdk::Get().ads().SetRewardedVideoListener({});
}

void Android2Vessa::OnRewardVideoPlayCompleted(const std::string&) {
    if (AdsManager* ads = AdsManager::instance()) ads->OnRewardCompleted();
}

void Android2Vessa::OnRewardVideoClose(const std::string&) {
    if (AdsManager* ads = AdsManager::instance()) ads->OnRewardVideoClose();
    LoadCustomRewardVideo(ADType::NONE);
}

void Android2Vessa::OnRewardVideoLoadFailed(const std::string&) {
    if (AdsManager* ads = AdsManager::instance()) ads->OnLoadFailed();
}

void FacebookSdkManager::ReportEvent(std::string_view eventid) {
    engine::PlatformSdk::Get().social().LogAppEvent(eventid);
}

std::string MyAndroidTools::GetCountryCode() {
    if (!engine::Application::IsAndroid()) return "US";
    engine::NativePlugin* plugin = engine::PlatformSdk::Get().NativeObject(engine::NativePlugin::kClassName);
    return plugin ? plugin->CallString("GetCountryCode") : std::string("US");
}

}  // namespace data

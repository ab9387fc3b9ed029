/*
 * Runs ad requests as a small state machine: a request stores its callback, SDK and pause reports
 * only set flags, and Update pays out once both needCheckCB and needUseCB are set. A reward report
 * sets both flags at once. An interstitial sets needCheckCB when shown, and the app's return sets
 * needUseCB.
 */
#include "data/platform/AdsManager.h"

#include "core/events/MgrBroadCast.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "engine/Device.h"
#include "engine/Preferences.h"
#include "engine/Serialization.h"
#include "engine/Time.h"
#include "engine/sdk/PlatformSdk.h"

namespace data {

void AdsManager::Register() {
    engine::ComponentRegistry::Register<AdsManager>(kTypeName);
}

void AdsManager::Awake() {
    // The first component to awake becomes the instance; a later one leaves it in place, and
    // OnDestroy clears it only for its holder.
    if (!live) live = this;
}

void AdsManager::OnDestroy() {
    if (live == this) live = nullptr;
}

bool AdsManager::IsCustomVedioReady(ADType type) const {
    if (type == ADType::NONE || !engine::Application::IsMobilePlatform()) return false;
    return Android2Vessa::IsCustomVedioReady(type);
}

bool AdsManager::isIttVideoReady() const {
    return engine::PlatformSdk::Get().ads().IsInterstitialLoaded(kInterstitialPlacement);
}

void AdsManager::LoadCustomAD(ADType type) {
    if (type == ADType::NONE) return;
    nowCustomADEvent = "event_" + std::to_string(static_cast<int>(type));
    Android2Vessa::LoadCustomRewardVideo(type);
}

void AdsManager::ShowRewardVideo(ADType type, std::function<void()> cb) {
    // In the editor the callback runs at once, inside this call, and no ad counter moves.
    if (engine::Application::IsEditor()) {
        if (cb) cb();
        return;
    }
    // The video on screen pays the caller that asked for it.
    if (isShowing) return;
    RewardCallback = std::move(cb);
    needCheckCB = needUseCB = false;
    if (!IsCustomVedioReady(type)) {
        RewardCallback = nullptr;  // could never run: only a reward report pays
        if (showHint) showHint(kNoVideoHint);
        return;
    }
    // Set at the request rather than when the video appears, so a second request during the delay
    // is ignored too. A request at 10.0 seconds is shown by the first Update at or after 10.2.
    isShowing = true;
    showType = type;
    showAt = engine::Time::realtimeSinceStartupAsDouble() + kShowDelaySeconds;
}

void AdsManager::ShowRewardVideo(ADType dType) {
    Android2Vessa::ShowCustomVideo(dType);
}

bool AdsManager::ShowIttVideo(std::function<void()> cb) {
    if (engine::Application::IsEditor()) {
        if (cb) cb();
        return true;
    }
    // Nothing shown: nothing to complete, and no ad to count.
    if (!isIttVideoReady()) return false;
    needUseCB = false;
    needCheckCB = true;
    RewardCallback = std::move(cb);
    engine::PlatformSdk::Get().ads().ShowInterstitial(kInterstitialPlacement);
    return true;
}

// Closing alone pays nothing: the callback stays stored until a reward report comes or a later
// request replaces it.
void AdsManager::OnRewardVideoClose() {
    if (engine::Application::IsMobilePlatform()) isShowing = false;
}

void AdsManager::OnLoadFailed() {
    Android2Vessa::FirebaseLogEvent("ADS_LoadFail");
}

void AdsManager::OnRewardCompleted() {
    isShowing = false;
    needCheckCB = needUseCB = true;
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused) return;
    isShowing = false;
    // Returning to the app completes an interstitial. A rewarded video stays unpaid here, because
    // its needCheckCB is still false until the reward report.
    needUseCB = true;
}

void AdsManager::AddAdCount() {
    engine::PlayerPrefs::SetInt(kWingsVideoCountKey, engine::PlayerPrefs::GetInt(kWingsVideoCountKey, 0) + 1);
}

void AdsManager::Update() {
    if (showAt >= 0 && engine::Time::realtimeSinceStartupAsDouble() >= showAt) {
        showAt = -1.0;
        ShowRewardVideo(showType);
        FacebookSdkManager::ReportEvent("fb_adsclick");
        engine::PlatformSdk::Get().attribution().TrackEvent("fb_adsclick", {{"af_param_1", "null"}});
    }
    if (!(needCheckCB && needUseCB) || !RewardCallback) return;
    // The callback is moved out and the state cleared before the call, so a callback that asks for
    // another ad can store its own without it being wiped afterwards. The explicit null is needed
    // because a moved-from std::function has no specified content.
    std::function<void()> cb = std::move(RewardCallback);
    RewardCallback = nullptr;
    needCheckCB = needUseCB = false;
    cb();
    AddAdCount();
    GameDataManager::SetPlayerDaliyAdsNum(GameDataManager::PlayerDaliyAdsNum() + 1);
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshRedDot);
}

}  // namespace data

#pragma once
// The facade through which windows ask for ads: a rewarded video that pays an in-game reward
// and an interstitial between screens. The caller's callback runs on the main thread from
// the per-frame payout, never inside an SDK callback: a rewarded video pays only after the
// SDK reported the reward given; an interstitial completes when the app comes back from it.
// Every delivered ad advances the ad counters.
//
// Two deliberate departures from a plain facade: a second rewarded request while a video
// shows is ignored together with its callback (the first caller is paid), and an
// interstitial that is not loaded shows nothing, runs nothing and counts no ad.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace data {

enum class ADType { NONE = 0, NO_1, NO_2, NO_3, NO_4, NO_5, NO_6, NO_7, NO_8, NO_9, NO_10 };

class AdsManager : public engine::Component {
public:
    static constexpr const char* kTypeName = "AdsManager";
    static constexpr const char* kRewardPlacement = "pluvo_video0";
    static constexpr const char* kInterstitialPlacement = "pluvo_tableplaque0";
    static constexpr const char* kWingsVideoCountKey = "WndNewWingsVideoCount_Gets";
    static constexpr int kNoVideoHint = 1113;
    static constexpr double kShowDelaySeconds = 0.2;

    static AdsManager* instance() { return live.Get(); }
    static void Register();

    // Set from the lobby: the toast of a language text (WndNewHint.Show).
    static inline std::function<void(int languageId)> showHint;

    void ShowRewardVideo(ADType type, std::function<void()> cb);
    void ShowRewardVideo(ADType dType);
    // Runs `cb` after the interstitial; true when one was shown (false: nothing ran).
    bool ShowIttVideo(std::function<void()> cb);
    bool IsCustomVedioReady(ADType type) const;
    bool isIttVideoReady() const;
    bool IsRewardVideoReady() const { return false; }
    void LoadCustomAD(ADType type);

    // SDK reports, through the bridge.
    void OnRewardVideoClose();
    void OnLoadFailed();
    void OnRewardCompleted();
    void OnLoadSuccess() {}

    bool IsShowing() const { return isShowing; }
    bool HasPendingCallback() const { return static_cast<bool>(RewardCallback); }
    const std::string& NowCustomADEvent() const { return nowCustomADEvent; }

    // The wings window's count of watched ads (WndNewWingsSelect.AddAdCount).
    static void AddAdCount();

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    static inline engine::Ref<AdsManager> live;
    std::function<void()> RewardCallback;
    bool needCheckCB = false;
    bool needUseCB = false;
    bool isShowing = false;
    double showAt = -1.0;  // real seconds when the requested video is put on screen; < 0: none
    ADType showType = ADType::NONE;
    std::string nowCustomADEvent = "event_1";
};

}  // namespace data

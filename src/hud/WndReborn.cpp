#include "hud/WndReborn.h"

#include <memory>

#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/PlatformSdk.h"
#include "match/LaunchManager.h"

namespace hud {

namespace {

int RoomTypeNow() {
    return static_cast<int>(data::GameDataManager::RoomType());
}

int RevivesLeft() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    return launch ? launch->gameRoomCanReviveForAdsNum : 0;
}

}  // namespace

WndReborn::Hooks& WndReborn::GetHooks() {
    static Hooks hooks;
    return hooks;
}

WndReborn& WndReborn::Open() {
    WndReborn* wnd = _instance.Get();
    if (!wnd) {
        auto* go = engine::GameObject::Create("WndReborn");
        go->SetActive(false);
        wnd = go->AddComponent<WndReborn>();
        _instance = wnd;
    }
    if (wnd->gameObject().activeSelf()) wnd->gameObject().SetActive(false);
    wnd->gameObject().SetActive(true);
    return *wnd;
}

void WndReborn::Hide() {
    if (WndReborn* wnd = _instance.Get()) wnd->gameObject().SetActive(false);
}

void WndReborn::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

void WndReborn::Opening() {
    bool videoReady = false;
    if (data::AdsManager* manager = data::AdsManager::instance()) {
        manager->LoadCustomAD(data::ADType::NO_1);
        videoReady = manager->IsCustomVedioReady(data::ADType::NO_1);
    } else {
        // A match scene with no ad manager (tests of the match alone) asks the SDK itself.
        engine::AdMediation& ads = engine::PlatformSdk::Get().ads();
        if (!ads.IsStarted()) ads.Start("", 0, false);
        ads.LoadRewardedVideo();
        videoReady = ads.IsRewardedVideoLoaded();
    }
    const auto& language = data::RefLanguageList::Instance();
    reviveCaption = language.GetNewLanguage(kReviveCaption);
    exitCaption = language.GetNewLanguage(kExitCaption);
    rebornDisabledShown = false;
    rebornBtnShown = RevivesLeft() > 0 && videoReady;
    if (!rebornBtnShown && RevivesLeft() > 0) rebornDisabledShown = true;
    // The endless mode's stronger-hero offer joins here with that mode.
    _countDown = initSec;
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    if (_timer) timers->Remove(_timer);
    auto timer = std::make_shared<core::TimerSystem::Timer>();
    timer->lifeTime = initSec * 1000;
    timer->interval = 1000;
    engine::Ref<WndReborn> self(this);
    timer->intervalCallback = core::Callback<int>([self](int) {
        if (WndReborn* w = self.Get()) --w->_countDown;
    });
    timer->callback = core::Callback<>([self] {
        if (WndReborn* w = self.Get()) w->ExitToMainUI();
    });
    _timer = timers->AddModeTimer(timer);
}

void WndReborn::OnRebornForAds() {
    if (RevivesLeft() <= 0) return;
    if (core::TimerSystem* timers = core::TimerSystem::Inst(); timers && _timer) timers->Remove(_timer);
    if (GetHooks().setLookAds) GetHooks().setLookAds(true);
    engine::Ref<WndReborn> self(this);
    if (data::AdsManager* manager = data::AdsManager::instance()) {
        manager->ShowRewardVideo(data::ADType::NO_1, [self] {
            if (WndReborn* w = self.Get()) w->OnReward();
        });
        return;
    }
    engine::AdMediation& ads = engine::PlatformSdk::Get().ads();
    engine::RewardedVideoListener listener;
    listener.onRewardGiven = [self] {
        if (WndReborn* w = self.Get()) w->OnReward();
    };
    ads.SetRewardedVideoListener(std::move(listener));
    ads.ShowRewardedVideo(kPlacement);
}

void WndReborn::OnReward() {
    if (match::LaunchManager* launch = match::LaunchManager::instance()) --launch->gameRoomCanReviveForAdsNum;
    const int roomType = RoomTypeNow();
    if (roomType == 10) data::Android2Vessa::FirebaseLogEvent("EndlessRevive_Ads");
    if (roomType == 9) data::Android2Vessa::FirebaseLogEvent("BattleRevive_Ads");
    // The endless mode's stronger-hero replacement joins here with that mode.
    if (GetHooks().rebornLocalHero) GetHooks().rebornLocalHero();
    gameObject().SetActive(false);
    if (roomType == 9 && GetHooks().gameContinue) GetHooks().gameContinue();
}

void WndReborn::Exit() {
    gameObject().SetActive(false);
    ExitToMainUI();
}

void WndReborn::ExitToMainUI() {
    if (core::TimerSystem* timers = core::TimerSystem::Inst(); timers && _timer) timers->Remove(_timer);
    _timer.reset();
    const int roomType = RoomTypeNow();
    if (roomType == 10) {
        if (GetHooks().gameOver) GetHooks().gameOver();
    } else if (roomType == 9) {
        if (GetHooks().localPlayerMustDie) GetHooks().localPlayerMustDie();
    }
}

void RegisterRebornWindow() {
    engine::ComponentRegistry::Register<WndReborn>(WndReborn::kTypeName);
}

}  // namespace hud

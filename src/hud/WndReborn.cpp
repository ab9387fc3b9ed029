/*
 * Offers a dead hero a way back and carries out the outcome. Open switches the object on, and
 * OnEnable runs Opening, which asks for the video, decides which buttons show and starts the
 * count-down. From there OnRebornForAds leads through the ad callback to OnReward, while Exit and
 * the timer both end in ExitToMainUI. The revive count lives in LaunchManager, and the hero draw
 * made in Opening is read again in OnReward, so the reward follows the same draw as the offer.
 */
#include "hud/WndReborn.h"

#include <algorithm>
#include <memory>

#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "data/platform/AdsManager.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/GameObject.h"
#include "engine/Serialization.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/PlatformSdk.h"
#include "match/LaunchManager.h"
#include "match/PlayerPrivateData.h"
#include "match/RoomCharacter.h"
#include "match/RoomDataExtensions.h"
#include "net/Network.h"

namespace hud {

namespace {

// The window compares raw numbers: 9 and 10 have branches of their own, and with another type
// leaving the window calls no end hook.
int RoomTypeNow() {
    return static_cast<int>(data::GameDataManager::RoomType());
}

int RevivesLeft() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    return launch ? launch->gameRoomCanReviveForAdsNum : 0;
}

std::shared_ptr<match::PlayerPrivateData> LocalRecord() {
    match::LaunchManager* launch = match::LaunchManager::instance();
    match::RoomCharacter* hero = launch ? launch->LocalPlayerCtrl.Get() : nullptr;
    return hero ? hero->ppData() : nullptr;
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
        // Kept inactive while the component is added, so that Opening runs at the activation below
        // and not twice.
        go->SetActive(false);
        wnd = go->AddComponent<WndReborn>();
        _instance = wnd;
    }
    // OnEnable runs only on a change from inactive to active, so an open window is switched off
    // first to start over.
    if (wnd->gameObject().activeSelf()) wnd->gameObject().SetActive(false);
    wnd->gameObject().SetActive(true);
    return *wnd;
}

void WndReborn::Hide() {
    if (WndReborn* wnd = _instance.Get()) wnd->gameObject().SetActive(false);
}

void WndReborn::OnDestroy() {
    // A later window may have taken the reference in Awake; this check keeps the old one from
    // clearing it.
    if (_instance.Get() == this) _instance = nullptr;
}

// Two models up, capped at the table's row count k: with k = 10, model 3 gives 5, 9 gives 10, and
// 10 gives 0. A missing record also gives 0.
int WndReborn::StrongerModel() {
    const auto record = LocalRecord();
    const int k = data::RefModelList::Instance().Count();
    if (!record || record->ModelId >= k) return 0;
    return std::min(record->ModelId + 2, k);
}

void WndReborn::ShowHeroOffer() {
    const int modelId = StrongerModel();
    if (modelId <= 0) return;
    heroPanelShown = true;
    if (const data::ModelData* row = data::RefModelList::Instance().GetDataByID(modelId)) {
        heroIcon = row->IconName;
        heroName = row->GetName();
    }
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
    const int roomType = RoomTypeNow();
    if (roomType == 10) heroPanelShown = false;
    rebornDisabledShown = false;
    rebornBtnShown = RevivesLeft() > 0 && videoReady;
    if (rebornBtnShown && roomType == 10) {
        _currTempIndex = core::CommonFunction::RandomNum(100);
        if (_currTempIndex <= kStrongerHeroChance) ShowHeroOffer();
    }
    // Revives left but no video ready shows the disabled mark; with no revives left neither button
    // nor mark shows.
    if (!rebornBtnShown && RevivesLeft() > 0) rebornDisabledShown = true;
    _countDown = initSec;
    core::TimerSystem* timers = core::TimerSystem::Inst();
    if (!timers) return;
    // A timer from an earlier opening would go on counting this one down and end it early.
    if (_timer) timers->Remove(_timer);
    auto timer = std::make_shared<core::TimerSystem::Timer>();
    // Times are in milliseconds: 8 seconds give a life of 8000 with a tick each 1000, each
    // lowering the number by one.
    timer->lifeTime = initSec * 1000;
    timer->interval = 1000;
    // The timer can outlive the window, so its callbacks hold a reference they check and not a
    // bare this.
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
    const int roomType = RoomTypeNow();
    if (roomType == 10) data::Android2Vessa::AppLog_CustomReport("Combat_Endless_Revive_BeforeAds", "");
    if (roomType == 9) data::Android2Vessa::AppLog_CustomReport("Combat_Norm_Revive_BeforeAds", "");
    if (RevivesLeft() <= 0) return;
    // Stops the count-down before the video starts, or its end would call ExitToMainUI while the
    // player is watching.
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
    const int roomType = RoomTypeNow();
    if (roomType == 10) {
        data::Android2Vessa::AppLog_CustomReport("Combat_Endless_Revive", "");
        data::Android2Vessa::FirebaseLogEvent("EndlessRevive_Ads");
    } else if (roomType == 9) {
        data::Android2Vessa::AppLog_CustomReport("Combat_Norm_Revive", "");
        data::Android2Vessa::FirebaseLogEvent("BattleRevive_Ads");
    }
    // A revive is spent when the reward arrives, not when the button is pressed.
    if (match::LaunchManager* launch = match::LaunchManager::instance()) --launch->gameRoomCanReviveForAdsNum;
    bool replaced = false;
    if (roomType == 10 && _currTempIndex <= kStrongerHeroChance) {
        // Worked out before the record is overwritten below, since StrongerModel reads that same
        // record.
        const int modelId = StrongerModel();
        const auto record = LocalRecord();
        if (modelId > 0) heroPanelShown = true;
        if (modelId > 0 && record && data::RefModelList::Instance().GetDataByID(modelId)) {
            record->ModelId = modelId;
            if (net::Room* room = net::Network::CurrentRoom())
                match::RoomDataExtensions::SetJson(
                    *room, std::string(match::RoomDataExtensions::ID_Tick) + record->PlayerID,
                    core::JsonUtilityPlus::ToStringForJS(record->ToJson()));
            // Without this hook replaced stays false and the ordinary revive below takes over, so
            // the two revives never both run.
            if (GetHooks().rebornPlayer) {
                GetHooks().rebornPlayer(modelId);
                replaced = true;
            }
        }
    }
    if (!replaced && GetHooks().rebornLocalHero) GetHooks().rebornLocalHero();
    gameObject().SetActive(false);
    if (roomType == 9 && GetHooks().gameContinue) GetHooks().gameContinue();
}

void WndReborn::Exit() {
    gameObject().SetActive(false);
    ExitToMainUI();
}

// Also called by the timer's own end. Dropping the handle keeps a later opening from removing a
// timer that is gone.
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

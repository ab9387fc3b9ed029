#pragma once
// The revive window of the lava matches. The game mode opens it when the local hero dies
// while a revive by video may be offered; the player may watch a rewarded video to come back,
// leave, or let the 8-second count-down (a game-mode timer) run out, which ends the chance.
// The window reaches the battle layer through Hooks, which the lava mode installs.

#include <functional>
#include <string>

#include "core/timers/TimerSystem.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
}

namespace hud {

class WndReborn : public engine::Component {
public:
    static constexpr const char* kTypeName = "WndReborn";
    std::string_view TypeName() const override { return kTypeName; }
    static constexpr const char* kPlacement = "pluvo_video0";
    static constexpr int kReviveCaption = 200507;
    static constexpr int kExitCaption = 100201;

    struct Hooks {
        std::function<void()> localPlayerMustDie;  // GameMode_WarlockBattle.PlayerMustDie(local record)
        std::function<void()> gameContinue;        // GameMode_WarlockBattle.GameContinue
        std::function<void()> gameOver;            // the current mode's GameOver (endless)
        std::function<void()> rebornLocalHero;     // PlayerCtrl.Reborn of the local hero
        std::function<void(bool)> setLookAds;      // MyGameManager.LookAds
        // The endless mode's RebornPlayer: the local hero comes back as that hero model.
        // Unset (that mode is still to come): the hero revives as it was.
        std::function<void(int)> rebornPlayer;
    };
    static Hooks& GetHooks();

    // The window of the current scene, made on first need; shown (which opens it).
    static WndReborn& Open();
    static void Hide();
    static WndReborn* Instance() { return _instance.Get(); }

    void OnRebornForAds();
    void Exit();
    // The end of the chance to revive: the endless match ends, the ranked hero dies for good.
    void ExitToMainUI();

    int initSec = 8;
    int CountDown() const { return _countDown; }
    bool RebornButtonShown() const { return rebornBtnShown; }
    bool RebornDisabledShown() const { return rebornDisabledShown; }
    const std::string& ReviveCaption() const { return reviveCaption; }
    const std::string& ExitCaption() const { return exitCaption; }
    // The endless mode's offer of a stronger hero: drawn 0..99 at opening, offered at 30 or less.
    static constexpr int kStrongerHeroChance = 30;
    int CurrTempIndex() const { return _currTempIndex; }
    bool HeroPanelShown() const { return heroPanelShown; }
    const std::string& HeroIcon() const { return heroIcon; }
    const std::string& HeroName() const { return heroName; }

protected:
    void Awake() override { _instance = this; }
    void OnEnable() override { Opening(); }
    void OnDestroy() override;

private:
    void Opening();
    void OnReward();
    // The stronger hero's model id for the local hero's model: 0 when none (the last model).
    static int StrongerModel();
    void ShowHeroOffer();
    static inline engine::Ref<WndReborn> _instance;
    int _countDown = 0;
    core::TimerSystem::TimerPtr _timer;
    bool rebornBtnShown = false, rebornDisabledShown = false;
    std::string reviveCaption, exitCaption;
    int _currTempIndex = 100;
    bool heroPanelShown = false;
    std::string heroIcon, heroName;
};

void RegisterRebornWindow();

}  // namespace hud

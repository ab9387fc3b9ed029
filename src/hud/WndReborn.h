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

protected:
    void Awake() override { _instance = this; }
    void OnEnable() override { Opening(); }
    void OnDestroy() override;

private:
    void Opening();
    void OnReward();
    static inline engine::Ref<WndReborn> _instance;
    int _countDown = 0;
    core::TimerSystem::TimerPtr _timer;
    bool rebornBtnShown = false, rebornDisabledShown = false;
    std::string reviveCaption, exitCaption;
};

void RegisterRebornWindow();

}  // namespace hud

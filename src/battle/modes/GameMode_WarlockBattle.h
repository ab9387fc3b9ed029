#pragma once
// The game modes by room type, and the lava battle mode, the mode of the ranked lava match
// and the base of the other lava modes.
//
// The lava battle mode: after a count-down (3 s) the mode runs a one-second clock; every 14 s
// a lava stage ends and the tiles the next plan string marks "0" sink (52, 43, 34, 25, 16, 7
// tiles left), with warnings at second 10 and a rise at 13. Every 5 s it drops pickups onto
// standing tiles, every 3 s it shows a lava bubble near the local hero. Timed work runs on
// the master and reaches every client as remote calls that come back as ModeMsg messages.
// Each elimination (ModeMsg 403) gets rank = players - eliminations before it; the match
// ends with the local hero's elimination (after the revive window, when offered) or when one
// hero is left; the ranked list goes to the launcher 100 ms later and the room is left
// 900 ms after that.
//
// Contents: the other modes; the lava mode's statics, start and clock, stages, eliminations.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/arena/LavaArena.h"
#include "battle/modes/GameModeBasic.h"
#include "match/PlayerPrivateData.h"

namespace characters {
class CharacterBaseCtrl;
}

namespace battle {

class GameMode_Normal : public GameModeBasic {
public:
    const char* Name() const override { return "GameMode_Normal"; }
};
class GameMode_SoloRank : public GameModeBasic {
public:
    const char* Name() const override { return "GameMode_SoloRank"; }
};

class GameMode_WarlockBattle : public GameModeBasic {
public:
    static constexpr int MinHeight = -8;           // world height of a sunk tile
    static constexpr float NormalHeight = -6.05f;  // world height of a standing tile
    static constexpr int kTileCount = 61;
    static constexpr const char* kStageTextPrefix = "塌陷:";
    // The plan list in use, shared by every lava mode (the last installed stays).
    static std::vector<std::string> planList;
    static const std::vector<std::string>& BattlePlans();
    static const std::vector<std::string>& EndlessPatterns();

    GameMode_WarlockBattle();
    ~GameMode_WarlockBattle() override;
    void Init() override;
    void GameStart(std::vector<int> data) override;
    void GameOver() override;
    void GameCountDownEverySec(int nowTime) override;
    const char* Name() const override { return "GameMode_WarlockBattle"; }

    // ---- robots
    // The next robot AI level: the next entry of the current list, or 1 without one or past its end.
    virtual int GetAI();
    // Resets the cursor and picks the list by the profile's highest hero level.
    virtual void ChooseAILevel();
    static const std::vector<int>& AIListFor(int playerMaxModelId);
    int GetAiWpon();

    // ---- start, clock and stages
    virtual void AddNotify();
    virtual void InitShow();
    virtual void StartCountDown();
    virtual void CountDownOver();
    virtual void RpcLogic();
    void ShowCounDownTxt(int gap);
    void DropLand(int gap);
    void ShowWarning(int lavaState, int planIndex);
    void DropArea(int lavaState, int planIndex);
    void CheckPlanIndexByMaster() {}
    void GetDisconnectList(std::string id);
    // Tiles marked standing in the plan that robots and rebirths read (always the first one).
    std::vector<LavaGround*> GetNextSavePlan() const;
    std::vector<LavaGround*> GetRebornPlan() const;
    void DeleteFxBuff(int areaId);
    void DeleteFxBuffByTriggerEnter(int areaId);

    // ---- eliminations and result
    virtual void PlayerDie(std::string playerId);
    void PlayerMustDie(match::PlayerPrivateData& data);
    void GameContinue();
    virtual void CalculateRank();
    void ForceOutRoom();
    // Whether the local hero may be offered a revive by video now.
    bool CanOfferRevive(const match::PlayerPrivateData& record) const;

    // ---- state read by the robots, the HUD, the runner and tests
    int DropClockTime() const { return _dropClockTime; }
    int PlanIndex() const { return _planIndex; }
    int CountDownSecondLeft() const { return CountDownSecond; }
    int MaxPlayer() const { return _maxPlayer; }
    const std::vector<std::pair<std::string, match::PlayerPrivateData>>& AllDeathData() const {
        return allDeathDataList;
    }
    const std::map<int, LavaGround*>& AllBuffData() const { return allBuffDataList; }
    const std::vector<std::string>& DisconnectList() const { return _disConnectList; }
    // Text shown on the finish panel (empty until the end).
    const std::string& FinishText() const { return finishText; }
    // Game time (s) of each elimination, in the order of AllDeathData.
    const std::vector<double>& DeathTimes() const { return deathTimes; }

    struct SyncState {
        bool ShowUIWarning = false, ShowAreaWarning = false, AreaDown = false, AreaUp = false;
        void Reset() {}
    };
    const SyncState& Sync() const { return _syncState; }

    int ModeTime = 60;
    int CountDownSecond = 0;

protected:
    bool IsDead(const std::string& playerId) const;
    void AddDeath(const match::PlayerPrivateData& data);
    void SetAliveText(int alive);
    // Whether the match is over by eliminations while it runs (one hero left).
    bool LastOneStanding() const;
    void FindWinnerAndRank();

    int _maxPlayer = 10;
    int _dropTime = 14;
    int _dropClockTime = 0;
    int _planIndex = 0;
    int _rdPlan = 0;
    std::vector<std::string> _planStrs;
    core::TimerSystem::TimerPtr _countDownTimer;
    std::vector<std::pair<std::string, match::PlayerPrivateData>> allDeathDataList;
    std::vector<double> deathTimes;
    std::map<int, LavaGround*> allBuffDataList;
    std::vector<std::string> _disConnectList;
    std::vector<int> _curAILevels;
    int _aiCursor = 0;
    SyncState _syncState;
    std::string finishText;
    // Expires with the mode: the timers it starts outlive a scene, their callbacks must not.
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

class GameMode_WarlockSeason : public GameMode_WarlockBattle {
public:
    const char* Name() const override { return "GameMode_WarlockSeason"; }
};
// The endless mode (room type 10) in its least form: the lava battle on the endless patterns,
// with the revive window's two ways back for the local hero (in place, or re-created as a
// stronger model by RebornPlayer). Its own clock, robot replacement and ranking are still to
// come: the match ends as the lava battle does.
class GameMode_WarlockInfinity : public GameMode_WarlockBattle {
public:
    static constexpr float kRebornDelay = 1.0f;  // seconds between removing and re-creating the hero
    const char* Name() const override { return "GameMode_WarlockInfinity"; }
    // The local hero's death opens the revive window while an ad revive is left (the mode runs
    // on); any other death is the lava battle's.
    void PlayerDie(std::string playerId) override;
    // Re-creates the hero on a standing tile: it leaves the room's registry and the scene at
    // once, and comes back 1 s later under the same id (MyGameManager.CreateNewOne).
    void RebornPlayer(characters::CharacterBaseCtrl* ctrl);
};
class GameMode_WarlockGuide : public GameMode_WarlockBattle {
public:
    const char* Name() const override { return "GameMode_WarlockGuide"; }
};
class GameMode_WarlockDeadFight : public GameMode_WarlockBattle {
public:
    const char* Name() const override { return "GameMode_WarlockDeadFight"; }
};

}  // namespace battle

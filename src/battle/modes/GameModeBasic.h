#pragma once
// What every game mode shares: the once-only announcement of the mode state to the
// characters (ModeMsg 411 on each character's table, as soon as the local hero is set up),
// the in-battle quest counters, and the work done once per second of the match clock.
// Also the fallback mode of room types without a mode of their own (it never starts play).

#include <memory>
#include <vector>

#include "battle/modes/FightTaskManager.h"
#include "battle/modes/GameModeBase.h"

namespace battle {

class GameModeBasic : public GameModeBase {
public:
    void Init() override;
    void GameStart(std::vector<int> data) override;
    void OnUpdate() override;
    void GameOver() override;
    void Clear() override;
    void GameCountDownEverySec(int nowTime) override;
    const char* Name() const override { return "GameModeBasic"; }
    // Broadcasts 411 with the current state on the table of every registered character.
    virtual void NotifyModeState();

    FightTaskManager* TaskManager() const { return _taskManger.get(); }

    bool HasInit = false;
    std::vector<int> AiWponIndexArr;
    int AIWponIndex = 0;

protected:
    void SetState(ModeState state) { _modeState = state; }
    std::unique_ptr<FightTaskManager> _taskManger;
};

}  // namespace battle

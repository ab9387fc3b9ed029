#pragma once
// The game mode of a match scene: a plain object owned by the scene's GameModeManager,
// with its state, its match clock timer and its own event table, on which the launcher,
// the battle manager, the characters and the tutorial panel deliver ModeMsg messages.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/EventNotifyBase.h"
#include "core/timers/TimerSystem.h"
#include "engine/Routine.h"

namespace battle {

class GameModeBase {
public:
    enum class ModeState : int32_t { None = 0, Start = 1, Pause = 2, End = 3 };
    using Notify_t = core::EventNotifyBase<uint16_t>;

    virtual ~GameModeBase() = default;

    virtual void Init() = 0;
    virtual void GameStart(std::vector<int> data) = 0;
    virtual void OnUpdate() = 0;
    virtual void GameOver() = 0;
    virtual void Clear() = 0;
    virtual void GameCountDownEverySec(int nowTime) = 0;
    // The mode's class name ("GameMode_WarlockBattle"), for logs and the runner.
    virtual const char* Name() const = 0;

    ModeState ModeState1() const { return _modeState; }
    // The mode's event table; null until Init.
    Notify_t* Notify() const { return _notify.get(); }

protected:
    ModeState _modeState = ModeState::None;
    core::TimerSystem::TimerPtr _gameTime;
    std::unique_ptr<Notify_t> _notify;
};

using ModeState = GameModeBase::ModeState;

}  // namespace battle

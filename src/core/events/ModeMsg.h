#pragma once
// Game-mode message numbers (401 to 411), carried on the game mode's event table; 411 is
// also sent on every character's table with the mode's new state.

#include <cstdint>

namespace core {

enum class ModeMsg : int32_t {
    GameStart = 401,
    CheckMaster = 402,
    PlayerDie = 403,
    DropArea = 404,
    ShowWarning = 405,
    SendModeState = 406,
    CalculateFightTask = 407,
    CalculateFightTasks = 408,
    CountDownOver = 409,
    GetDisConnectList = 410,
    GameModeStateChange = 411,
};

}  // namespace core

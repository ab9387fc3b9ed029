#pragma once
// The gift thrower in its smallest form so far: the lobby's running second clock, the player
// level it is told, the income multipliers the economy reads, and its check for gift boxes
// that wait for a free board slot (which logs only: no eggs yet).

#include <cstdint>

namespace lobby {

class GiftThrower {
public:
    static constexpr const char* kIncomeGoldUpTimeKey = "IncomeGoldUpTime";  // seconds of gold boost left
    static constexpr const char* kSpeedUpTimeKey = "WndNewSpeedUpTime";      // seconds of speed-up left

    // The lobby's clock in Unix seconds while it runs (above 0), else 0.
    static inline int64_t _nowNetWebTime = 0;
    static inline int playerLvl = 1;

    // (gold-boost percent + income-privilege percent) / 100: the boost is 100, or 500 while the
    // timed gold boost runs; the privilege percent is that of income level PlayerGainLevel.
    static float IncomePercentFloat();
    // 1, or 5 while the speed-up has time left.
    static float IncomeSpeedFloat();
    static void CheckWaittingGift();
    // The showcase hero's attack pose timer, in seconds (the pose plays at 10).
    static inline int onTriggerSecTimer = 0;
    // The egg check that starts with a login: no eggs yet, so it only logs.
    static void StartGiftCheck();
};

}  // namespace lobby

#pragma once
// The game modes by room type. The lava battle mode here holds what the match start needs
// of it so far: the robot AI levels handed out in order of creation (GetAI), picked by the
// player's highest hero level. Its count-down, lava stages, eliminations and ranking, and
// the other modes' own rules, are still to come: until then each mode runs the shared
// behaviour of GameModeBasic.

#include <array>
#include <vector>

#include "battle/modes/GameModeBasic.h"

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
    void Init() override;
    const char* Name() const override { return "GameMode_WarlockBattle"; }
    // The next robot AI level: the next entry of the current list, or 1 without one or past its end.
    virtual int GetAI();
    // Resets the cursor and picks the list by the profile's highest hero level.
    virtual void ChooseAILevel();
    static const std::vector<int>& AIListFor(int playerMaxModelId);

protected:
    std::vector<int> _curAILevels;
    int _aiCursor = 0;
};

class GameMode_WarlockSeason : public GameMode_WarlockBattle {
public:
    const char* Name() const override { return "GameMode_WarlockSeason"; }
};
class GameMode_WarlockInfinity : public GameMode_WarlockBattle {
public:
    const char* Name() const override { return "GameMode_WarlockInfinity"; }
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

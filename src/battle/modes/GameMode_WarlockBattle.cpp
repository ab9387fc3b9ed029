#include "battle/modes/GameMode_WarlockBattle.h"

#include "battle/BattleProfile.h"

namespace battle {

namespace {

const std::array<std::vector<int>, 8> kAIListArr{{
    {1, 1, 1, 1, 1, 1, 1, 2, 2},
    {1, 1, 1, 1, 1, 2, 2, 2, 2},
    {1, 1, 1, 2, 2, 2, 2, 3, 3},
    {2, 2, 2, 2, 2, 3, 3, 3, 3},
    {2, 2, 2, 2, 2, 3, 3, 4, 4},
    {3, 3, 3, 3, 3, 4, 4, 4, 4},
    {4, 4, 4, 4, 4, 4, 4, 5, 5},
    {4, 4, 4, 4, 4, 5, 5, 5, 5},
}};

}  // namespace

void GameMode_WarlockBattle::Init() {
    GameModeBasic::Init();
    ChooseAILevel();
}

const std::vector<int>& GameMode_WarlockBattle::AIListFor(int id) {
    if (id >= 6 && id <= 10) return kAIListArr[1];
    if (id >= 11 && id <= 15) return kAIListArr[2];
    if (id >= 16 && id <= 20) return kAIListArr[3];
    if (id >= 21 && id <= 25) return kAIListArr[4];
    if (id >= 26 && id <= 30) return kAIListArr[5];
    if (id >= 31 && id <= 35) return kAIListArr[6];
    if (id >= 36 && id <= 50) return kAIListArr[7];
    return kAIListArr[0];  // 1 to 5, 0 or below, above 50
}

void GameMode_WarlockBattle::ChooseAILevel() {
    _aiCursor = 0;
    _curAILevels = AIListFor(BattleProfile::PlayerMaxModelId());
}

int GameMode_WarlockBattle::GetAI() {
    if (_aiCursor >= static_cast<int>(_curAILevels.size())) return 1;
    return _curAILevels[static_cast<size_t>(_aiCursor++)];
}

}  // namespace battle

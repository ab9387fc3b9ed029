#pragma once
// The kinds of match (stored in the profile and in the room property "RoomType") and the
// launcher's room state.

#include <cstdint>

namespace match {

enum class RoomType : int32_t {
    NONE = 0,
    TeamRank = 1,
    SelfRoom = 2,
    SoloRank = 3,
    TrainingRoom = 4,
    GuideRoom = 5,
    LaveSeason = 8,         // season challenge
    LavaRank = 9,           // the main battle
    LavaRankDeadFight = 10, // endless
    LavaGuide = 11,         // tutorial match
};

// "LavaRank" for 9; the number in decimal for the values without a name (6, 7, ...).
const char* RoomTypeName(RoomType type);

enum class GameRoomState : int32_t {
    None = 0,
    JustWaiting = 1,  // never entered
    WaitingPlayer = 2,
    PrepareData = 3,
    EnterGame = 4,
    InGame = 5,
};

}  // namespace match

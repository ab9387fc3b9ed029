#pragma once
// The kinds of match (stored in the profile and in the room property "RoomType") and the
// launcher's room state.

#include <cstdint>

#include "data/profile/RoomType.h"

namespace match {

using data::RoomType;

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

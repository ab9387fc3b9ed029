/*
 * Turns a room type into printable text, falling back to its number in decimal when no case
 * matches.
 */
#include "match/RoomType.h"

#include <cstdio>

namespace match {

const char* RoomTypeName(RoomType type) {
    switch (type) {
        case RoomType::NONE:
            return "NONE";
        case RoomType::TeamRank:
            return "TeamRank";
        case RoomType::SelfRoom:
            return "SelfRoom";
        case RoomType::SoloRank:
            return "SoloRank";
        case RoomType::TrainingRoom:
            return "TrainingRoom";
        case RoomType::GuideRoom:
            return "GuideRoom";
        case RoomType::LaveSeason:
            return "LaveSeason";
        case RoomType::LavaRank:
            return "LavaRank";
        case RoomType::LavaRankDeadFight:
            return "LavaRankDeadFight";
        case RoomType::LavaGuide:
            return "LavaGuide";
    }
    // One buffer per thread: the next unnamed value on the same thread overwrites it, so copy the
    // text before calling again. An int needs at most 11 characters and a terminator, which fits
    // in 16.
    static thread_local char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(type));
    return buffer;
}

}  // namespace match

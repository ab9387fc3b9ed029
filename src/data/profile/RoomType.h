#pragma once
// The kind of match being started or played (stored as its integer in the profile).

namespace data {

enum class RoomType {
    NONE = 0,
    TeamRank = 1,
    SelfRoom = 2,
    SoloRank = 3,
    TrainingRoom = 4,
    GuideRoom = 5,
    LaveSeason = 8,          // season challenge
    LavaRank = 9,            // the lobby's battle button; costs 5 energy
    LavaRankDeadFight = 10,  // endless
    LavaGuide = 11,          // tutorial match
};

}  // namespace data

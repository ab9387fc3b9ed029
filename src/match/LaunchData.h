#pragma once
// What the launcher reads and writes of the profile, the energy and the reference tables,
// in one place: the launcher's own code names the values as the profile and the tables do.

#include <string>

#include "match/RoomType.h"

namespace match {

struct LaunchData {
    static RoomType GetRoomType();
    static void SetRoomType(RoomType type);
    static std::string PlayerID();
    static std::string PlayerNickname();
    static int RankLevel();
    static int PlayerCurrModelId();
    static int PlayerMaxModelId();
    static int BattleLevel();
    static int PlayerRank();
    static bool IsOpenGuide();
    static int GuideLevel();
    static int LocalServerTime();  // whole seconds of real time since start

    // EnergySystem.Cast on the energy system's instance; false when it refuses (too little,
    // or no energy system).
    static bool CastEnergy(int amount);
    // Gives back energy spent on a match that did not start.
    static void RefundEnergy(int amount);
    static int Energy();

    static std::string LocalCountry();      // RefCountryList.GetLocalCountry
    static std::string RandomCountry();     // RefCountryList.GetRandomCountry
    static int RandomModel(int rankLevel);  // RefModelList.GetRandomModel
    // The rank tier of the player's rank points, as ceil(tier itemId / 10).
    static int RankLevelOfPoints(int points);
};

}  // namespace match

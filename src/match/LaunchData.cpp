#include "match/LaunchData.h"

#include "core/util/ProfileValues.h"
#include "engine/Preferences.h"

// Stand-in until the profile layer lands: the same preference keys and defaults.
namespace match {

using engine::PlayerPrefs;

RoomType LaunchData::GetRoomType() { return static_cast<RoomType>(PlayerPrefs::GetInt("GameData_RoomType", 9)); }
void LaunchData::SetRoomType(RoomType type) { PlayerPrefs::SetInt("GameData_RoomType", static_cast<int>(type)); }
std::string LaunchData::PlayerID() { return PlayerPrefs::GetString("GameData_PlayerId", ""); }
std::string LaunchData::PlayerNickname() { return core::ProfileValues::PlayerNickname(); }
int LaunchData::RankLevel() { return PlayerPrefs::GetInt("GameData_PlayerRankLevel", 1000); }
int LaunchData::PlayerCurrModelId() { return PlayerPrefs::GetInt("GameDataPlayerCurrModelId", 1); }
int LaunchData::PlayerMaxModelId() { return PlayerPrefs::GetInt("GameDataPlayerMaxModelId", 1); }
int LaunchData::BattleLevel() { return PlayerPrefs::GetInt("gameData_BattleLevel", 0); }
int LaunchData::PlayerRank() { return PlayerPrefs::GetInt("GameData_PlayerRank", 0); }
bool LaunchData::IsOpenGuide() { return PlayerPrefs::GetInt("GameData_PlayerGuideOpen", 0) > 0; }
int LaunchData::GuideLevel() { return PlayerPrefs::GetInt("GameData_PlayerGuideLevel", 10); }
int LaunchData::LocalServerTime() { return static_cast<int>(core::ProfileValues::LocalServerTime()); }
bool LaunchData::CastEnergy(int amount) {
    int e = Energy();
    if (e < amount) return false;
    PlayerPrefs::SetInt("EnergySystem_Energy", e - amount);
    return true;
}
void LaunchData::RefundEnergy(int amount) { PlayerPrefs::SetInt("EnergySystem_Energy", Energy() + amount); }
int LaunchData::Energy() { return PlayerPrefs::GetInt("EnergySystem_Energy", 40); }
std::string LaunchData::LocalCountry() { return "US"; }
std::string LaunchData::RandomCountry() { return "US"; }
int LaunchData::RandomModel(int rankLevel) { return rankLevel; }
int LaunchData::RankLevelOfPoints(int) { return 1; }

}  // namespace match

/*
 * Forwards the launcher's reads and writes to the static profile, the energy system and the
 * reference tables, and keeps no state of its own. The profile calls pass straight through. The
 * energy calls also cover the case where no energy system instance exists, and the rank call turns
 * points into a tier number.
 */
#include "match/LaunchData.h"

#include "data/profile/EnergySystem.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/Log.h"

#include <cmath>

namespace match {

using data::GameDataManager;

RoomType LaunchData::GetRoomType() {
    return GameDataManager::RoomType();
}
void LaunchData::SetRoomType(RoomType type) {
    GameDataManager::SetRoomType(type);
}
std::string LaunchData::PlayerID() {
    return GameDataManager::PlayerID();
}
std::string LaunchData::PlayerNickname() {
    return GameDataManager::PlayerNickname();
}
int LaunchData::RankLevel() {
    return GameDataManager::RankLevel();
}
int LaunchData::PlayerCurrModelId() {
    return GameDataManager::PlayerCurrModelId();
}
int LaunchData::PlayerMaxModelId() {
    return GameDataManager::PlayerMaxModelId();
}
int LaunchData::BattleLevel() {
    return GameDataManager::BattleLevel();
}
int LaunchData::PlayerRank() {
    return GameDataManager::PlayerRank();
}
bool LaunchData::IsOpenGuide() {
    return GameDataManager::IsOpenGuide();
}
int LaunchData::GuideLevel() {
    return GameDataManager::GuideLevel();
}
int LaunchData::LocalServerTime() {
    return static_cast<int>(GameDataManager::LocalServerTime());
}

bool LaunchData::CastEnergy(int amount) {
    data::EnergySystem* energy = data::EnergySystem::Ins();
    if (!energy) {
        engine::Debug::LogWarning("no energy system: a paid match cannot start");
        return false;
    }
    return energy->Cast(amount);
}

// With no instance, the amount goes onto the stored energy directly, so the refund still lands,
// whereas CastEnergy refuses in that case.
void LaunchData::RefundEnergy(int amount) {
    if (data::EnergySystem* energy = data::EnergySystem::Ins())
        energy->Add(amount);
    else
        data::EnergySystem::SetEnergy(data::EnergySystem::Energy() + amount);
}

// The instance's live value wins; the stored one is read only when there is no instance.
int LaunchData::Energy() {
    data::EnergySystem* energy = data::EnergySystem::Ins();
    return energy ? energy->nowEnergy : data::EnergySystem::Energy();
}

std::string LaunchData::LocalCountry() {
    return data::RefCountryList::Instance().GetLocalCountry();
}
std::string LaunchData::RandomCountry() {
    return data::RefCountryList::Instance().GetRandomCountry();
}
int LaunchData::RandomModel(int rankLevel) {
    return data::RefModelList::Instance().GetRandomModel(rankLevel);
}

int LaunchData::RankLevelOfPoints(int points) {
    const data::RefNewRank* rank = data::RefRankList::Instance().GetCurrRank(points);
    // Points that match no row count as tier 1.
    if (!rank) return 1;
    // Ten item ids make one tier: 10 gives 1, 11 gives ceil(1.1) = 2. Dividing by 10.0 keeps the
    // fraction that ceil needs.
    return static_cast<int>(std::ceil(rank->itemId / 10.0));
}

}  // namespace match

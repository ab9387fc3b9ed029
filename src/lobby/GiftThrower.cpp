/*
 * Works out the income and speed multipliers from saved boost values and the player's privilege
 * row; the two gift checks only write a log line.
 */
#include "lobby/GiftThrower.h"

#include "data/profile/GameDataManager.h"
#include "data/tables/RefTables.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace lobby {

// Adds percentages, then divides: a running boost (500) with a currencyGDIncome of 0.2 (20) gives
// 5.2; without a row the privilege part is 0.
float GiftThrower::IncomePercentFloat() {
    const float boost = engine::PlayerPrefs::GetInt(kIncomeGoldUpTimeKey, 0) > 0 ? 500.0f : 100.0f;
    float privilege = 0.0f;
    if (const auto* row =
            data::RefPrivilegeList::Instance().GetDataByID(100 + data::GameDataManager::PlayerGainLevel()))
        privilege = row->currencyGDIncome * 100.0f;
    return (boost + privilege) / 100.0f;
}

float GiftThrower::IncomeSpeedFloat() {
    return engine::PlayerPrefs::GetInt(kSpeedUpTimeKey, 0) > 0 ? 5.0f : 1.0f;
}

void GiftThrower::CheckWaittingGift() {
    engine::Debug::Log("GiftThrower.CheckWaittingGift: no gift boxes yet");
}

}  // namespace lobby

namespace lobby {

void GiftThrower::StartGiftCheck() {
    engine::Debug::Log("GiftThrower.StartGiftCheck: no gift boxes yet");
}

}  // namespace lobby

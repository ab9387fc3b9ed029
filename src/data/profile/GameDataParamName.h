#pragma once
// The key texts of the player profile as named constants, and a few limits.

#include "data/profile/ProfileKeys.h"

namespace data {

struct GameDataParamName {
#define DATA_KEY_CONSTANT(prop, constant, key, def) static constexpr const char* constant = key;
    DATA_PROFILE_INTS(DATA_KEY_CONSTANT)
    DATA_PROFILE_TEXTS(DATA_KEY_CONSTANT)
    DATA_PROFILE_LONGS(DATA_KEY_CONSTANT)
    DATA_PROFILE_JSON(DATA_KEY_CONSTANT)
#undef DATA_KEY_CONSTANT
    static constexpr const char* gameDataPlayerLastIncomeTimeStamp = "GameDataPlayerLastIncomeTimeStamp";
    static constexpr const char* gameDataPlayerGuideOpen = "GameData_PlayerGuideOpen";
    static constexpr const char* gameDataRoomType = "GameData_RoomType";
    static constexpr const char* gameDataSystemAdsRewardCount =
        "GameData_SystemAdsRewardCount";  // used by no property

    static constexpr const char* gameDataLanguage_Chinese = "Chinese";
    static constexpr const char* gameDataLanguage_Chinese2 = "Chinese2";
    static constexpr const char* gameDataLanguage_English = "English";

    static constexpr int gameDataPlayerRankReward = 100;
    static constexpr int gameDataUnlockBattleByLevel =
        8;  // the lobby tutorial offers the battle from this level
    static constexpr int gameDataUnlockTimeShopByLevel = 10;  // the timed shop from this level
    static constexpr int gameDataChallengeBattleByLevel = 12;
    static constexpr int gameDataPlayerTaskTimes = 45;
    static constexpr int gameDataPlayerOfflineTimes = 300;  // seconds away before offline income is offered
    static constexpr int gameDataPlayerOfflineMaxTimes =
        14400;  // most seconds of offline income paid at once
    static constexpr int maxAdsRewardCount = 5;
    static constexpr int maxOfflineGoldParam = 10;
    static constexpr int maxSwitchGoldParam = 1000;
    static constexpr int maxSwitchDiamonAddParam = 100;
};

}  // namespace data

#pragma once
// Every key of the player profile, once: property name, constant name, key text, default.
// GameDataParamName holds the key texts as constants and GameDataManager one typed property
// per entry; both are generated from these lists, so a key and its default exist once.
// The keys the core reads itself (language, nickname, level record, music switches,
// leaderboard flags) take their texts and defaults from the core's definitions.
//
// X(Property, constantName, "key text", default)

#include "core/audio/MgrMusic.h"
#include "core/util/CommonFunction.h"
#include "core/util/ProfileValues.h"

// Whole numbers (preference integers).
#define DATA_PROFILE_INTS(X)                                                                           \
    X(IsTempData, gameDataIsTempData, "gameDataIsTempData", 1)                                         \
    X(RetryInitData, gameDataRetryInitData, "GameData_RetryInitData_6", 1)                             \
    X(SystemLoginDate, gameDataSystemLoginDate, "GameData_SystemLoginDate", 0)                         \
    X(SystemLoginNum, gameDataSystemLoginNum, "GameData_SystemLoginNum", 0)                            \
    X(PlayerLoginNum, gameDataPlayerLoginNum, "GameData_PlayerLoginNum", 0)                            \
    X(PlayerCurrencyCT, gameDataPlayerCT, "GameData_PlayerCT", 0)                                      \
    X(PlayerCurrencyDT, gameDataPlayerDT, "GameData_PlayerDT", 0)                                      \
    X(PlayerMaxModelId, gameDataPlayerMaxModelId, "GameDataPlayerMaxModelId", 1)                       \
    X(PlayerCurrModelId, gameDataPlayerCurrModelId, "GameDataPlayerCurrModelId", 1)                    \
    X(PlayerCurrWingsId, gameDataPlayerCurrWingsId, "GameDataPlayerCurrWingsId", 0)                    \
    X(PlayerGainLevel, gameDataPlayerGainLevel, "GameDataPlayerGainLevel", 0)                          \
    X(PlayerDiscountLevel, gameDataPlayerDiscountLevel, "GameDataPlayerDiscountLevel", 0)              \
    X(GameDataLevelUpCardNum, gameDataLevelUpCardNum, "GameDataLevelUpCardNum", 0)                     \
    X(GameDataReviveCardNum, gameDataReviveCardNum, "GameDataReviveCardNum", 0)                        \
    X(PlayerRank, gameDataPlayerRank, "GameData_PlayerRank", 0)                                        \
    X(MaxRankLevel, gameDataMaxRankLevel, "GameData_MaxRankLevel", 1)                                  \
    X(RankLevel, gameDataPlayerRankLevel, "GameData_PlayerRankLevel", 1000)                            \
    X(BattleWinningStreak, gameDataBattleWinningStreak, "gameData_BattleWinningStreak", 0)             \
    X(BattleLevel, gameDataBattleLevel, "gameData_BattleLevel", 0)                                     \
    X(PlayerKillNum, gameDataPlayerKillNum, "GameData_PlayerKillNum", 0)                               \
    X(PlayerRecordsCount, gameDataPlayerRecordsCount, "GameData_PlayerRecordsCount", 0)                \
    X(EndlessGameVideoGetCount, endlessGameVideoGetCount, "EndlessGameVideoGetCount", 2)               \
    X(PlayerBattleNum, gameDataPlayerBattleNum, "GameData_PlayerBattleNum", 0)                         \
    X(PlayerKillsNum, gameDataPlayerKillsNum, "GameData_PlayerKillsNum", 0)                            \
    X(PlayerOnesNum, gameDataPlayerOnesNum, "GameData_PlayerOnesNum", 0)                               \
    X(PlayerAdssNum, gameDataPlayerAddsNum, "GameData_PlayerAddsNum", 0)                               \
    X(PlayerBattleBuffType, gameDataPlayerBattleBuffType, "GameDataPlayerBattleBuffType", 0)           \
    X(PlayerLastStartBuffTime, playerLastStartBuffTime, "PlayerLastStartBuffTime", 0)                  \
    X(PlayerTodayStartBuffCount, playerTodayStartBuffCount, "PlayerTodayStartBuffCount", 0)            \
    X(GuideLevel, gameDataPlayerGuideLevel, "GameData_PlayerGuideLevel", 10)                           \
    X(HandGuideLevel, gameDataHandGuideLevel, "gameDataHandGuideLevel", 0)                             \
    X(PlayerDaliySynthesisNum, gameDataPlayerDaliySynthesisNum, "GameData_PlayerDaliySynthesisNum", 0) \
    X(PlayerDaliyAdsNum, gameDataPlayerDaliyAdsNum, "GameData_PlayerDaliyAdsNum", 0)                   \
    X(PlayerSeasonAiLevel, gameDataPlayerSeasonAiLevel, "GameData_PlayerSeasonAiLevel", 0)             \
    X(PlayerSeasonCanBattle, gameDataPlayerSeasonCanBattle, "GameData_PlayerSeasonCanBattle", 0)       \
    X(PlayerSeasonGetReward5, gameDataPlayerSeasonGetReward5, "GameData_PlayerSeasonGetReward5", 0)    \
    X(PlayerSeasonGetReward4, gameDataPlayerSeasonGetReward4, "GameData_PlayerSeasonGetReward4", 0)    \
    X(PlayerSeasonGetReward3, gameDataPlayerSeasonGetReward3, "GameData_PlayerSeasonGetReward3", 0)    \
    X(PlayerAdsRewardCount, gameDataPlayerAdsRewardCount, "GameDataPlayerAdsRewardCount", 0)           \
    X(PlayerCapsuleToysRewardCount, playerCapsuleToysRewardCount, "PlayerCapsuleToysRewardCount", 0)   \
    X(GameDataGiftHadBuy999, gameDataGiftHadBuy_999, "GameData_GiftHadBuy_999", 0)

// Texts.
#define DATA_PROFILE_TEXTS(X)                                                          \
    X(PlayerID, gameDataPlayerId, "GameData_PlayerId", "")                             \
    X(PlayerNickname, gameDataPlayerName, core::ProfileValues::kPlayerNameKey,         \
      core::ProfileValues::kPlayerNameDefault)                                         \
    X(SystemLanguage, gameDataSystemLanguage, core::ProfileValues::kSystemLanguageKey, \
      core::ProfileValues::kSystemLanguageDefault)                                     \
    X(SystemMusic, gameDataSystemMusic, core::MgrMusic::kSystemMusicKey, "1")          \
    X(SystemMusicBg, gameDataSystemMusicBg, core::MgrMusic::kSystemMusicBgKey, "1")    \
    X(PlayerRecordsMax, gameDataPlayerRecordsMax, "GameData_PlayerRecordsMax", "")

// 64-bit whole numbers, stored as decimal text. PlayerLastIncomeTimeStamp reads "now" when
// missing (its default here is only a marker; see GameDataManager).
#define DATA_PROFILE_LONGS(X)                                                                     \
    X(SystemRegisterDate, gameDataSystemRegisterDate, " GameData_SystemRegisterDate", 0)          \
    X(PlayerSeasonTime, gameDataPlayerSeasonTime, "GameData_PlayerSeasonTime", 0)                 \
    X(SystemAdsRewardDate, gameDataSystemAdsRewardDate, "GameData_SystemAdsRewardDate", 0)        \
    X(PlayerAdsRewardTime, gameDataPlayerAdsRewardTime, "GameDataPlayerAdsRewardTime", 0)         \
    X(PlayerCapsuleToysRewardTime, playerCapsuleToysRewardTime, "PlayerCapsuleToysRewardTime", 0) \
    X(SystemGiftBuyTime1, gameDataGiftBuyTime_1, "GameData_GiftBuyTime_1", 0)                     \
    X(SystemGiftBuyTime2, gameDataGiftBuyTime_2, "GameData_GiftBuyTime_2", 0)                     \
    X(SystemGiftBuyTime3, gameDataGiftBuyTime_3, "GameData_GiftBuyTime_3", 0)

// JSON records stored as text (empty when never written).
#define DATA_PROFILE_JSON(X)                                                                        \
    X(PlayerGDData, gameDataPlayerGDData, "GameDataPlayerGDData", "")                               \
    X(PlayerModelData, gameDataPlayerModelData, "GameDataPlayerModelData", "")                      \
    X(PlayerModelRecords, gameDataPlayerModelRecords, "GameDataPlayerModelRecords", "")             \
    X(PlayerLevelUpData, gameDataPlayerLevelUpData, core::ProfileValues::kPlayerLevelUpDataKey, "") \
    X(PlayerTasks, gameDataPlayerTasks, "GameData_PlayerTasks", "")                                 \
    X(PlayerDaliyTasks, gamedataPlayerDailyTasks, "Gamedata_PlayerDailyTasks", "")                  \
    X(PlayerRankRewardData, gameDataPlayerRankRewardData, "GameDataPlayerRankRewardData", "")       \
    X(RankFlagJson, rankFlagJson, core::CommonFunction::kRankFlagJsonKey, "")

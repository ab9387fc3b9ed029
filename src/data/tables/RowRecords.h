#pragma once
// The row records of the reference tables: plain records whose members are filled, by name,
// from one JSON object of the table's asset (the JSON member names are these names). Whole
// numbers are 32-bit, decimals 32-bit floats; a member the JSON lacks keeps its default
// (0, false, the empty text). Rows are never written back.
//
// Big-number texts (prices and incomes in gold) are decimal numbers with an optional
// lower-case unit suffix ("k", "m", "b", "t", "aa" to "ag"), read by the economy.
//
// Language getters pick by the profile's language: "Chinese" the first member of the
// triple, "English" the English one, "Chinese2" the traditional one, anything else the first.
//
// Contents: heroes and wings; powers, levels, privileges, countries, gift throwers; quests
// and ranks; texts, music, shop and gift packs, places, lottery, names; weapons, passives,
// skills (rows of other subsystems' tables that load here).

#include <cstdint>
#include <string>

#include "data/tables/RowReader.h"

namespace data {

// The profile's language as the getters see it (by "GameData_SystemLanguage").
enum class TextLanguage { Chinese, English, Chinese2 };
TextLanguage CurrentTextLanguage();
// The member of a (Chinese, English, traditional) triple for the profile's language.
const std::string& PickByLanguage(const std::string& chinese, const std::string& english,
                                  const std::string& traditional);

// One hero; its id is its level on the merge board.
struct ModelData {
    int32_t Id = 0;
    std::string Name, English, Traditional;                                   // GetName()
    std::string ModelName;                                                    // the hero's model resource
    std::string DescriptionChinese, DescriptionEnglish, DescriptionChinese2;  // GetDesc()
    std::string IconName;
    int32_t CurrencyCT = 0;        // base diamond price (times ProgParams ^ AllBuyCount, rounded up)
    std::string CurrencyGD;        // first gold price (big number)
    std::string CurrencyGDIncome;  // gold per payout interval (big number)
    std::string SecondGDIncome;    // gold per second (big number)
    std::string LowLvlBuy;         // comma-separated hero ids offered while this is the highest owned
    int32_t UnLockLvl = 0;         // highest owned level from which the shop sells it for gold
    float FrequencyCount = 0.0f;   // seconds between two payouts on the board
    float ProgParams = 0.0f;       // price growth factor per purchase
    int32_t FreeModelId = 0;       // hero offered for an ad view while this is the highest owned
    int32_t RewardCT = 0;          // diamonds when first reached
    int32_t LvlUpExp = 0;          // player experience of merging two of this level
    int32_t WeaponId = 0;          // a WeaponData id
    std::string MoveSkillId;       // skill id of the movement skill
    std::string CatchwordChinese, CatchwordChinese2, CatchwordEnglish;  // GetCatchword()
    int32_t catchwordLanguageID = 0;  // filled by no member, read by nothing

    const std::string& GetName() const { return PickByLanguage(Name, English, Traditional); }
    const std::string& GetDesc() const {
        return PickByLanguage(DescriptionChinese, DescriptionEnglish, DescriptionChinese2);
    }
    const std::string& GetCatchword() const {
        return PickByLanguage(CatchwordChinese, CatchwordEnglish, CatchwordChinese2);
    }
    void Read(RowReader& r);
};

struct WingsData {
    int32_t Id = 0;          // "GameDataPlayerCurrWingsId"
    int32_t Buff1Type = 0;   // 1 offline income, 2 battle gain
    int32_t Buff1Param = 0;  // percent: gain factor 1 + Buff1Param / 100
    int32_t GetType = 0;     // how obtained: 1 gold, 2 diamonds, 3 and 4 ads watched, 5 other
    int32_t GetTypeParam = 0;
    std::string Name, Name_TW, Name_EN;
    std::string Des, Des_TW, Des_EN;
    std::string Res_Name;  // effect name of the wings model
    std::string GetDes, GetDes_TW, GetDes_EN;

    const std::string& GetWingsName() const { return PickByLanguage(Name, Name_EN, Name_TW); }
    const std::string& GetWingsDes() const { return PickByLanguage(Des, Des_EN, Des_TW); }
    const std::string& GetConditionDes() const { return PickByLanguage(GetDes, GetDes_EN, GetDes_TW); }
    void Read(RowReader& r);
};

struct PowerData {
    int32_t Id = 0;
    float Size = 0, Range = 0, Damage = 0, Thrust = 0, Speed = 0, Wealth = 0;
    int32_t SizeGold = 0, RangeGold = 0, DamageGold = 0, ThrustGold = 0, SpeedGold = 0, WealthGold = 0;
    void Read(RowReader& r);
};

struct LevelUpData {
    static constexpr int kDefaultModelCount = 4;  // board cells of a level without a row
    int32_t Id = 0;                               // the player level
    int32_t LvlUpExp = 0;                         // experience needed to leave it
    int32_t ModelCount = 0;                       // merge-board cells open at this level
    int32_t RewardModel = 0;                      // hero given at the level-up
    int32_t RewardCT = 0;                         // diamonds given
    std::string RewardGD;                         // gold given (big number)
    void Read(RowReader& r);
};

struct PrivilegeData {
    int32_t id = 0;  // 100 + level: income gain; 200 + level: price discount
    std::string name, english, traditional;
    std::string iconName;
    int32_t currencyGD = 0;         // price in diamonds
    float currencyGDIncome = 0.0f;  // the gain or discount as a fraction (0.1 = 10 %)
    int32_t itemType = 0;           // 0 discount, 1 income gain
    int32_t sortNum = 0;            // written by the sorted lists

    const std::string& GetName() const { return PickByLanguage(name, english, traditional); }
    void Read(RowReader& r);
};

struct CountryData {
    int32_t Id = 0;
    std::string ShortName;  // country code ("US"), also the flag sprite's name
    void Read(RowReader& r);
};

// A gift box holds a hero of Gift1_Level when a draw of 0..99 is below Gift1_Percent, else
// of Gift2_Level; the video pair does the same for boxes paid by an ad.
struct GiftThrowerConfig {
    int32_t UnlockLevel = 0;  // highest owned hero level the row applies to (unique)
    int32_t Gift1_Level = 0, Gift1_Percent = 0, Gift2_Level = 0, Gift2_Percent = 0;
    int32_t VideoGift1_Level = 0, VideoGift1_Percent = 0, VideoGift2_Level = 0, VideoGift2_Percent = 0;
    void Read(RowReader& r);
};

struct RefTask {
    int32_t id = 0;
    std::string name, english, traditional;
    std::string desc, descEnglish, descTraditional;
    int32_t taskType = 0;   // 1 daily, 2 achievement
    std::string iconName;   // "1" merges today, "2" rewarded ads today, "3" hero taskModel obtained
    int32_t taskModel = 0;  // hero id for "3"
    int32_t taskCount = 0;  // target
    std::string rewardsGD;  // gold reward (big number)
    int32_t rewardsCT = 0;  // diamond reward; paid instead of the gold when above 0
    int32_t sortNum = 0;    // written by the quest list

    const std::string& GetName() const { return PickByLanguage(name, english, traditional); }
    const std::string& GetDesc() const { return PickByLanguage(desc, descEnglish, descTraditional); }
    void Read(RowReader& r);
};

// One rank tier: rank points from lessExp up to below upExp.
struct RefNewRank {
    int32_t itemId = 0;
    std::string displayName, description, chinese2;        // GetName()
    std::string parentName, parentEnlish, parentChinese2;  // GetParentName()
    int32_t lessExp = 0, upExp = 0;
    std::string icon, bg;
    int32_t rewards = 0;        // diamonds of the tier's rank reward; 0 none
    int32_t sortNum = 0;        // written by the reward list
    int32_t lessParentExp = 0;  // rank points needed to claim the reward
    int32_t upParentExp = 0;    // read by nothing
    int32_t rankStatus = 0;     // 0 not earned, 1 claimable, 2 claimed (written by the reward list)

    const std::string& GetName() const { return PickByLanguage(displayName, description, chinese2); }
    const std::string& GetParentName() const {
        return PickByLanguage(parentName, parentEnlish, parentChinese2);
    }
    void Read(RowReader& r);
};

struct RefNewLanguage {
    int32_t itemId = 0;  // the text id
    std::string name, english, traditional;
    void Read(RowReader& r);
};

struct RefMusic {
    int32_t musicId = 0;
    std::string musicName;  // clip resource name under "Audio/"
    void Read(RowReader& r);
};

struct RefNewShop {
    std::string itemId;  // a PayItemType name ("Diamond1")
    std::string displayName, description;
    std::string free;  // whole number as text: bonus amount
    int32_t count = 0;
    void Read(RowReader& r);
};

struct RefNewGift {
    int32_t id = 0;      // 999 has its own display
    std::string itemId;  // a PayItemType name
    std::string displayName, description, chinese2;
    std::string rewards;
    void Read(RowReader& r);
};

struct RefMedalRankLevel {
    int32_t itemId = 0;  // finishing place
    std::string displayName, description;
    int32_t battlePassExp = 0, exp = 0;  // read by nothing
    std::string rewards;                 // whole number as text: rank points for the place
    void Read(RowReader& r);
};

struct RefLottery {
    int32_t itemId = 0;
    std::string displayName, description, reward, iconName;
    void Read(RowReader& r);
};

struct RefRandomName {
    int32_t itemId = 0;
    std::string displayName;
    void Read(RowReader& r);
};

// Result records of lookups of older schemes that always find nothing, and the reward
// record of which only an empty list is ever made (a tutorial match's end).
struct RefShop {
    std::string itemId, displayName, description, eliteShopItemList, randomShopItemList, runeData;
};

struct RefRank {
    int32_t itemId = 0, levelRank = 0, smallLvlRank = 0, firstScore = 0, secondScore = 0, thirdScore = 0;
    int32_t curStarCount = 0, starCount = 0, enableProtectScore = 0, updateProtectScore = 0;
    int32_t addStarRank = 0, deletStarRank = 0;
    std::string displayName, lvlStarRank, rankIconName, bigRankIcon, description, rankRewards;
    std::string rankSeasonNewRank;  // "" on construction
};

struct RewardInfo {
    std::string itemId, itemType, itemValue, itemInstanceId;
    int32_t itemIsConvert = 0;
    std::string itemConvertId, itemConvertType;
    int32_t itemConvertValue = 0;
};

// A weapon (row of "WeaponList"); looked up by Id and by SkillId (compared exactly).
struct WeaponData {
    int32_t Id = 0, PositionId = 0;
    std::string Name, Desc, Chinese, DescChinese, DescEnlish, DescChinese2;
    std::string SkillId;
    std::string ModelName, IconName;
    int32_t LockTaskId = 0, CurrencyCT = 0, CurrencyDT = 0, WponType = 0;
    void Read(RowReader& r);
};

// A passive skill (row of "PassiveData"); HasCombined is the table's own flag.
struct PassiveData {
    std::string Id;
    std::string Name, Description, Icon_Id;
    int32_t SkillType = 0;
    int32_t ElementType_1 = 0, ElementType_2 = 0, ElementType_3 = 0;
    bool HasCombined = false;
    void Read(RowReader& r);
};

// A skill's display row (row of "Skill_List").
struct RefSkill {
    int32_t itemId = 0;
    std::string displayName;
    int32_t skillType = 0;  // ACTIVE 0, PASSIVE 1, HERO 2
    std::string skillIcon;
    std::string description;
    int32_t skillActiveType = 0;
    std::string skillTag;  // SkillTag names in one text ("Projectile,Damage")
    int32_t SortNum = 0;
    int32_t quality = 0;
    void Read(RowReader& r);
};

// One robot AI configuration (row of "AIConfig"): a list of AIData ids.
struct AIConfig {
    int32_t ID = 0;
    int32_t Level = 0;  // carried, not read
    std::string AIIds;  // rule ids separated by '|'
    std::string Remark;
    void Read(RowReader& r);
};

// One robot AI rule (row of "AIData").
struct AIData {
    int32_t Id = 0;
    std::string Name;
    int32_t Priority = 0;  // 0 or less: never chosen
    int32_t Conditional1 = 0;
    std::string Con1Param;
    int32_t Conditional2 = 0;
    std::string Con2Param;
    int32_t Probability = 0;  // percent
    int32_t ActionType = 0;
    std::string ActionParam1;  // a skill rule holds exactly the skill id
    int32_t InterruptType = 0;
    std::string InterruptParam;
    int32_t InterruptActionType = 0;
    std::string Notes;
    void Read(RowReader& r);
};

}  // namespace data

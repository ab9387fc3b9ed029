#pragma once
// The reference tables of the lobby, the profile and the match road: one class per asset,
// each a single object holding its rows and answering lookups. A plain lookup scans the rows
// in file order and returns the first match (the stored row itself, never a copy) or null.
// A few lookups write sort keys or flags into the shared rows; callers read them right after.
//
// Contents: heroes, wings, privileges, levels, quests, ranks, music, texts, powers, weapons,
// shop and gift packs, places, lottery, random names, gift throwers, countries.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/JsonValue.h"
#include "core/util/RandomTool.h"
#include "data/tables/RefBase.h"
#include "data/tables/RowRecords.h"

namespace data {

class RefWingsList : public RefRowTable<RefWingsList, WingsData> {
public:
    std::string_view AssetPath() const override { return "WingsList"; }
    const WingsData* GetDataByID(int id) const;
};

class RefModelList : public RefRowTable<RefModelList, ModelData> {
public:
    std::string_view AssetPath() const override { return "ModelList"; }
    const ModelData* GetDataByID(int id) const;
    // A robot's hero near a rank level: rankLevel + an offset drawn from [low, 5] (low =
    // 1 - rankLevel below 16, else -15), clamped to 1..row count; 1 when no row has that id.
    int GetRandomModel(int rankLevel) const;
};

class RefPrivilegeList : public RefRowTable<RefPrivilegeList, PrivilegeData> {
public:
    std::string_view AssetPath() const override { return "PrivilegeList"; }
    PrivilegeData* GetDataByID(int id);
    // Every row with sortNum set for the shop list (next level first), largest sortNum first.
    std::vector<PrivilegeData*> GetListSort();
    // Every row with sortNum = id / 100 - (id % 100) * 1000 + 100000, largest first.
    std::vector<PrivilegeData*> GetListSort2();
};

class RefLevelUpList : public RefRowTable<RefLevelUpList, LevelUpData> {
public:
    std::string_view AssetPath() const override { return "LevelUpList"; }
    const LevelUpData* GetDataByID(int id) const;
};

class RefTaskList : public RefRowTable<RefTaskList, RefTask> {
public:
    std::string_view AssetPath() const override { return "TaskList"; }
    RefTask* GetTaskInfoByTaskId(int _taskId);
    // The rows of that type (1 daily, 2 achievement) in file order.
    std::vector<RefTask*> GetTasksByTaskType(int _taskType);
    // The same with sortNum set from the stored quest entries and hero records, so that a
    // largest-first sort gives: ready to claim, in progress, claimed.
    std::vector<RefTask*> GetTasksByTaskType(int _taskType, const core::JsonValue& _taskList,
                                             const core::JsonValue& _taskRecords);
};

class RefRankList : public RefRowTable<RefRankList, RefNewRank> {
public:
    static constexpr int kTopRankPoints = 500;  // from here on the last tier
    std::string_view AssetPath() const override { return "Rank_List"; }
    // The tier of a number of rank points: the last row from 500 on, else the first row with
    // lessExp <= points < upExp; null when none.
    RefNewRank* GetCurrRank(int _playerRank);
    RefNewRank* GetNewRankByItemId(int _itemId);
    // The tiers with a reward, with rankStatus and sortNum set from the claimed records.
    std::vector<RefNewRank*> GetRankRewardList(const core::JsonValue& _records);
    // Lookups of an older rank scheme: always null.
    RefRank* GetCurRank(int) { return nullptr; }
    RefRank* GetCurLevelRank(int) { return nullptr; }
    std::vector<RefRank*>* GetLvlRankList() { return nullptr; }
};

class RefMusicList : public RefRowTable<RefMusicList, RefMusic> {
public:
    std::string_view AssetPath() const override { return "Music_List"; }

protected:
    // The audio manager sets up its music once the rows are in.
    void OnRowsAdded() override;
};

class RefLanguageList : public RefRowTable<RefLanguageList, RefNewLanguage> {
public:
    std::string_view AssetPath() const override { return "LanguageList"; }
    // The text of an id in the profile's language; "" when no row has the id.
    std::string GetNewLanguage(int _Id) const;
    const RefNewLanguage* GetRow(int _Id) const;
};

class RefPowerList : public RefRowTable<RefPowerList, PowerData> {
public:
    std::string_view AssetPath() const override { return "PowerList"; }
    const PowerData* GetDataByID(int id) const;
};

class RefWeaponList : public RefRowTable<RefWeaponList, WeaponData> {
public:
    std::string_view AssetPath() const override { return "WeaponList"; }
    const WeaponData* GetDataByID(int id) const;
    const WeaponData* GetDataBySkillId(std::string_view skillId) const;
    bool IsWeapon(std::string_view skillId) const { return GetDataBySkillId(skillId) != nullptr; }
    // A new list of every row in file order.
    std::vector<const WeaponData*> GetShopWeapinList() const;

protected:
    // The lobby's hero views refresh once the weapons are in (UIRefreshCommonHero).
    void OnRowsAdded() override;
};

class RefShopList : public RefRowTable<RefShopList, RefNewShop> {
public:
    std::string_view AssetPath() const override { return "Shop_List"; }
    const RefNewShop* GetRefNewShopByItemId(std::string_view _id) const;
    const RefShop* GetRefShopByTagId(int) const { return nullptr; }  // an older shop scheme: always null
};

class RefGiftList : public RefRowTable<RefGiftList, RefNewGift> {
public:
    std::string_view AssetPath() const override { return "Gift_List"; }
    const RefNewGift* GetRefNewGiftByItemId(std::string_view _id) const;
    const RefNewGift* GetRefNewGiftById(int _id) const;
};

class RefMedalRankLevelList : public RefRowTable<RefMedalRankLevelList, RefMedalRankLevel> {
public:
    std::deque<RefMedalRankLevel>& RefList = refList;  // this table's name for its rows
    std::string_view AssetPath() const override { return "MedalRankLevel_List"; }
    // The row of a finishing place (1..10).
    const RefMedalRankLevel* GetDtByLevel(int rank) const;
};

class RefLotteryList : public RefRowTable<RefLotteryList, RefLottery> {
public:
    std::string_view AssetPath() const override { return "Lottery_List"; }
    const RefLottery* GetRefLotteryById(int _id) const;
};

// The random names of robots and of the name window. The random-name draw of the core
// (RandomTool::GetRandomName) takes names from refList and removes them, so the robots of
// one match get different names; Reset restores the rows of the last load.
class RefRandomNameList : public RefRowTable<RefRandomNameList, RefRandomName>,
                          public core::RandomNameSource {
public:
    std::vector<RefRandomName> item;  // the rows of the last load, in load order

    std::string_view AssetPath() const override { return "RandomName_List"; }
    void InitLogout() override;
    // A name for the name window: drawn from the rows not beginning with "Player", never the
    // last such row (unless it is the only one); five random capitals or digits when none.
    std::string GetRandomNewName() const;
    // The same draw over all rows.
    std::string GetRandomNameByRandomItemId() const;
    void Reset();

    // core::RandomNameSource: the rows left; an exhausted table refills from the last load.
    int Count() const override { return static_cast<int>(refList.size()); }
    std::string DisplayNameAt(int index) const override;
    void RemoveAt(int index) override;

protected:
    void OnRowsAdded() override;
};

// Gift-thrower rows by the highest owned hero level (UnlockLevel, unique).
class RefGiftThrowerConfigList : public BaseRefDataSingleton<RefGiftThrowerConfigList> {
public:
    std::map<int, GiftThrowerConfig> refDict;

    std::string_view AssetPath() const override { return "GiftThrowerConfig"; }
    void InitLogout() override { refDict.clear(); }
    int Count() const override { return static_cast<int>(refDict.size()); }
    // The row of a level, null when none.
    const GiftThrowerConfig* GetByLevel(int level) const;
    // A second row with a level already held is reported and skipped.
    void AddRows(const nlohmann::json& rows, TableLoadLog& log) override;
};

class RefCountryList : public RefRowTable<RefCountryList, CountryData> {
public:
    static constexpr const char* kLocalCountryKey = "LocalCountry_Str";
    static constexpr const char* kFallbackCountry = "US";

    std::string_view AssetPath() const override { return "CountryList"; }
    const CountryData* GetDataByID(int id) const;
    // The player's own country code: stored under "LocalCountry_Str"; asked once from the
    // native tools when missing ("US" when they answer less than two characters).
    std::string GetLocalCountry() const;
    void SetLocalCountry(std::string_view s) const;
    // "US" with a draw of 0..99 below 70 or on an empty table, else a random row's code.
    std::string GetRandomCountry() const;
};

}  // namespace data

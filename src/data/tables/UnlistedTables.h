#pragma once
// Reference tables of older features that are not in the start-up load list: they stay empty
// for the whole run, so every lookup finds nothing (null, or the stated "not found" value).
// They read rows like any other table should a later build register them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/RefBase.h"
#include "data/tables/RowReader.h"
#include "engine/Clock.h"

namespace data {

struct RefBuffTrade {
    int32_t Id = 0, ItemId = 0;
    std::string Name;
    int32_t Type = 0, Count = 0;
    std::string Price, Desc, Icon;
    void Read(RowReader& r);
};

struct RefChallengeTask {
    int32_t itemId = 0;
    std::string displayName, description;
    int32_t unLockCondition = 0;
    std::string rewards;
    int32_t open = 0;
    void Read(RowReader& r);
};

struct RefDayTask {
    int32_t itemId = 0;
    std::string displayName, description;
    int32_t seconds = 0;
    void Read(RowReader& r);
};

struct RefEventEightDay {
    int32_t itemId = 0;
    std::string displayName, description, reward, icon;
    void Read(RowReader& r);
};

struct RefGuildIcon {
    int32_t itemId = 0;
    std::string displayName, description, headIconName;
    int32_t quality = 0;
    void Read(RowReader& r);
};

struct RefLevel {
    int32_t itemId = 0;
    std::string displayName, description;
    int32_t lvl = 0, lvlExp = 0;
    std::string reward, icon, dropName, type;
    void Read(RowReader& r);
};

struct RefMap {
    int32_t id = 0;
    std::string mapName;
    int32_t mapType = 0;  // 1 while the tutorial level is below 2, else 2
    bool mapIsReady = false;
    void Read(RowReader& r);
};

struct RefMedal {
    int32_t itemId = 0;
    std::string displayName, description;
    int32_t startTK = 0, endTK = 0;
    std::string rewards, runeData, vipRewards, vipRuneData;  // rewards: parts separated by ';'
    void Read(RowReader& r);
};

// One reward part of a medal row (built by RefMedalList, filled by no asset).
struct RefMedalClass {
    int32_t itemId = 0;
    int32_t isVip = 0;
    std::string rewards, runeData;
};

struct RefRecharge {
    int32_t Id = 0, RechargeId = 0, RechargeRmb = 0;
    std::string RechargeName;
    int32_t RechargeFirstExtraCrystal = 0, RechargeExtraCrystal = 0;
    std::string RechargeFirstDes, RechargeDes;
    void Read(RowReader& r);
};

struct RefRefreshCost {
    int32_t Id = 0, Times = 0, NormalTradeRefreshCost = 0;
    void Read(RowReader& r);
};

struct RefSeason {
    int32_t SeasonId = 0;
    std::string StartTime, EndTime;  // dates ("2026-01-01", "2026/01/01 00:00:00")
    std::string SeasonName;
    void Read(RowReader& r);
};

struct RefSeasonPassLvl {
    int32_t itemId = 0;
    std::string displayName, description;
    int32_t exp = 0;
    std::string rewards;
    int32_t isNext = 0;
    void Read(RowReader& r);
};

struct RefSummonBook {
    int32_t id = 0, bookId = 0;
    std::string bookName, bookIcon, bookDesc;
    int32_t bookBuyType = 0, bookBuyValue = 0, bookIsBuy = 0;
    std::string bookReward, bookDrop;
    void Read(RowReader& r);
};

struct RefVipTask {
    int32_t itemId = 0;
    std::string displayName, description;
    int32_t condition = 0;
    std::string rewards;
    int32_t taskType = 0;
    std::string runeData;
    void Read(RowReader& r);
};

class RefBuffTradeList : public RefRowTable<RefBuffTradeList, RefBuffTrade> {
public:
    std::string_view AssetPath() const override { return "refBuffTradeList"; }
    const RefBuffTrade* GetBuffById(int id) const;  // on ItemId
};

class RefChallengeTaskList : public RefRowTable<RefChallengeTaskList, RefChallengeTask> {
public:
    std::string_view AssetPath() const override { return "ChallengeTask_List"; }
    const RefChallengeTask* GetTaskInfoByItemId(int _id) const;
};

class RefDayTaskList : public RefRowTable<RefDayTaskList, RefDayTask> {
public:
    std::string_view AssetPath() const override { return "DayGift_List"; }
    const RefDayTask* GetDayTaskByDayIndex(int _dayIndex) const;  // on itemId
};

class RefEventEightDayList : public RefRowTable<RefEventEightDayList, RefEventEightDay> {
public:
    const RefEventEightDay* tempRef = nullptr;  // set by nothing
    std::string_view AssetPath() const override { return "Signin_List"; }
    void InitLogout() override;
    const RefEventEightDay* GetDayByItemId(int _itemId) const;
};

class RefGuildIconList : public RefRowTable<RefGuildIconList, RefGuildIcon> {
public:
    std::string_view AssetPath() const override { return "GuildIcon_List"; }
    const RefGuildIcon* GetRefGuildIconInfoById(int _id) const;
};

class RefLevelList : public RefRowTable<RefLevelList, RefLevel> {
public:
    std::deque<RefLevel>& RefList = refList;  // this table's name for its rows
    std::string_view AssetPath() const override { return "Level_Reward"; }
    const RefLevel* GetDtByLevel(int level) const;  // on lvl
};

class RefMapList : public RefRowTable<RefMapList, RefMap> {
public:
    const RefMap* tempRef = nullptr;  // set by nothing
    std::string_view AssetPath() const override { return "refMapList"; }
    void InitLogout() override;
    // A ready map of the kind for the tutorial level (1 below level 2, else 2), drawn at random.
    const RefMap* GetRandomMapInfo() const;
};

class RefMedalList : public RefRowTable<RefMedalList, RefMedal> {
public:
    std::string_view AssetPath() const override { return "Medal_List"; }
    const RefMedal* GetRefMedalByRankLvl(int _rankLvl) const;  // startTK <= level <= endTK
    const RefMedal* GetRefMedalByLvl(int _lvl) const;          // on itemId
    // For each row with _minLvl < itemId <= _maxLvl: one entry per ';' part of rewards, then
    // one per part of vipRewards (isVip 1, with vipRuneData).
    std::vector<RefMedalClass> GetRefMedalListByLvl(int _minLvl, int _maxLvl) const;
};

class RefReChargeList : public RefRowTable<RefReChargeList, RefRecharge> {
public:
    const RefRecharge* tempRef = nullptr;  // set by nothing
    std::string_view AssetPath() const override { return "refReChargeList"; }
    void InitLogout() override;
};

class RefRefreshCostList : public RefRowTable<RefRefreshCostList, RefRefreshCost> {
public:
    const RefRefreshCost* tempRef = nullptr;  // set by nothing
    std::string_view AssetPath() const override { return "refRefreshCostList"; }
    void InitLogout() override;
    int GetNormalTradeRefreshCost(int _times) const;  // -1 when no row has those times
};

class RefSeasonList : public RefRowTable<RefSeasonList, RefSeason> {
public:
    std::string_view AssetPath() const override { return "refSeason"; }
    const RefSeason* GetRefSeasonBySeasonId(int _seasonId) const;
    // The first season whose start date <= the date < its end date, by whole days.
    const RefSeason* GetThisSeasonByServerTime(const engine::LocalDateTime& _date) const;
};

class RefSeasonPassLvlList : public RefRowTable<RefSeasonPassLvlList, RefSeasonPassLvl> {
public:
    std::string_view AssetPath() const override { return "SeasonPassLvl_List"; }
    const RefSeasonPassLvl* GetSeasonPassLvlInfoByLvl(int _lvl) const;      // on itemId
    const RefSeasonPassLvl* GetNextSeasonPassLvlInfoByLvl(int _lvl) const;  // itemId > level, isNext 1
};

class RefSummonBookList : public RefRowTable<RefSummonBookList, RefSummonBook> {
public:
    const RefSummonBook* tempRef = nullptr;  // set by nothing
    std::string_view AssetPath() const override { return "refSummonBook"; }
    void InitLogout() override;
};

class RefVipTaskList : public RefRowTable<RefVipTaskList, RefVipTask> {
public:
    std::string_view AssetPath() const override { return "VipTask_List"; }
    std::vector<const RefVipTask*> GetTaskListByTaskType(int _taskType) const;
};

}  // namespace data

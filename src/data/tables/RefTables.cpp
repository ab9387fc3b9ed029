/*
 * Answers lookups over the loaded tables and works out the sort keys and claim flags that callers
 * order their lists by. Plain lookups pass FindFirst a predicate, and the result points into the
 * table's own storage, so it ends when InitLogout clears the rows. The privilege, quest and rank
 * lists write sortNum into those shared rows, so a new call replaces the keys of the one before.
 * After a load, OnRowsAdded lets the music, weapon and random-name tables tell the rest of the
 * program. Gift throwers keep a map instead and fill it through their own AddRows.
 */
#include "data/tables/RefTables.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/audio/MgrMusic.h"
#include "core/events/MgrBroadCast.h"
#include "core/util/CommonFunction.h"
#include "data/platform/Android2Vessa.h"
#include "data/profile/GameDataManager.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace data {

namespace {

template <class Row>
void SortLargestFirst(std::vector<Row*>& rows) {
    // The sort is stable, so rows with equal sortNum stay in file order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row* a, const Row* b) { return a->sortNum > b->sortNum; });
}

// substr cuts the count to the text's length, so a text shorter than the prefix simply compares
// unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

const WingsData* RefWingsList::GetDataByID(int id) const {
    return FindFirst([id](const WingsData& r) { return r.Id == id; });
}

const ModelData* RefModelList::GetDataByID(int id) const {
    return FindFirst([id](const ModelData& r) { return r.Id == id; });
}

int RefModelList::GetRandomModel(int rankLevel) const {
    // At rank level 10 low is -9, giving ids 1 to 15; at 20 it is -15, giving 5 to 25. Below 16
    // the lowest draw lands exactly on id 1.
    const int low = rankLevel < 16 ? 1 - rankLevel : -15;
    const int offset = core::RandomTool::Range(low, 6);
    // The inner max keeps the upper bound at 1 for an empty table, because std::clamp is undefined
    // when its bounds cross.
    const int id = std::clamp(rankLevel + offset, 1, std::max(1, Count()));
    const ModelData* row = GetDataByID(id);
    return row ? row->Id : 1;
}

PrivilegeData* RefPrivilegeList::GetDataByID(int id) {
    return FindFirst([id](const PrivilegeData& r) { return r.id == id; });
}

std::vector<PrivilegeData*> RefPrivilegeList::GetListSort() {
    const int discountLevel = GameDataManager::PlayerDiscountLevel();
    const int gainLevel = GameDataManager::PlayerGainLevel();
    std::vector<PrivilegeData*> rows;
    for (PrivilegeData& row : refList) {
        // These starting values put a row of any other itemType in the lowest band, together with
        // the levels already owned.
        int level = -1, owned = 0;
        if (row.itemType == 0) {
            level = row.id % 200;
            owned = discountLevel;
        } else if (row.itemType == 1) {
            level = row.id % 100;
            owned = gainLevel;
        }
        // With an owned level of 2 and itemType 0, id 203 is level 3 and gets 101000 - 203 =
        // 100797, id 204 gets 10796 and the owned id 202 gets 798. Within a band the smaller id
        // comes first.
        if (level > owned)
            row.sortNum = level == owned + 1 ? 101000 - row.id : 11000 - row.id;
        else
            row.sortNum = 1000 - row.id;
        rows.push_back(&row);
    }
    SortLargestFirst(rows);
    return rows;
}

// Orders by id % 100 rising, then by id / 100 falling: id 203 gets 2 - 3000 + 100000 = 97002, just
// ahead of id 103 with 97001. The keys left by GetListSort are overwritten, but a list it returned
// earlier keeps its order.
std::vector<PrivilegeData*> RefPrivilegeList::GetListSort2() {
    std::vector<PrivilegeData*> rows;
    for (PrivilegeData& row : refList) {
        row.sortNum = row.id / 100 - (row.id % 100) * 1000 + 100000;
        rows.push_back(&row);
    }
    SortLargestFirst(rows);
    return rows;
}

const LevelUpData* RefLevelUpList::GetDataByID(int id) const {
    return FindFirst([id](const LevelUpData& r) { return r.Id == id; });
}

RefTask* RefTaskList::GetTaskInfoByTaskId(int _taskId) {
    return FindFirst([_taskId](const RefTask& r) { return r.id == _taskId; });
}

std::vector<RefTask*> RefTaskList::GetTasksByTaskType(int _taskType) {
    std::vector<RefTask*> rows;
    for (RefTask& row : refList)
        if (row.taskType == _taskType) rows.push_back(&row);
    return rows;
}

// Sets the keys without sorting, so the rows come back in file order. Quest 12 with a taskCount of
// 5 gets 988 once claimed, 1988 at progress 3 and 10012 at progress 5.
std::vector<RefTask*> RefTaskList::GetTasksByTaskType(int _taskType, const core::JsonValue& _taskList,
                                                      const core::JsonValue& _taskRecords) {
    std::vector<RefTask*> rows = GetTasksByTaskType(_taskType);
    for (RefTask* row : rows) {
        const core::JsonValue entry = _taskList.Get(std::to_string(row->id));
        // A quest without a stored entry shares the band of the claimed ones and sinks to the end
        // with them.
        if (entry.IsNull() || entry.Get("TaskStatus").GetInt() == 1) {
            row->sortNum = 1000 - row->id;
            continue;
        }
        int progress = 0;
        // Daily progress comes from the profile's counters, chosen by the TaskType of the stored
        // entry, not of the row. Other types count from the record filed under the row's
        // taskModel.
        if (_taskType == 1) {
            progress = entry.Get("TaskType").GetInt() == 1 ? GameDataManager::PlayerDaliySynthesisNum()
                                                           : GameDataManager::PlayerDaliyAdsNum();
        } else {
            const core::JsonValue record = _taskRecords.Get(std::to_string(row->taskModel));
            if (record.IsNull()) {
                row->sortNum = 2000 - row->id;
                continue;
            }
            progress = record.Get("AllHadCount").GetInt();
        }
        // Claimable quests put the larger id first, while the other two bands put the smaller id
        // first.
        row->sortNum = progress < row->taskCount ? 2000 - row->id : row->id + 10000;
    }
    return rows;
}

// Tiers are half-open: a row from 100 to 200 takes 100 and leaves 200 to the next. The shortcut
// for top players relies on the highest tier standing last in the file.
RefNewRank* RefRankList::GetCurrRank(int _playerRank) {
    // back() on an empty deque is undefined, so this test must come first.
    if (refList.empty()) return nullptr;
    if (_playerRank >= kTopRankPoints) return &refList.back();
    return FindFirst(
        [_playerRank](const RefNewRank& r) { return r.lessExp <= _playerRank && _playerRank < r.upExp; });
}

RefNewRank* RefRankList::GetNewRankByItemId(int _itemId) {
    return FindFirst([_itemId](const RefNewRank& r) { return r.itemId == _itemId; });
}

// Returns the rows unsorted, in file order. For itemId 3 the key is 109997 when ready to claim,
// 9997 when out of reach and 8997 once claimed.
std::vector<RefNewRank*> RefRankList::GetRankRewardList(const core::JsonValue& _records) {
    const int points = GameDataManager::PlayerRank();
    std::vector<RefNewRank*> rows;
    for (RefNewRank& row : refList) {
        if (row.rewards <= 0) continue;
        row.sortNum = 10000 - row.itemId;
        row.rankStatus = 0;
        // The claim is tested before the points, since a claimed tier usually still meets the
        // points condition and would otherwise show as claimable again.
        if (_records.IsObject() && _records.HasKey(std::to_string(row.itemId))) {
            row.rankStatus = 2;
            row.sortNum -= 1000;
        } else if (points >= row.lessParentExp) {
            row.rankStatus = 1;
            row.sortNum += 100000;
        }
        rows.push_back(&row);
    }
    return rows;
}

void RefMusicList::OnRowsAdded() {
    // Without an audio manager the rows are kept and the set-up call is skipped.
    if (core::MgrMusic* music = core::MgrMusic::Instance()) music->InitMusic();
}

const RefNewLanguage* RefLanguageList::GetRow(int _Id) const {
    return FindFirst([_Id](const RefNewLanguage& r) { return r.itemId == _Id; });
}

std::string RefLanguageList::GetNewLanguage(int _Id) const {
    const RefNewLanguage* row = GetRow(_Id);
    if (!row) return {};
    return PickByLanguage(row->name, row->english, row->traditional);
}

const PowerData* RefPowerList::GetDataByID(int id) const {
    return FindFirst([id](const PowerData& r) { return r.Id == id; });
}

const WeaponData* RefWeaponList::GetDataByID(int id) const {
    return FindFirst([id](const WeaponData& r) { return r.Id == id; });
}

const WeaponData* RefWeaponList::GetDataBySkillId(std::string_view skillId) const {
    return FindFirst([skillId](const WeaponData& r) { return r.SkillId == skillId; });
}

std::vector<const WeaponData*> RefWeaponList::GetShopWeapinList() const {
    std::vector<const WeaponData*> rows;
    // The caller may reorder the list freely, but its pointers lead into refList.
    for (const WeaponData& row : refList) rows.push_back(&row);
    return rows;
}

// AddRows calls this after each load, even one that appended no row.
void RefWeaponList::OnRowsAdded() {
    core::MgrBroadCast::SendBroadCast(core::BroadCastType::UIRefreshCommonHero);
}

const RefNewShop* RefShopList::GetRefNewShopByItemId(std::string_view _id) const {
    return FindFirst([_id](const RefNewShop& r) { return r.itemId == _id; });
}

const RefNewGift* RefGiftList::GetRefNewGiftByItemId(std::string_view _id) const {
    return FindFirst([_id](const RefNewGift& r) { return r.itemId == _id; });
}

const RefNewGift* RefGiftList::GetRefNewGiftById(int _id) const {
    return FindFirst([_id](const RefNewGift& r) { return r.id == _id; });
}

const RefMedalRankLevel* RefMedalRankLevelList::GetDtByLevel(int rank) const {
    return FindFirst([rank](const RefMedalRankLevel& r) { return r.itemId == rank; });
}

const RefLottery* RefLotteryList::GetRefLotteryById(int _id) const {
    return FindFirst([_id](const RefLottery& r) { return r.itemId == _id; });
}

// The backup is cleared too; otherwise a later Reset would bring back the unloaded names.
void RefRandomNameList::InitLogout() {
    refList.clear();
    item.clear();
}

void RefRandomNameList::OnRowsAdded() {
    // Copies all of refList, so a second load without InitLogout in between backs up the rows
    // still held as well as the new ones.
    item.assign(refList.begin(), refList.end());
    core::RandomTool::SetNameSource(this);
}

std::string RefRandomNameList::GetRandomNewName() const {
    // The pool is what refList holds now, so names a match has removed are absent until a refill.
    // The pick itself removes nothing.
    std::vector<const RefRandomName*> candidates;
    for (const RefRandomName& row : refList)
        if (!StartsWith(row.displayName, "Player")) candidates.push_back(&row);
    if (candidates.empty()) return core::CommonFunction::GetRandomString(5);
    const int n = static_cast<int>(candidates.size());
    // Range leaves out its upper end: five candidates give index 0 to 3, and a single one gives
    // index 0.
    const int index = core::RandomTool::Range(0, std::max(0, n - 1));
    return candidates[static_cast<size_t>(index)]->displayName;
}

std::string RefRandomNameList::GetRandomNameByRandomItemId() const {
    if (refList.empty()) return core::CommonFunction::GetRandomString(5);
    const int n = Count();
    return refList[static_cast<size_t>(core::RandomTool::Range(0, std::max(0, n - 1)))].displayName;
}

// Replaces every row, so pointers into refList taken earlier become invalid.
void RefRandomNameList::Reset() {
    refList.assign(item.begin(), item.end());
}

std::string RefRandomNameList::DisplayNameAt(int index) const {
    if (index < 0 || index >= Count()) return {};
    return refList[static_cast<size_t>(index)].displayName;
}

// Later names move down one index, and removing the last name makes Count jump back to the full
// pool, so a caller should ask Count again before each draw.
void RefRandomNameList::RemoveAt(int index) {
    if (index < 0 || index >= Count()) return;
    refList.erase(refList.begin() + index);
    // A match may draw more names than the table holds (endless replacements, a match left
    // without its end): start the pool again rather than run dry.
    if (refList.empty()) Reset();
}

const GiftThrowerConfig* RefGiftThrowerConfigList::GetByLevel(int level) const {
    auto it = refDict.find(level);
    return it == refDict.end() ? nullptr : &it->second;
}

void RefGiftThrowerConfigList::AddRows(const nlohmann::json& rows, TableLoadLog& log) {
    ForEachRowObject(
        rows, log,
        [](const nlohmann::json& obj, int index, TableLoadLog& lg, void* ctx) {
            // ForEachRowObject takes a plain function pointer, so the lambda can't capture and the
            // table arrives through ctx.
            auto* self = static_cast<RefGiftThrowerConfigList*>(ctx);
            GiftThrowerConfig row;
            RowReader reader(obj, index, lg);
            row.Read(reader);
            // emplace leaves an existing entry untouched, so the first row of a level wins, also
            // across two loads without InitLogout.
            if (!self->refDict.emplace(row.UnlockLevel, row).second)
                lg.Fault("row " + std::to_string(index) + ", member UnlockLevel: " +
                         std::to_string(row.UnlockLevel) + " is held by an earlier row; skipped");
        },
        this);
}

const CountryData* RefCountryList::GetDataByID(int id) const {
    return FindFirst([id](const CountryData& r) { return r.Id == id; });
}

std::string RefCountryList::GetLocalCountry() const {
    // "NULL" stands for nothing stored; storing that very text makes the next call ask the native
    // tools again.
    std::string stored = engine::PlayerPrefs::GetString(kLocalCountryKey, "NULL");
    if (stored == "NULL") {
        const std::string code = MyAndroidTools::GetCountryCode();
        engine::Debug::Log("本机地区：" + code);
        // The fallback is stored like a real answer, so a failed query isn't repeated on later
        // calls.
        stored = code.size() > 1 ? code : std::string(kFallbackCountry);
        engine::PlayerPrefs::SetString(kLocalCountryKey, stored);
    }
    return stored;
}

void RefCountryList::SetLocalCountry(std::string_view s) const {
    engine::PlayerPrefs::SetString(kLocalCountryKey, s);
}

std::string RefCountryList::GetRandomCountry() const {
    const int draw = core::RandomTool::Range(0, 100);
    // Draws 70 to 99 reach the table, where the second Range can pick every row, the last
    // included.
    if (draw < 70 || refList.empty()) return kFallbackCountry;
    return refList[static_cast<size_t>(core::RandomTool::Range(0, Count()))].ShortName;
}

}  // namespace data

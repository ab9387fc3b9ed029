/*
 * Fills the rows of several reference tables and answers lookups on them. Each Read copies a row's
 * named columns into a record; the list classes then scan refList in row order, mostly through
 * FindFirst, so the earliest matching row wins. Row lookups hand out pointers into the table,
 * which must not be kept once InitLogout has cleared the rows, while medal parts and the refresh
 * cost are returned by value. Season dates stay as text until a lookup turns them into comparable
 * day numbers.
 */
#include "data/tables/UnlistedTables.h"

#include <algorithm>
#include <optional>

#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"

namespace data {

void RefBuffTrade::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Int("ItemId", ItemId);
    r.Text("Name", Name);
    r.Int("Type", Type);
    r.Int("Count", Count);
    r.Text("Price", Price);
    r.Text("Desc", Desc);
    r.Text("Icon", Icon);
}

void RefChallengeTask::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("unLockCondition", unLockCondition);
    r.Text("rewards", rewards);
    r.Int("open", open);
}

void RefDayTask::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("seconds", seconds);
}

void RefEventEightDay::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Text("reward", reward);
    r.Text("icon", icon);
}

void RefGuildIcon::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Text("headIconName", headIconName);
    r.Int("quality", quality);
}

void RefLevel::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("lvl", lvl);
    r.Int("lvlExp", lvlExp);
    r.Text("reward", reward);
    r.Text("icon", icon);
    r.Text("dropName", dropName);
    r.Text("type", type);
}

void RefMap::Read(RowReader& r) {
    r.Int("id", id);
    r.Text("mapName", mapName);
    r.Int("mapType", mapType);
    r.Bool("mapIsReady", mapIsReady);
}

// Both reward texts are stored whole; GetRefMedalListByLvl splits them at each call and gives
// every part the row's full rune text.
void RefMedal::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("startTK", startTK);
    r.Int("endTK", endTK);
    r.Text("rewards", rewards);
    r.Text("runeData", runeData);
    r.Text("vipRewards", vipRewards);
    r.Text("vipRuneData", vipRuneData);
}

void RefRecharge::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Int("RechargeId", RechargeId);
    r.Int("RechargeRmb", RechargeRmb);
    r.Text("RechargeName", RechargeName);
    r.Int("RechargeFirstExtraCrystal", RechargeFirstExtraCrystal);
    r.Int("RechargeExtraCrystal", RechargeExtraCrystal);
    r.Text("RechargeFirstDes", RechargeFirstDes);
    r.Text("RechargeDes", RechargeDes);
}

void RefRefreshCost::Read(RowReader& r) {
    r.Int("Id", Id);
    r.Int("Times", Times);
    r.Int("NormalTradeRefreshCost", NormalTradeRefreshCost);
}

// The dates are stored unchecked. One that cannot be read shows up only in
// GetThisSeasonByServerTime, where its season never matches.
void RefSeason::Read(RowReader& r) {
    r.Int("SeasonId", SeasonId);
    r.Text("StartTime", StartTime);
    r.Text("EndTime", EndTime);
    r.Text("SeasonName", SeasonName);
}

void RefSeasonPassLvl::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("exp", exp);
    r.Text("rewards", rewards);
    r.Int("isNext", isNext);
}

void RefSummonBook::Read(RowReader& r) {
    r.Int("id", id);
    r.Int("bookId", bookId);
    r.Text("bookName", bookName);
    r.Text("bookIcon", bookIcon);
    r.Text("bookDesc", bookDesc);
    r.Int("bookBuyType", bookBuyType);
    r.Int("bookBuyValue", bookBuyValue);
    r.Int("bookIsBuy", bookIsBuy);
    r.Text("bookReward", bookReward);
    r.Text("bookDrop", bookDrop);
}

void RefVipTask::Read(RowReader& r) {
    r.Int("itemId", itemId);
    r.Text("displayName", displayName);
    r.Text("description", description);
    r.Int("condition", condition);
    r.Text("rewards", rewards);
    r.Int("taskType", taskType);
    r.Text("runeData", runeData);
}

// Id and ItemId are separate columns, so a row's Id passed here finds that row only if the two
// values agree.
const RefBuffTrade* RefBuffTradeList::GetBuffById(int id) const {
    return FindFirst([id](const RefBuffTrade& r) { return r.ItemId == id; });
}

const RefChallengeTask* RefChallengeTaskList::GetTaskInfoByItemId(int _id) const {
    return FindFirst([_id](const RefChallengeTask& r) { return r.itemId == _id; });
}

const RefDayTask* RefDayTaskList::GetDayTaskByDayIndex(int _dayIndex) const {
    return FindFirst([_dayIndex](const RefDayTask& r) { return r.itemId == _dayIndex; });
}

// tempRef has the type of a pointer to a row, so it is reset together with the rows; a pointer to
// a cleared element would dangle.
void RefEventEightDayList::InitLogout() {
    refList.clear();
    tempRef = nullptr;
}

const RefEventEightDay* RefEventEightDayList::GetDayByItemId(int _itemId) const {
    return FindFirst([_itemId](const RefEventEightDay& r) { return r.itemId == _itemId; });
}

const RefGuildIcon* RefGuildIconList::GetRefGuildIconInfoById(int _id) const {
    return FindFirst([_id](const RefGuildIcon& r) { return r.itemId == _id; });
}

const RefLevel* RefLevelList::GetDtByLevel(int level) const {
    return FindFirst([level](const RefLevel& r) { return r.lvl == level; });
}

void RefMapList::InitLogout() {
    refList.clear();
    tempRef = nullptr;
}

// The guide level is read at each call, so the kind of map can change between calls. Each
// qualifying row is one candidate, which gives duplicate rows a larger share of the draw.
const RefMap* RefMapList::GetRandomMapInfo() const {
    const int kind = GameDataManager::GuideLevel() < 2 ? 1 : 2;
    std::vector<const RefMap*> candidates;
    for (const RefMap& row : refList)
        if (row.mapIsReady && row.mapType == kind) candidates.push_back(&row);
    // Must come before the draw, since an empty list has no valid index.
    if (candidates.empty()) return nullptr;
    // The upper bound has to be exclusive: with 3 candidates the call is Range(0, 3), and only 0
    // to 2 are valid indices.
    return candidates[static_cast<size_t>(core::RandomTool::Range(0, static_cast<int>(candidates.size())))];
}

// Both ends count, so if one row covers 0 to 10 and the next 10 to 20, level 10 gives the earlier
// row.
const RefMedal* RefMedalList::GetRefMedalByRankLvl(int _rankLvl) const {
    return FindFirst([_rankLvl](const RefMedal& r) { return r.startTK <= _rankLvl && _rankLvl <= r.endTK; });
}

const RefMedal* RefMedalList::GetRefMedalByLvl(int _lvl) const {
    return FindFirst([_lvl](const RefMedal& r) { return r.itemId == _lvl; });
}

std::vector<RefMedalClass> RefMedalList::GetRefMedalListByLvl(int _minLvl, int _maxLvl) const {
    std::vector<RefMedalClass> result;
    auto addParts = [&result](const RefMedal& row, const std::string& text, int isVip,
                              const std::string& rune) {
        size_t start = 0;
        while (start < text.size()) {
            // Without a further ';' find returns npos, and min turns that into the text's length,
            // so the last part needs no closing separator.
            const size_t end = std::min(text.find(';', start), text.size());
            // Empty parts are skipped: "a;;b;" gives just "a" and "b", and an empty text gives no
            // entries.
            if (end > start) result.push_back({row.itemId, isVip, text.substr(start, end - start), rune});
            start = end + 1;
        }
    };
    for (const RefMedal& row : refList) {
        // The lower bound is exclusive, so levels already passed are left out: 3 and 5 select
        // itemId 4 and 5, and equal bounds select nothing.
        if (row.itemId <= _minLvl || row.itemId > _maxLvl) continue;
        addParts(row, row.rewards, 0, row.runeData);
        addParts(row, row.vipRewards, 1, row.vipRuneData);
    }
    return result;
}

void RefReChargeList::InitLogout() {
    refList.clear();
    tempRef = nullptr;
}

void RefRefreshCostList::InitLogout() {
    refList.clear();
    tempRef = nullptr;
}

// The -1 keeps "no such row" distinct from a row whose cost is 0, so callers must test for it
// before using the result as a price.
int RefRefreshCostList::GetNormalTradeRefreshCost(int _times) const {
    const RefRefreshCost* row = FindFirst([_times](const RefRefreshCost& r) { return r.Times == _times; });
    return row ? row->NormalTradeRefreshCost : -1;
}

const RefSeason* RefSeasonList::GetRefSeasonBySeasonId(int _seasonId) const {
    return FindFirst([_seasonId](const RefSeason& r) { return r.SeasonId == _seasonId; });
}

namespace {

// The day of a date text as yyyyMMdd: year, month and day as the first three runs of digits.
std::optional<int> DayNumber(std::string_view text) {
    int parts[3] = {0, 0, 0};
    int found = 0;
    size_t i = 0;
    // Stops after three numbers, so a time of day after the date is ignored.
    while (found < 3 && i < text.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        int value = 0;
        // The limit ends a run after at most six digits, keeping value small. Separators are
        // therefore required: "20260101" reads as 202601 and then 1, which is only two parts and
        // gives no date.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000)
            value = value * 10 + (text[i++] - '0');
        parts[found++] = value;
    }
    // Day 31 is accepted for every month; the result is only compared, so it needs to sort
    // correctly rather than name a real day.
    if (found < 3 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return std::nullopt;
    // "2026/01/31 00:00:00" becomes 20260131. Month and day take two digits each, so comparing
    // numbers compares dates.
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

}  // namespace

const RefSeason* RefSeasonList::GetThisSeasonByServerTime(const engine::LocalDateTime& _date) const {
    // Must use the same layout as DayNumber, or the comparisons below mean nothing.
    const int day = _date.year * 10000 + _date.month * 100 + _date.day;
    return FindFirst([day](const RefSeason& r) {
        const std::optional<int> start = DayNumber(r.StartTime), end = DayNumber(r.EndTime);
        // With the end excluded, a season from 2026-01-01 to 2026-02-01 still covers 20260131 but
        // not 20260201, so a following season can start on that day without overlap.
        return start && end && *start <= day && day < *end;
    });
}

const RefSeasonPassLvl* RefSeasonPassLvlList::GetSeasonPassLvlInfoByLvl(int _lvl) const {
    return FindFirst([_lvl](const RefSeasonPassLvl& r) { return r.itemId == _lvl; });
}

// Takes the first match in row order, not the smallest itemId, so it gives the nearest following
// level only when the rows ascend by itemId.
const RefSeasonPassLvl* RefSeasonPassLvlList::GetNextSeasonPassLvlInfoByLvl(int _lvl) const {
    return FindFirst([_lvl](const RefSeasonPassLvl& r) { return r.itemId > _lvl && r.isNext == 1; });
}

void RefSummonBookList::InitLogout() {
    refList.clear();
    tempRef = nullptr;
}

// Keeps table order and returns an empty vector when no row has the type.
std::vector<const RefVipTask*> RefVipTaskList::GetTaskListByTaskType(int _taskType) const {
    std::vector<const RefVipTask*> rows;
    for (const RefVipTask& row : refList)
        if (row.taskType == _taskType) rows.push_back(&row);
    return rows;
}

}  // namespace data

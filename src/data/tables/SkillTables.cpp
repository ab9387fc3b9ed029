/*
 * Selects rows from the skill, passive and robot configuration tables by filter, random draw or
 * recipe. The skill draws gather pointers to matching rows, some of them checked against
 * RefSkillInfoList, and pick from that list. The passive table shares the HasCombined mark:
 * Combine sets it, the GetRandomType methods skip marked rows, and Clear lifts it. AIConfigList
 * deals configurations out of a pool that it refills from its rows. Results point into the tables,
 * so they must not be used after InitLogout has emptied them.
 */
#include "data/tables/SkillTables.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/util/Check.h"
#include "core/util/RandomTool.h"
#include "data/profile/GameDataManager.h"
#include "data/tables/SkillInfoTables.h"

namespace data {

const RefSkill* RefSkillList::GetRefSkillBySkillId(int _SkillId) const {
    return FindFirst([_SkillId](const RefSkill& r) { return r.itemId == _SkillId; });
}

// Returns null when no row qualifies, which is also the result while RefSkillInfoList holds no
// rows.
const RefSkill* RefSkillList::GetRandomSkillForBean(int _skillType) const {
    std::vector<const RefSkill*> candidates;
    for (const RefSkill& row : refList) {
        // Only these three item ids can be picked, whatever else the table holds.
        const bool pickup = row.itemId == 5007 || row.itemId == 5012 || row.itemId == 5013;
        if (pickup && row.skillType == _skillType &&
            RefSkillInfoList::Instance().GetRefSkillInfoBySkillId(row.itemId))
            candidates.push_back(&row);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(core::RandomTool::Range(0, static_cast<int>(candidates.size())))];
}

namespace {

// Draws without replacement: each pick leaves the candidates, so no entry comes up twice. With 5
// candidates and a count of 3, the picks are made from 5, 4 and then 3 entries. A count above the
// number of candidates returns them all in random order; zero or less returns an empty list.
template <class Row>
std::vector<const Row*> Draw(std::vector<const Row*> candidates, int count) {
    std::vector<const Row*> out;
    for (int i = 0; i < count && !candidates.empty(); ++i) {
        const auto at = static_cast<size_t>(core::RandomTool::Range(0, static_cast<int>(candidates.size())));
        out.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return out;
}

int Occurrences(const std::vector<int>& ids, int id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}

}  // namespace

std::vector<const RefSkill*> RefSkillList::GetRandomSkill(int type, int count) const {
    std::vector<const RefSkill*> candidates;
    for (const RefSkill& row : refList)
        if (row.skillType == type) candidates.push_back(&row);
    return Draw(std::move(candidates), count);
}

// The type argument has no effect in this overload; the guide level and the skills already owned
// decide what is offered.
std::vector<const RefSkill*> RefSkillList::GetRandomSkill(int /*type*/, int count,
                                                          const std::vector<int>& passiveSkillIdList,
                                                          const std::vector<int>& heroSkillIds) const {
    std::vector<const RefSkill*> candidates;
    // Up to guide level 1 the draw is limited to three fixed skills, and neither ownership nor a
    // tuning row is checked. An id the table lacks is skipped.
    if (GameDataManager::GuideLevel() <= 1) {
        for (int id : {2103, 2104, 5004})
            if (const RefSkill* row = GetRefSkillBySkillId(id)) candidates.push_back(row);
        return Draw(std::move(candidates), count);
    }
    for (const RefSkill& row : refList) {
        const RefSkillInfo* info = RefSkillInfoList::Instance().GetRefSkillInfoBySkillId(row.itemId);
        if (!info) continue;
        // The passive list may hold an id several times, and each entry counts as one copy owned.
        const int owned = Occurrences(passiveSkillIdList, info->skillId);
        // The && belongs to the second branch only. A type 1 skill is offered while at most 2
        // copies are owned, so the third copy is the last. Any other type needs the skill among
        // the hero's skills and at most 1 copy, so it stops at two.
        if (row.skillType == 1 ? owned <= 2 : CheckSkillInPlayer(heroSkillIds, info->skillId) && owned <= 1)
            candidates.push_back(&row);
    }
    return Draw(std::move(candidates), count);
}

bool RefSkillList::CheckSkillInPlayer(const std::vector<int>& heroSkillIds, int targetID) {
    return std::find(heroSkillIds.begin(), heroSkillIds.end(), targetID) != heroSkillIds.end();
}

// The tag is matched as a substring, so a tag contained in a longer one also selects that row. The
// rows are returned writable, and SortNum is changed in the table itself.
std::vector<RefSkill*> RefSkillList::GetSortList(int /*type*/, std::string_view tagName) {
    std::vector<RefSkill*> out;
    for (RefSkill& row : refList)
        if (row.skillType == 0 && (tagName == "All" || row.skillTag.find(tagName) != std::string::npos)) {
            row.SortNum = 1;
            out.push_back(&row);
        }
    // All kept rows have the same SortNum here, so the stable sort leaves them in table order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RefSkill* a, const RefSkill* b) { return a->SortNum > b->SortNum; });
    return out;
}

// An activeType of 0 switches the filter off; rows with a skillType other than 0 are left out
// either way.
std::vector<RefSkill*> RefSkillList::GetSortList(int /*type*/, int activeType) {
    std::vector<RefSkill*> out;
    for (RefSkill& row : refList)
        if (row.skillType == 0 && (activeType == 0 || row.skillActiveType == activeType)) {
            row.SortNum = 1;
            out.push_back(&row);
        }
    std::stable_sort(out.begin(), out.end(),
                     [](const RefSkill* a, const RefSkill* b) { return a->SortNum < b->SortNum; });
    return out;
}

// SubList points into List, so the two must be emptied together.
void RefPassiveDataList::InitLogout() {
    SubList.clear();
    List.clear();
}

void RefPassiveDataList::AddRows(const nlohmann::json& rows, TableLoadLog& log) {
    // The callback captures nothing, so the table reaches it through the ctx pointer.
    ForEachRowObject(
        rows, log,
        [](const nlohmann::json& obj, int index, TableLoadLog& lg, void* ctx) {
            auto* self = static_cast<RefPassiveDataList*>(ctx);
            PassiveData row;
            RowReader reader(obj, index, lg);
            row.Read(reader);
            // Set after Read, so a row starts uncombined whatever was read.
            row.HasCombined = false;
            self->List.push_back(std::move(row));
            // The address is taken after the move into List, since the local row is about to go.
            // List is a deque, whose push_back leaves earlier elements in place, so the pointers
            // in SubList stay valid as rows are added.
            if (self->List.back().SkillType != 0) self->SubList.push_back(&self->List.back());
        },
        this);
}

PassiveData* RefPassiveDataList::GetDataByID(std::string_view id) {
    for (PassiveData& row : List)
        if (row.Id == id) return &row;
    return nullptr;
}

// The order of the items matters: types 1, 2, 3 do not match a recipe of 2, 1, 3. The first match
// is marked, which keeps it out of the GetRandomType lists until Clear; Combine itself still finds
// it.
PassiveData* RefPassiveDataList::Combine(const PassiveData& item1, const PassiveData& item2,
                                         const PassiveData& item3) {
    for (PassiveData& row : List) {
        if (row.ElementType_1 == item1.SkillType && row.ElementType_2 == item2.SkillType &&
            row.ElementType_3 == item3.SkillType) {
            row.HasCombined = true;
            return &row;
        }
    }
    return nullptr;
}

// Treats the ids as groups of four and returns the types that can come next in the current group.
// With 6 ids, 6 % 4 is 2, so ids[4] and ids[5] are the two earlier types. A remainder of 3 gives
// an empty list, and an unknown id counts as type 0.
std::vector<int> RefPassiveDataList::GetRandomPassivesType(const std::vector<std::string>& ids) {
    const size_t n = ids.size();
    auto typeOf = [this](const std::string& id) {
        const PassiveData* row = GetDataByID(id);
        return row ? row->SkillType : 0;
    };
    switch (n % 4) {
        case 0:
            return GetRandomType1();
        case 1:
            return GetRandomType2(typeOf(ids[n - 1]));
        case 2:
            return GetRandomType3(typeOf(ids[n - 2]), typeOf(ids[n - 1]));
        default:
            return {};
    }
}

namespace {

// Looks only at uncombined rows with SkillType 0 and keeps the first appearance of each type:
// picks of 3, 1, 3 give 3, 1.
template <class Keep, class Pick>
std::vector<int> DistinctTypes(const std::deque<PassiveData>& rows, Keep keep, Pick pick) {
    std::vector<int> types;
    for (const PassiveData& row : rows) {
        if (row.SkillType != 0 || row.HasCombined || !keep(row)) continue;
        const int t = pick(row);
        if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
    }
    return types;
}

}  // namespace

std::vector<int> RefPassiveDataList::GetRandomType1() const {
    return DistinctTypes(
        List, [](const PassiveData&) { return true; }, [](const PassiveData& r) { return r.ElementType_1; });
}

std::vector<int> RefPassiveDataList::GetRandomType2(int preType) const {
    return DistinctTypes(
        List, [preType](const PassiveData& r) { return r.ElementType_1 == preType; },
        [](const PassiveData& r) { return r.ElementType_2; });
}

std::vector<int> RefPassiveDataList::GetRandomType3(int preType1, int preType2) const {
    return DistinctTypes(
        List,
        [=](const PassiveData& r) { return r.ElementType_1 == preType1 && r.ElementType_2 == preType2; },
        [](const PassiveData& r) { return r.ElementType_3; });
}

void RefPassiveDataList::Clear() {
    for (PassiveData& row : List) row.HasCombined = false;
}

// The pool holds pointers into refList, so it must not outlive the rows.
void AIConfigList::InitLogout() {
    AIList.clear();
    refList.clear();
}

const AIConfig* AIConfigList::GetDataByID(int id) const {
    return FindFirst([id](const AIConfig& r) { return r.ID == id; });
}

const AIConfig* AIConfigList::GetConfig() {
    // An empty pool (more robots than configurations, or no reset yet) starts a new round.
    if (AIList.empty()) ResetAIConfig();
    // Still empty after a refill means there are no rows; leaving here keeps the draw below from
    // running on an empty pool.
    if (AIList.empty())
        return core::FailWith<const AIConfig*>("AIConfigList.GetConfig", "there are no configurations", nullptr);
    const int index = core::RandomTool::Range(0, static_cast<int>(AIList.size()));
    const AIConfig* row = AIList[static_cast<size_t>(index)];
    // Only the pool's pointer is removed; the row stays in refList. With 3 configurations, three
    // calls return each once and the fourth starts a new round.
    AIList.erase(AIList.begin() + index);
    return row;
}

// Called in mid-round, this makes configurations already dealt out available again.
void AIConfigList::ResetAIConfig() {
    AIList.clear();
    for (const AIConfig& row : refList) AIList.push_back(&row);
}

const AIData* AIDataList::GetDataByID(int id) const {
    return FindFirst([id](const AIData& r) { return r.Id == id; });
}

const AIData* AIDataList::GetSkillAIBySkillId(std::string_view skillId) const {
    return FindFirst([skillId](const AIData& r) { return r.ActionParam1 == skillId; });
}

}  // namespace data

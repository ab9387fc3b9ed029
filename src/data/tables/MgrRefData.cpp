/*
 * Loads the registered reference tables in a fixed order and remembers how each one came out. Init
 * fills the load list and StartLoad2 uses it up, so each StartLoad2 needs a fresh Init before it;
 * without one it loads nothing, yet still runs the callback. StartLoad walks the same list in
 * timed steps but records no results.
 */
#include "data/tables/MgrRefData.h"

#include "data/tables/RefTables.h"
#include "data/tables/SkillTables.h"

namespace data {

MgrRefData& MgrRefData::CreateInstance() {
    if (!instance) instance = new MgrRefData();  // kept for the whole run
    return *instance;
}

std::array<RefBase*, MgrRefData::kTableCount> MgrRefData::RegisteredTables() {
    // The entry count must match kTableCount: too many do not compile, while too few leave null
    // pointers at the end, which the loading loops would call through.
    return {
        &RefWingsList::Instance(),
        &RefModelList::Instance(),
        &RefPrivilegeList::Instance(),
        &RefLevelUpList::Instance(),
        &RefTaskList::Instance(),
        &RefRankList::Instance(),
        &RefMusicList::Instance(),
        &RefLanguageList::Instance(),
        &RefPowerList::Instance(),
        &RefWeaponList::Instance(),
        &RefSkillList::Instance(),
        &RefShopList::Instance(),
        &RefGiftList::Instance(),
        &AIConfigList::Instance(),
        &AIDataList::Instance(),
        &RefMedalRankLevelList::Instance(),
        &RefLotteryList::Instance(),
        &RefRandomNameList::Instance(),
        &RefRuneSkillDataList::Instance(),
        &RefElementRuneList::Instance(),
        &RefBuffRuneDataList::Instance(),
        &RefSpecialRuneDataList::Instance(),
        &RefFlyRuneDataList::Instance(),
        &RefFlyPerformanceRuneList::Instance(),
        &RefRuneFxDataList::Instance(),
        &RefPropertyRuneList::Instance(),
        &RefAreaRuneList::Instance(),
        &RefAreaPerformanceRuneList::Instance(),
        &RefPassiveDataList::Instance(),
        &RefRuneList::Instance(),
        &RefGiftThrowerConfigList::Instance(),
        &RefCountryList::Instance(),
    };
}

void MgrRefData::Init() {
    const auto tables = RegisteredTables();
    list.assign(tables.begin(), tables.end());
    listSet = true;
}

void MgrRefData::StartLoad2(std::function<void()> _ac) {
    lastLoad.clear();
    // Each table once, in order; a table that fails does not hold up the ones after it.
    for (RefBase* table : list) {
        table->Init();
        // The result is copied after Init returns, so the report keeps this outcome even if the
        // table is loaded again later.
        lastLoad.push_back({std::string(table->AssetPath()), table->Status(), table->Faults()});
    }
    // Emptied before the callback, which therefore sees the load as finished and may call Init to
    // prepare another.
    list.clear();
    listSet = false;
    if (_ac) _ac();
}

engine::Routine MgrRefData::StartLoad() {
    // Works on a copy, because the routine pauses between tables and the member list may be
    // refilled or cleared meanwhile. With 32 tables the waits add up to about 1.6 seconds.
    const std::vector<RefBase*> tables = list;
    for (RefBase* table : tables) {
        table->Init();
        co_await engine::WaitForSeconds(0.05f);
    }
}

void MgrRefData::InitLogout() {
    // Asks for the registered tables directly, since the load list is already empty after
    // StartLoad2.
    for (RefBase* table : RegisteredTables()) table->InitLogout();
}

std::vector<TableLoadResult> MgrRefData::LastLoadProblems() const {
    std::vector<TableLoadResult> problems;
    // Tables that loaded with faults count as problems too, not just failed ones.
    for (const TableLoadResult& result : lastLoad)
        if (result.status != LoadStatus::Loaded) problems.push_back(result);
    return problems;
}

}  // namespace data

#pragma once
// The load list of the reference tables: the 32 tables that load at start-up, in their
// fixed order, synchronously and before the login writes anything.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/RefBase.h"
#include "engine/Routine.h"

namespace data {

// How one table of the load list came out.
struct TableLoadResult {
    std::string asset;
    LoadStatus status = LoadStatus::NotLoaded;
    std::vector<std::string> faults;
};

class MgrRefData {
public:
    static constexpr int kTableCount = 32;

    // The single object; null until the login creates it.
    static MgrRefData* Instance() { return instance; }
    static MgrRefData& CreateInstance();

    // The 32 registered tables in load order (each table's Instance).
    static std::array<RefBase*, kTableCount> RegisteredTables();

    // Builds a new load list of the 32 tables.
    void Init();
    // Loads every listed table once, in order, then empties the list and runs `_ac` (when
    // set). A table that fails is reported and the rest still load.
    void StartLoad2(std::function<void()> _ac);
    // Stepwise form: one table every 0.05 s; neither clears the list nor calls back.
    engine::Routine StartLoad();
    void LoadTable(RefBase& _curRef) { _curRef.Init(); }
    // Empties the rows of the 32 tables (they stay marked as loaded).
    void InitLogout();

    // The load list; empty outside a load.
    const std::vector<RefBase*>& loadingList() const { return list; }
    bool HasLoadingList() const { return listSet; }
    // What the last StartLoad2 gave, table by table, in load order.
    const std::vector<TableLoadResult>& LastLoad() const { return lastLoad; }
    // The tables of the last load that failed or had faults.
    std::vector<TableLoadResult> LastLoadProblems() const;

private:
    static inline MgrRefData* instance = nullptr;
    std::vector<RefBase*> list;
    bool listSet = false;
    std::vector<TableLoadResult> lastLoad;
};

}  // namespace data

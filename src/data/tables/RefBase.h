#pragma once
// The reference-table machinery: every table is one JSON text asset under "RefPlayFabData/",
// read once at start-up into a single table object per class.
//
//   RefBase               the abstract table: Init loads it, IsLoaded says it loaded
//   BaseRefDataSingleton  one lazily made instance per table class
//   RefRowTable           a table whose rows are one record class, kept in file order
//
// An asset is either a bare JSON array of row objects or an object whose "Catalog" member
// holds that array. A missing, empty or malformed asset is reported on the engine's error
// log with the asset's name and leaves the table empty and not loaded; a bad row or member
// is reported with its row and member, the rest of the table is kept and the table counts
// as loaded (with faults). Loading never stops the start-up.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/tables/RowReader.h"

namespace data {

enum class LoadStatus {
    NotLoaded,         // Init has not run
    Loaded,            // every row read cleanly
    LoadedWithFaults,  // rows read, some rows or members reported and skipped or defaulted
    Failed,            // missing, empty or malformed asset: no rows from it
};

class RefBase {
public:
    static constexpr const char* kFolder = "RefPlayFabData/";

    virtual ~RefBase() = default;

    // Loads the table's asset and appends its rows.
    void Init();
    // True once Init read the asset (also when some rows were reported); false before and
    // when the asset was missing, empty or malformed.
    bool IsLoaded() const { return status == LoadStatus::Loaded || status == LoadStatus::LoadedWithFaults; }
    LoadStatus Status() const { return status; }
    // The faults of the last Init ("" when none), one line each.
    const std::vector<std::string>& Faults() const { return faults; }

    // The asset name without folder and extension ("ModelList").
    virtual std::string_view AssetPath() const = 0;
    // Appends the rows of a JSON array text; the result is what loading it would report.
    LoadStatus Add(std::string_view dt);
    // Empties the row lists (the table stays marked as loaded).
    virtual void InitLogout() = 0;
    // Number of rows held.
    virtual int Count() const = 0;
    // Back to the state before the first Init: no rows, not loaded (for tests and tools).
    void Unload() {
        InitLogout();
        status = LoadStatus::NotLoaded;
        faults.clear();
    }

    // Appends the rows of an array (each element one row object), reporting into `log`.
    virtual void AddRows(const nlohmann::json& rows, TableLoadLog& log) = 0;

    // Loads rows from a text with every absent member reported too (the data-set checks).
    TableLoadLog CheckText(std::string_view text);

private:
    LoadStatus Finish(TableLoadLog& log, bool failed);

    LoadStatus status = LoadStatus::NotLoaded;
    std::vector<std::string> faults;
};

template <class T>
class BaseRefDataSingleton : public RefBase {
public:
    // The table object, made on first request (never loads by itself).
    static T& Instance() {
        static T table;
        return table;
    }

protected:
    BaseRefDataSingleton() = default;
};

// A table of one row record class. Row must have `void Read(RowReader&)`.
template <class T, class Row>
class RefRowTable : public BaseRefDataSingleton<T> {
public:
    // Rows in file order; references stay valid while rows are only appended.
    std::deque<Row> refList;

    int Count() const override { return static_cast<int>(refList.size()); }
    void InitLogout() override { refList.clear(); }

    void AddRows(const nlohmann::json& rows, TableLoadLog& log) override;

protected:
    // Called after the rows of one load were appended.
    virtual void OnRowsAdded() {}

    template <class Pred>
    Row* FindFirst(Pred pred) {
        for (Row& row : refList)
            if (pred(row)) return &row;
        return nullptr;
    }
    template <class Pred>
    const Row* FindFirst(Pred pred) const {
        for (const Row& row : refList)
            if (pred(row)) return &row;
        return nullptr;
    }
};

// Reads every element of `rows` into a Row; calls `keep(row, reader)` for each object element.
// Elements that are not objects are reported and skipped.
void ForEachRowObject(const nlohmann::json& rows, TableLoadLog& log,
                      void (*each)(const nlohmann::json& obj, int index, TableLoadLog& log, void* ctx),
                      void* ctx);

template <class T, class Row>
void RefRowTable<T, Row>::AddRows(const nlohmann::json& rows, TableLoadLog& log) {
    ForEachRowObject(
        rows, log,
        [](const nlohmann::json& obj, int index, TableLoadLog& lg, void* ctx) {
            auto* self = static_cast<RefRowTable<T, Row>*>(ctx);
            Row row;
            RowReader reader(obj, index, lg);
            row.Read(reader);
            self->refList.push_back(std::move(row));
        },
        this);
    OnRowsAdded();
}

}  // namespace data

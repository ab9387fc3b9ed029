#pragma once
// The typed reader of one table row: each row record names its members through Read(), and
// the reader fills them from the JSON object of the row by member name. A member that is
// absent (or null) keeps its default; a member of the wrong type keeps its default and is
// reported with the table, the row and the member. Member names are matched exactly first,
// then without regard to letter case.
//
// Strict mode (the data-set checks) also reports every absent member.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace data {

// What went wrong while loading one table, one line per fault ("row 3, member Id: ...").
struct TableLoadLog {
    std::string asset;
    std::vector<std::string> faults;
    bool strict = false;  // report absent members too

    void Fault(std::string text) { faults.push_back(std::move(text)); }
};

class RowReader {
public:
    RowReader(const nlohmann::json& row, int rowIndex, TableLoadLog& log)
        : obj(row), index(rowIndex), out(log) {}

    void Int(const char* name, int32_t& value);
    void Float(const char* name, float& value);
    void Text(const char* name, std::string& value);
    void Bool(const char* name, bool& value);
    // True when the row has the member (not null), by the same matching; never reports.
    bool Has(const char* name) const;

    int RowIndex() const { return index; }
    int Faults() const { return faults; }

private:
    const nlohmann::json* Find(const char* name);
    void Report(const char* name, std::string_view what);

    const nlohmann::json& obj;
    int index;
    TableLoadLog& out;
    int faults = 0;
};

}  // namespace data

/*
 * Fills record members from one JSON row object. Each typed method asks Find for the member,
 * checks its JSON type and assigns only on success, so the value the caller passed in stays as the
 * default. Failures go through Report into the shared load log.
 */
#include "data/tables/RowReader.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace data {

namespace {

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

const nlohmann::json* RowReader::Find(const char* name) {
    auto it = obj.find(name);
    // A null member ends the search here and isn't reported as missing, even in strict mode.
    if (it != obj.end()) return it->is_null() ? nullptr : &*it;
    for (auto member = obj.begin(); member != obj.end(); ++member)
        if (SameIgnoringCase(member.key(), name)) return member->is_null() ? nullptr : &*member;
    if (out.strict) Report(name, "is missing");
    return nullptr;
}

bool RowReader::Has(const char* name) const {
    auto it = obj.find(name);
    if (it != obj.end()) return !it->is_null();
    for (auto member = obj.begin(); member != obj.end(); ++member)
        if (SameIgnoringCase(member.key(), name)) return !member->is_null();
    return false;
}

// Counts the fault for this row and logs a line such as "row 3, member Id: is missing".
void RowReader::Report(const char* name, std::string_view what) {
    ++faults;
    std::string line = "row " + std::to_string(index) + ", member " + name + ": ";
    line.append(what);
    out.Fault(std::move(line));
}

void RowReader::Int(const char* name, int32_t& value) {
    const nlohmann::json* v = Find(name);
    if (!v) return;
    if (v->is_number_integer()) {
        // Unsigned values are capped before the cast; otherwise one above INT64_MAX could turn
        // negative and pass the range check.
        const int64_t n = v->is_number_unsigned()
                              ? static_cast<int64_t>(std::min<uint64_t>(v->get<uint64_t>(), INT64_MAX))
                              : v->get<int64_t>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
            Report(name, "is out of the 32-bit range; the default is used");
            return;
        }
        value = static_cast<int32_t>(n);
        return;
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // Accepts 3.0 as 3 and refuses 3.5; the size limit keeps the cast to 32 bits defined.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= std::numeric_limits<int32_t>::max()) {
            value = static_cast<int32_t>(d);
            return;
        }
    }
    Report(name, "is not a whole number; the default is used");
}

void RowReader::Float(const char* name, float& value) {
    const nlohmann::json* v = Find(name);
    if (!v) return;
    if (v->is_number()) {
        // Whole numbers are accepted too, but large ones round: 16777217 becomes 16777216.
        value = v->get<float>();
        return;
    }
    Report(name, "is not a number; the default is used");
}

void RowReader::Text(const char* name, std::string& value) {
    const nlohmann::json* v = Find(name);
    if (!v) return;
    if (v->is_string()) {
        value = v->get_ref<const std::string&>();
        return;
    }
    // Numbers aren't converted, so an unquoted 5 is reported.
    Report(name, "is not a text; the default is used");
}

void RowReader::Bool(const char* name, bool& value) {
    const nlohmann::json* v = Find(name);
    if (!v) return;
    if (v->is_boolean()) {
        value = v->get<bool>();
        return;
    }
    // 0 and 1 don't count as booleans.
    Report(name, "is not true or false; the default is used");
}

}  // namespace data

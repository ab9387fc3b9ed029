/*
 * Keeps property values in a vector searched from the front, so iteration follows the order in
 * which keys were added. Set stores what it is given, null included, while Merge treats a null as
 * a removal and passes other values to Set.
 */
#include "net/PropertyTable.h"

#include "net/Overloaded.h"

#include <algorithm>

namespace net {

const char* PropertyValue::TypeName() const {
    return std::visit(Overloaded{
                          [](const std::monostate&) { return "null"; },
                          [](bool) { return "bool"; },
                          [](int32_t) { return "int"; },
                          [](int64_t) { return "long"; },
                          [](const std::string&) { return "string"; },
                          [](const std::vector<int32_t>&) { return "int[]"; },
                          [](const StringIntMap&) { return "map<string,int>"; },
                          [](const IntIntMap&) { return "map<int,int>"; },
                          [](const IntStringMap&) { return "map<int,string>"; },
                      },
                      storage);
}

PropertyTable::PropertyTable(std::initializer_list<Entry> list) {
    // Built as an update would be applied, so a repeated key keeps its first position.
    for (const Entry& e : list) Set(e.first, e.second);
}

void PropertyTable::Set(std::string_view key, PropertyValue value) {
    auto it = std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.first == key; });
    if (it != entries.end())
        it->second = std::move(value);
    else
        entries.emplace_back(std::string(key), std::move(value));
}

bool PropertyTable::Remove(std::string_view key) {
    auto it = std::find_if(entries.begin(), entries.end(), [key](const Entry& e) { return e.first == key; });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
}

void PropertyTable::Merge(const PropertyTable& update) {
    // Remove erases from the vector the loop would be walking, so merging a table into itself
    // stops here and its null entries stay.
    if (&update == this) return;
    for (const Entry& e : update.entries) {
        // Merging {a: null, b: 3, c: 4} into {a: 1, b: 2} gives {b: 3, c: 4}; if a is set again
        // later, it goes to the end.
        if (e.second.IsNull())
            Remove(e.first);
        else
            Set(e.first, e.second);
    }
}

const PropertyValue* PropertyTable::Find(std::string_view key) const {
    // The returned pointer leads into the vector, so a later Set, Remove or Clear may invalidate
    // it.
    for (const Entry& e : entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

}  // namespace net

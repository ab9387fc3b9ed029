#pragma once
// Custom properties of a room or a player: a key-to-value table that keeps its keys in the
// order they were first set. Values are stored exactly as given (an int stays an int, a
// string "0" stays a string), in the kinds the game uses: int, long, bool, string, int[],
// and the maps string->int, int->int and int->string.
//
// An update is itself a table; merging it sets each of its keys (replacing the value in
// place, so the key keeps its position) and leaves every other key alone. A null value in
// an update removes that key from the table it is merged into.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace net {

using StringIntMap = std::map<std::string, int32_t, std::less<>>;
using IntIntMap = std::map<int32_t, int32_t>;
using IntStringMap = std::map<int32_t, std::string>;

class PropertyValue {
public:
    using Storage = std::variant<std::monostate, bool, int32_t, int64_t, std::string, std::vector<int32_t>,
                                 StringIntMap, IntIntMap, IntStringMap>;

    PropertyValue() = default;  // null: in an update, removes the key
    PropertyValue(bool v) : storage(v) {}
    PropertyValue(int32_t v) : storage(v) {}
    PropertyValue(int64_t v) : storage(v) {}
    // `long long` where it is not int64_t's own type (1LL literals).
    template <class T>
        requires(std::is_same_v<T, long long> && !std::is_same_v<long long, int64_t>)
    PropertyValue(T v) : storage(static_cast<int64_t>(v)) {}
    PropertyValue(std::string v) : storage(std::move(v)) {}
    PropertyValue(std::string_view v) : storage(std::string(v)) {}
    PropertyValue(const char* v) : storage(std::string(v ? v : "")) {}
    PropertyValue(std::vector<int32_t> v) : storage(std::move(v)) {}
    PropertyValue(StringIntMap v) : storage(std::move(v)) {}
    PropertyValue(IntIntMap v) : storage(std::move(v)) {}
    PropertyValue(IntStringMap v) : storage(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(storage); }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&storage);
    }
    template <class T>
    T* As() {
        return std::get_if<T>(&storage);
    }
    const Storage& Get() const { return storage; }
    // "null", "bool", "int", "long", "string", "int[]", "map<string,int>", "map<int,int>",
    // "map<int,string>".
    const char* TypeName() const;

    bool operator==(const PropertyValue& other) const { return storage == other.storage; }

private:
    Storage storage;
};

class PropertyTable {
public:
    using Entry = std::pair<std::string, PropertyValue>;

    PropertyTable() = default;
    PropertyTable(std::initializer_list<Entry> entries);

    // Sets one key (a null value is kept, so an update can carry a removal).
    void Set(std::string_view key, PropertyValue value);
    bool Remove(std::string_view key);
    // Applies an update key by key (see the file comment).
    void Merge(const PropertyTable& update);
    void Clear() { entries.clear(); }

    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    const PropertyValue* Find(std::string_view key) const;
    // The value as T when the key is there and holds a T; null otherwise.
    template <class T>
    const T* TryGet(std::string_view key) const {
        const PropertyValue* v = Find(key);
        return v ? v->As<T>() : nullptr;
    }
    // The value as T, or `def` when absent or of another kind.
    template <class T>
    T Get(std::string_view key, T def) const {
        const T* v = TryGet<T>(key);
        return v ? *v : def;
    }

    size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    // Keys and values in the order the keys were first set.
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

    bool operator==(const PropertyTable& other) const { return entries == other.entries; }

private:
    // A room holds a few dozen keys; a scan beats hashing and keeps the order for free.
    std::vector<Entry> entries;
};

}  // namespace net

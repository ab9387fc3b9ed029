#pragma once
// The JSON document model: one value of any kind (object, array, string, integer, floating
// point, boolean or nothing), with typed reading, member and element access and in-place
// editing.
//
// Contents
//   JsonAny      the held value; objects and arrays are shared, not copied
//   JsonObject   members in the order they were added, reusing removed places
//   JsonValue    the wrapper: getters with conversions, access, editing
//   JsonNull     the single value standing for a missing member
//
// Values are shared: Get returns a JsonValue over the same object or array as the member it
// was read from, so editing it edits the parent; adding a JsonValue stores what it wraps.
//
// Three answers stand for absence. A member that holds a JSON null, or a blank string,
// counts as null (IsNull). A missing member gives the JsonNull value. Element access on a
// value that is not an array, and any access on JsonNull, give "no value" (IsMissing):
// every getter of it answers 0, false or the empty text, and further access gives "no
// value" again, so deep access needs no test in between; the writer writes it as no text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace core {

class JsonObject;
class JsonArray;

using JsonAny = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string,
                             std::shared_ptr<JsonObject>, std::shared_ptr<JsonArray>>;

// The kind of a held value (GetValueType); None for nothing.
enum class JsonValueType { None, Object, Array, String, Boolean, Integer, Float, Double };

// Members in insertion order. A removed member leaves its place free; the next new member
// takes the most recently freed place, and goes to the end only when no place is free.
class JsonObject {
public:
    const JsonAny* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    void Set(std::string key, JsonAny value);  // removes the member first, then adds
    bool Remove(std::string_view key);
    int Count() const { return count; }
    std::vector<std::string> Keys() const;

    template <class F>
    void ForEach(F&& f) const {
        for (const Slot& s : slots)
            if (s.used) f(s.key, s.value);
    }

private:
    struct Slot {
        std::string key;
        JsonAny value;
        bool used = false;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Slot> slots;
    std::vector<int> freePlaces;  // most recently freed last
    std::unordered_map<std::string, int, Hash, std::equal_to<>> index;
    int count = 0;
};

class JsonArray {
public:
    std::vector<JsonAny> items;
};

class JsonValue {
public:
    static constexpr int INVOID_LENGTH = -1;

    // A new object with no members.
    JsonValue();
    // Wraps a value unchanged.
    explicit JsonValue(JsonAny value);
    JsonValue(std::nullptr_t) : JsonValue(JsonAny{}) {}
    JsonValue(bool v) : JsonValue(JsonAny{v}) {}
    JsonValue(const char* v) : JsonValue(JsonAny{std::string(v ? v : "")}) {}
    JsonValue(std::string v) : JsonValue(JsonAny{std::move(v)}) {}
    JsonValue(std::string_view v) : JsonValue(JsonAny{std::string(v)}) {}
    JsonValue(float v) : JsonValue(JsonAny{v}) {}
    JsonValue(double v) : JsonValue(JsonAny{v}) {}
    template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>) JsonValue(I v)
        : JsonValue(Wrap(v)) {}

    static JsonValue Object() { return JsonValue(); }
    static JsonValue Array();
    // The "no value" answer of element access on a non-array and of access on JsonNull.
    static JsonValue Missing();

    std::string ToString() const;
    JsonValueType GetValueType() const;
    bool HasKey(std::string_view key) const;
    JsonValue Get(std::string_view key) const;
    JsonValue Get(const char* key) const { return Get(std::string_view(key)); }
    JsonValue Get(int index) const;  // throws std::out_of_range outside the array
    // Member names in member order; nothing unless this is an object.
    std::optional<std::vector<std::string>> GetKeys() const;
    int GetLength() const;

    uint64_t GetULong() const;
    int64_t GetLong() const;
    int32_t GetInt() const;
    float GetFloat() const;
    double GetDouble() const;
    bool GetBoolean() const;
    std::string GetString() const;

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsMissing() const { return role == Role::Missing; }
    bool IsNullInstance() const { return role == Role::NullInstance; }

    JsonValue& Add(const JsonValue& value);
    JsonValue& Remove(std::string_view key);
    JsonValue& Add(std::string key, const JsonValue& value);

    const JsonAny& Held() const { return value_; }

private:
    friend class JsonNull;
    enum class Role : uint8_t { Plain, NullInstance, Missing };

    template <class I>
    static JsonAny Wrap(I v) {
        if constexpr (std::is_signed_v<I>)
            return JsonAny{static_cast<int64_t>(v)};
        else
            return JsonAny{static_cast<uint64_t>(v)};
    }
    // What a JsonValue stores when it is added: the value it wraps (JsonNull and "no value" as nothing).
    static JsonAny Unwrap(const JsonValue& value);

    JsonAny value_;
    Role role = Role::Plain;
};

// The single value that stands for a missing member.
class JsonNull {
public:
    static const JsonValue& GetInstance();
};

// The text form of a held value (strings themselves, "True"/"False", numbers in the
// general format; objects and arrays as compact JSON).
std::string JsonTextForm(const JsonAny& value);

}  // namespace core

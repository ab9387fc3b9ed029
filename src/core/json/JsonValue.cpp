/*
 * Stores JSON members so that a replaced one keeps its position, and turns any held value into
 * text, numbers or a boolean with checks on range and kind. A getter first looks at the wrapper's
 * role, where JsonNull and "no value" answer with a default, and then dispatches on the
 * alternative held in the variant. Numeric reads go through shared templates that throw
 * OverflowError or InvalidCastError rather than truncate. Access copies the held variant, which
 * shares objects and arrays but duplicates scalars, so edits reach the parent only through
 * containers.
 */
#include "core/json/JsonValue.h"

#include "core/json/JsonWriter.h"
#include "core/util/Errors.h"
#include "core/util/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace core {

// ---- JsonObject

const JsonAny* JsonObject::Find(std::string_view key) const {
    // The pointer leads into the slot vector, so it holds only until the next Set, which may grow
    // the vector, or a Remove of that member.
    auto it = index.find(key);
    return it == index.end() ? nullptr : &slots[static_cast<size_t>(it->second)].value;
}

void JsonObject::Set(std::string key, JsonAny value) {
    // Removing first puts the old place on top of freePlaces, and the code below takes it straight
    // back. Setting b again in {a, b, c} therefore leaves the order a, b, c, while removing a and
    // then setting d gives d, b, c.
    Remove(key);
    int place;
    if (!freePlaces.empty()) {
        place = freePlaces.back();
        freePlaces.pop_back();
    } else {
        place = static_cast<int>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[static_cast<size_t>(place)];
    // The slot gets a copy because the key itself is moved into the index at the end; the two
    // copies must stay equal, as Keys reads the slot and Find reads the index.
    slot.key = key;
    slot.value = std::move(value);
    slot.used = true;
    index.emplace(std::move(key), place);
    ++count;
}

bool JsonObject::Remove(std::string_view key) {
    auto it = index.find(key);
    if (it == index.end()) return false;
    // The place is copied out before the erase, which invalidates the iterator.
    const int place = it->second;
    index.erase(it);
    Slot& slot = slots[static_cast<size_t>(place)];
    slot.used = false;
    slot.key.clear();
    // Emptying the value now releases a nested object or array at once instead of when the slot is
    // reused. The slot itself stays, because erasing it would shift the places recorded in the
    // index.
    slot.value = JsonAny{};
    freePlaces.push_back(place);
    --count;
    return true;
}

std::vector<std::string> JsonObject::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(static_cast<size_t>(count));
    ForEach([&](const std::string& k, const JsonAny&) { keys.push_back(k); });
    return keys;
}

// ---- text form and conversions

namespace {

// The case numbers, here and in the other switches on index(), are positions in the JsonAny
// variant. Reordering its alternatives means changing every one of them.
const char* KindName(const JsonAny& v) {
    switch (v.index()) {
        case 0:
            return "nothing";
        case 1:
            return "a boolean";
        case 2:
        case 3:
            return "an integer";
        case 4:
        case 5:
            return "a floating-point number";
        case 6:
            return "a string";
        case 7:
            return "an object";
        default:
            return "an array";
    }
}

[[noreturn]] void CannotConvert(const JsonAny& v, const char* to) {
    throw InvalidCastError(std::string("cannot convert ") + KindName(v) + " to " + to);
}

// Nearest integer, ties to the even one, checked against [lo, hi].
template <class I>
I RoundChecked(double d, const char* to) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(d);
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    // 2^63 and 2^64 are exact doubles; the largest values of I round up to them.
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    // The test is written as a negated "in range" so that NaN, for which both comparisons are
    // false, is refused too. The check follows the rounding: for a 32-bit target 2147483647.4
    // passes as 2147483647, but 2147483647.5 rounds to 2147483648 and throws.
    if (!(r >= lo && r < hiExclusive)) throw OverflowError(numtext::FormatDouble(d) + " does not fit " + to);
    return static_cast<I>(r);
}

template <class I>
I FromInteger(int64_t v, const char* to) {
    if constexpr (std::is_unsigned_v<I>) {
        // The sign is the only thing to check here, since a non-negative int64_t fits the one
        // unsigned type used, uint64_t.
        if (v < 0) throw OverflowError(std::to_string(v) + " does not fit " + to);
    } else {
        if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max())
            throw OverflowError(std::to_string(v) + " does not fit " + to);
    }
    return static_cast<I>(v);
}

template <class I>
I FromUnsigned(uint64_t v, const char* to) {
    // Comparing as uint64_t keeps large values from turning negative; 2^63 is refused for int64_t
    // instead of wrapping.
    if (v > static_cast<uint64_t>(std::numeric_limits<I>::max()))
        throw OverflowError(std::to_string(v) + " does not fit " + to);
    return static_cast<I>(v);
}

// Nothing reads as 0 and a boolean as 1 or 0, while objects and arrays throw InvalidCastError. The
// name in `to` serves only the error text.
template <class I>
I ToIntegerOf(const JsonAny& v, const char* to) {
    switch (v.index()) {
        case 0:
            return 0;
        case 1:
            return std::get<bool>(v) ? 1 : 0;
        case 2:
            return FromInteger<I>(std::get<int64_t>(v), to);
        case 3:
            return FromUnsigned<I>(std::get<uint64_t>(v), to);
        case 4:
            // Widening a float to double is exact, so both floating-point cases round and check
            // alike.
            return RoundChecked<I>(std::get<float>(v), to);
        case 5:
            return RoundChecked<I>(std::get<double>(v), to);
        case 6: {
            const std::string& s = std::get<std::string>(v);
            // The parser follows the signedness and width of I, so text is parsed for the target
            // type itself and not narrowed afterwards.
            if constexpr (std::is_unsigned_v<I>)
                return numtext::ParseUInt64(s);
            else if constexpr (sizeof(I) == 8)
                return numtext::ParseInt64(s);
            else
                return numtext::ParseInt32(s);
        }
        default:
            CannotConvert(v, to);
    }
}

double ToDoubleOf(const JsonAny& v, const char* to) {
    switch (v.index()) {
        case 0:
            return 0.0;
        case 1:
            return std::get<bool>(v) ? 1.0 : 0.0;
        case 2:
            // Integers beyond 2^53 may lose their last digits: 9007199254740993 becomes
            // 9007199254740992.
            return static_cast<double>(std::get<int64_t>(v));
        case 3:
            return static_cast<double>(std::get<uint64_t>(v));
        case 4:
            return std::get<float>(v);
        case 5:
            return std::get<double>(v);
        case 6:
            return numtext::ParseDouble(std::get<std::string>(v));
        default:
            CannotConvert(v, to);
    }
}

}  // namespace

// This is not JSON at the top level: a string comes back without quotes or escapes and nothing
// gives the empty text. Strings inside an object or array are quoted, because those go through
// JsonWriter.
std::string JsonTextForm(const JsonAny& value) {
    switch (value.index()) {
        case 0:
            return {};
        case 1:
            return std::get<bool>(value) ? "True" : "False";
        case 2:
            return std::to_string(std::get<int64_t>(value));
        case 3:
            return std::to_string(std::get<uint64_t>(value));
        case 4:
            return numtext::FormatFloat(std::get<float>(value));
        case 5:
            return numtext::FormatDouble(std::get<double>(value));
        case 6:
            return std::get<std::string>(value);
        default:
            // Wrapping copies the shared pointer only, so the members are not duplicated for
            // writing.
            return JsonWriter::Write(JsonValue(value));
    }
}

// ---- JsonValue

JsonValue::JsonValue() : value_(std::make_shared<JsonObject>()) {}

JsonValue::JsonValue(JsonAny value) : value_(std::move(value)) {}

JsonValue JsonValue::Array() {
    return JsonValue(JsonAny{std::make_shared<JsonArray>()});
}

// It holds nothing, just like a JSON null; the role alone tells the two apart, and every accessor
// must test it before looking at value_.
JsonValue JsonValue::Missing() {
    JsonValue v(JsonAny{});
    v.role = Role::Missing;
    return v;
}

// Unlike GetString, this keeps blanks: for a string of two spaces it returns both, where GetString
// returns the empty text.
std::string JsonValue::ToString() const {
    return role == Role::Plain ? JsonTextForm(value_) : std::string();
}

JsonValueType JsonValue::GetValueType() const {
    if (role != Role::Plain) return JsonValueType::None;
    switch (value_.index()) {
        case 0:
            return JsonValueType::None;
        case 1:
            return JsonValueType::Boolean;
        case 2:
        case 3:
            return JsonValueType::Integer;
        case 4:
            return JsonValueType::Float;
        case 5:
            return JsonValueType::Double;
        case 6:
            return JsonValueType::String;
        case 7:
            return JsonValueType::Object;
        default:
            return JsonValueType::Array;
    }
}

// A member that holds null still counts as present here, although IsNull is true for its value.
bool JsonValue::HasKey(std::string_view key) const {
    if (role != Role::Plain) return false;
    const auto* obj = std::get_if<std::shared_ptr<JsonObject>>(&value_);
    return obj && (*obj)->Contains(key);
}

// For {"a":1}, Get("b") gives JsonNull and Get("b").Get("c") gives "no value". A plain value that
// is no object, such as the 1 above, also answers with JsonNull.
JsonValue JsonValue::Get(std::string_view key) const {
    if (role != Role::Plain) return Missing();
    if (const auto* obj = std::get_if<std::shared_ptr<JsonObject>>(&value_))
        if (const JsonAny* member = (*obj)->Find(key)) return JsonValue(*member);
    return JsonNull::GetInstance();
}

JsonValue JsonValue::Get(int index) const {
    if (role != Role::Plain) return Missing();
    const auto* arr = std::get_if<std::shared_ptr<JsonArray>>(&value_);
    if (!arr) return Missing();
    const auto& items = (*arr)->items;
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    // Only a real array throws; other kinds have already answered "no value".
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        throw std::out_of_range("index " + std::to_string(index) + " outside an array of " +
                                std::to_string(items.size()));
    return JsonValue(items[static_cast<size_t>(index)]);
}

std::optional<std::vector<std::string>> JsonValue::GetKeys() const {
    if (role != Role::Plain) return std::nullopt;
    if (const auto* obj = std::get_if<std::shared_ptr<JsonObject>>(&value_)) return (*obj)->Keys();
    return std::nullopt;
}

int JsonValue::GetLength() const {
    if (role != Role::Plain) return 0;
    if (const auto* obj = std::get_if<std::shared_ptr<JsonObject>>(&value_)) return (*obj)->Count();
    if (const auto* arr = std::get_if<std::shared_ptr<JsonArray>>(&value_))
        return static_cast<int>((*arr)->items.size());
    // A scalar or a plain null gives -1, while JsonNull and "no value" give 0, so a loop up to the
    // length runs no steps in either case.
    return INVOID_LENGTH;
}

uint64_t JsonValue::GetULong() const {
    return role == Role::Plain ? ToIntegerOf<uint64_t>(value_, "an unsigned 64-bit integer") : 0;
}
int64_t JsonValue::GetLong() const {
    return role == Role::Plain ? ToIntegerOf<int64_t>(value_, "a 64-bit integer") : 0;
}
// Range is checked against the width asked for: a held 3000000000 throws OverflowError here but
// reads normally through GetLong.
int32_t JsonValue::GetInt() const {
    return role == Role::Plain ? ToIntegerOf<int32_t>(value_, "a 32-bit integer") : 0;
}

float JsonValue::GetFloat() const {
    if (role != Role::Plain) return 0.0f;
    // A held float is returned as it is; other kinds are read as a double and then narrowed.
    if (const float* f = std::get_if<float>(&value_)) return *f;
    return static_cast<float>(ToDoubleOf(value_, "a float"));
}

double JsonValue::GetDouble() const {
    return role == Role::Plain ? ToDoubleOf(value_, "a double") : 0.0;
}

// Numbers and strings are not converted: 1 and "true" both throw InvalidCastError, while null
// reads as false.
bool JsonValue::GetBoolean() const {
    if (role != Role::Plain || value_.index() == 0) return false;
    if (const bool* b = std::get_if<bool>(&value_)) return *b;
    CannotConvert(value_, "a boolean");
}

std::string JsonValue::GetString() const {
    return IsNull() ? std::string() : JsonTextForm(value_);
}

bool JsonValue::IsNull() const {
    if (role != Role::Plain) return true;
    if (value_.index() == 0) return true;
    // A blank string is null here even though GetValueType still reports String.
    if (const auto* s = std::get_if<std::string>(&value_)) return numtext::TrimUnicodeSpace(*s).empty();
    return false;
}

bool JsonValue::IsObject() const {
    return role == Role::Plain && value_.index() == 7;
}
bool JsonValue::IsArray() const {
    return role == Role::Plain && value_.index() == 8;
}

// The role is not stored, so adding JsonNull or "no value" leaves an ordinary null that reads back
// as a plain value.
JsonAny JsonValue::Unwrap(const JsonValue& value) {
    return value.role == Role::Plain ? value.value_ : JsonAny{};
}

// On anything but an array this does nothing and raises no error; the same holds for the keyed
// forms on anything but an object.
JsonValue& JsonValue::Add(const JsonValue& value) {
    if (role != Role::Plain) return *this;
    if (auto* arr = std::get_if<std::shared_ptr<JsonArray>>(&value_)) (*arr)->items.push_back(Unwrap(value));
    return *this;
}

JsonValue& JsonValue::Remove(std::string_view key) {
    if (role != Role::Plain) return *this;
    if (auto* obj = std::get_if<std::shared_ptr<JsonObject>>(&value_)) (*obj)->Remove(key);
    return *this;
}

JsonValue& JsonValue::Add(std::string key, const JsonValue& value) {
    if (role != Role::Plain) return *this;
    if (auto* obj = std::get_if<std::shared_ptr<JsonObject>>(&value_))
        (*obj)->Set(std::move(key), Unwrap(value));
    return *this;
}

// Built once, on first use. Copies keep the role, so a value returned by Get(key) still answers
// true to IsNullInstance.
const JsonValue& JsonNull::GetInstance() {
    static const JsonValue instance_ = [] {
        JsonValue v(JsonAny{});
        v.role = JsonValue::Role::NullInstance;
        return v;
    }();
    return instance_;
}

}  // namespace core

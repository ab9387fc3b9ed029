#pragma once
// Reading the members of a record that travels as JSON (effect and cast records). A member
// that is missing keeps the field's current value, so a record read from a shorter text
// keeps its defaults. A member that is present but cannot be read (text that is no number,
// a number that does not fit, a non-finite number, an enumeration number out of range)
// leaves the field too and is remembered as the record's fault; the checked readers of the
// records turn a fault into "no record".

#include <string>
#include <string_view>

#include "core/json/JsonValue.h"
#include "engine/Transform.h"

namespace skills {

class RecordReader {
public:
    explicit RecordReader(const core::JsonValue& record) : json(record) {}

    void Int(std::string_view key, int& field);
    void Long(std::string_view key, int64_t& field);
    void Float(std::string_view key, float& field);
    void Bool(std::string_view key, bool& field);
    void String(std::string_view key, std::string& field);
    // Taken only from an array of exactly three numbers; any other value leaves the field
    // and is no fault. A non-finite or unreadable element of such an array is one.
    void Vec3(std::string_view key, engine::Vec3& field);
    // An integer member that must satisfy `valid` (the enumeration's range).
    template <class E>
    void Enum(std::string_view key, E& field, bool (*valid)(int)) {
        int value = static_cast<int>(field);
        Int(key, value);
        if (value == static_cast<int>(field)) return;
        if (!valid(value)) return Fail(key, std::to_string(value) + " is out of range");
        field = static_cast<E>(value);
    }

    bool Failed() const { return !fault.empty(); }
    // "<key>: <reason>" of the first member that could not be read.
    const std::string& Fault() const { return fault; }

private:
    void Fail(std::string_view key, const std::string& reason);

    const core::JsonValue& json;
    std::string fault;
};

}  // namespace skills

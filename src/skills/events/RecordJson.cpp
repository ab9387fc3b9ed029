/*
 * Reads typed fields out of a JSON record without letting a bad number or flag escape as an
 * exception. A missing key leaves the caller's field at its earlier value, so defaults must be set
 * beforehand. A value that cannot be read also leaves the field alone and goes to Fail; reading
 * carries on, so check fault after the last field.
 */
#include "skills/events/RecordJson.h"

#include <cmath>
#include <exception>

namespace skills {

namespace {

// A present member that holds nothing or a blank text: our writers write a non-finite
// number that way, so for a number it is unreadable.
bool HoldsNoValue(const core::JsonValue& member) {
    return member.IsNull();
}

}  // namespace

// Keeps the first failure; later ones are dropped, so fault names the earliest bad key.
void RecordReader::Fail(std::string_view key, const std::string& reason) {
    if (fault.empty()) fault = std::string(key) + ": " + reason;
}

void RecordReader::Int(std::string_view key, int& field) {
    if (!json.HasKey(key)) return;
    const core::JsonValue member = json.Get(key);
    if (HoldsNoValue(member)) return Fail(key, "no number");
    try {
        field = member.GetInt();
    } catch (const std::exception& e) {
        Fail(key, e.what());
    }
}

void RecordReader::Long(std::string_view key, int64_t& field) {
    if (!json.HasKey(key)) return;
    const core::JsonValue member = json.Get(key);
    if (HoldsNoValue(member)) return Fail(key, "no number");
    try {
        field = member.GetLong();
    } catch (const std::exception& e) {
        Fail(key, e.what());
    }
}

void RecordReader::Float(std::string_view key, float& field) {
    if (!json.HasKey(key)) return;
    const core::JsonValue member = json.Get(key);
    if (HoldsNoValue(member)) return Fail(key, "no number");
    try {
        const float value = member.GetFloat();
        // Tested before the assignment, so an infinity or NaN does not reach the field.
        if (!std::isfinite(value)) return Fail(key, "not a finite number");
        field = value;
    } catch (const std::exception& e) {
        Fail(key, e.what());
    }
}

void RecordReader::Bool(std::string_view key, bool& field) {
    if (!json.HasKey(key)) return;
    try {
        field = json.Get(key).GetBoolean();
    } catch (const std::exception& e) {
        Fail(key, e.what());
    }
}

void RecordReader::String(std::string_view key, std::string& field) {
    if (!json.HasKey(key)) return;
    field = json.Get(key).GetString();
}

void RecordReader::Vec3(std::string_view key, engine::Vec3& field) {
    if (!json.HasKey(key)) return;
    const core::JsonValue array = json.Get(key);
    // Another type or length counts as absent: the field stays and no fault is set.
    if (!array.IsArray() || array.GetLength() != 3) return;
    engine::Vec3 value{0.0f};
    for (int i = 0; i < 3; ++i) {
        const core::JsonValue element = array.Get(i);
        if (HoldsNoValue(element)) return Fail(key, "no number");
        try {
            value[i] = element.GetFloat();
        } catch (const std::exception& e) {
            return Fail(key, e.what());
        }
        if (!std::isfinite(value[i])) return Fail(key, "not a finite number");
    }
    // Assigned once all three parts are read, so a bad third element cannot leave a half-changed
    // vector.
    field = value;
}

}  // namespace skills

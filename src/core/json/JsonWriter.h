#pragma once
// Compact JSON text of a JsonValue: no white space, member names quoted, numbers never.
// Anything null by IsNull (nothing, JsonNull, an empty or blank string) is written as the
// empty JSON string "": the writer never writes the null literal. "No value" is written as
// no text at all. Non-finite numbers, which JSON cannot hold, are written as "" too, so the
// document stays readable.

#include <string>
#include <string_view>

namespace core {

class JsonValue;

class JsonWriter {
public:
    static std::string Write(const JsonValue& json);
    static std::string Write(const JsonValue* json) { return json ? Write(*json) : std::string(); }

    class Writer {
    public:
        static constexpr size_t BUILDER_CAPACITY = 2000;

        std::string Write(const JsonValue& value);
        // `val` between double quotes with the JSON escapes (", \, and characters below
        // U+0020); everything else, every byte of a multi-byte character included, unchanged.
        static std::string QuoteString(std::string_view val);

    private:
        std::string document_;
    };
};

}  // namespace core

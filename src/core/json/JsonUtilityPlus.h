#pragma once
// JSON text to documents and back, documents nested inside strings, and copies of JSON
// arrays into typed lists.
//
// A document that travels inside a string (a player record in a room property, a skill
// effect in a remote call argument) is written compactly and then escaped as the body of a
// string literal (ToStringForJS); the receiver undoes it (ToObjectFromJS).
//
// The reader keeps objects' members in document order and reads a number as a signed
// 64-bit integer unless its text holds ".", "e" or "E" (then a double). Malformed text
// raises FormatError.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/JsonValue.h"

namespace core {

class JsonUtilityPlus {
public:
    // A document from JSON text; no text or the empty text gives a value that holds nothing.
    static JsonValue ToObject(std::string_view val);
    static std::string ToString(const JsonValue& json);
    static std::string ToStringForJS(const JsonValue& json);
    static JsonValue ToObjectFromJS(std::string_view val);

    // Backspace, tab, line feed, form feed, carriage return, double quote and backslash as
    // two-character escapes; everything else unchanged.
    static std::string EscapeJavascriptString(std::string_view jsonString);
    // Undoes the escapes, also \uXXXX (written as UTF-8; a surrogate pair as one character).
    // A backslash before any other character is dropped; a trailing backslash is dropped.
    // A \u with fewer than four hexadecimal digits raises FormatError.
    static std::string UnEscapeJavascriptString(std::string_view jsonString);

    static bool IsNull(const JsonValue* jsonData) { return !jsonData || jsonData->IsNull(); }
    static bool IsNull(const JsonValue& jsonData) { return jsonData.IsNull(); }

    // The member read by the getter of the same name, or `defaultVal` when it is null.
    static int GetInt(const JsonValue& jsonData, std::string_view key, int defaultVal);
    static float GetFloat(const JsonValue& jsonData, std::string_view key, float defaultVal);
    static int64_t GetLong(const JsonValue& jsonData, std::string_view key, int64_t defaultVal);
    static double GetDouble(const JsonValue& jsonData, std::string_view key, double defaultVal);
    static std::string GetString(const JsonValue& jsonData, std::string_view key,
                                 std::string_view defaultVal);
    static bool GetBoolean(const JsonValue& jsonData, std::string_view key, bool defaultVal);
    // GetInt of member key1, or of member key2 when key1 is null.
    static int GetIntOr(const JsonValue& jsonData, std::string_view key1, std::string_view key2);

    // Empty the list, then append each element of the array (nothing for a null value or
    // a value that is no array).
    static void CopyJsonToStringList(const JsonValue& jsonData, std::vector<std::string>& list);
    static void CopyJsonToIntList(const JsonValue& jsonData, std::vector<int>& list);
    static void CopyJsonToFloatList(const JsonValue& jsonData, std::vector<float>& list);
    // The fixed-length form: the array keeps its length, zeroed, then element i is stored
    // at position i; elements past the array's length are ignored.
    static void CopyJsonToIntList(const JsonValue& jsonData, std::span<int> array);
};

}  // namespace core

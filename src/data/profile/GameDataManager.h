#pragma once
// Typed access to every value of the player profile, which lives in the engine's local
// preferences. Nothing is cached: each property reads or writes its preference on every
// access, and setters write through at once. The keys and defaults are in ProfileKeys.h.
//
// Property forms: int (a preference integer), text, long (the decimal text of a 64-bit
// integer) and JSON (a text written by the JSON writer; empty when never written).
// A stored value that does not read as its form (a long that is no decimal number, an int
// key holding a text, a JSON record that does not parse) is reported on the engine's error
// log and read as the default; the stored value is left as it is.
//
// Generic accessors by key, and the array forms (count under key + "IntArray", element i
// under key + "IntArray" + i; an array never written reads as one zero element).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/JsonValue.h"
#include "data/profile/ProfileKeys.h"
#include "data/profile/RoomType.h"

namespace data {

enum class PayItemType {
    Diamond1 = 0,
    Diamond2,
    Diamond3,
    Diamond4,
    Diamond5,
    Diamond6,
    Gift1,
    Gift2,
    Gift3,
    Gift999
};

class GameDataManager {
public:
#define DATA_INT_PROPERTY(prop, constant, key, def) \
    static int prop();                              \
    static void Set##prop(int value);
#define DATA_TEXT_PROPERTY(prop, constant, key, def) \
    static std::string prop();                       \
    static void Set##prop(std::string_view value);
#define DATA_LONG_PROPERTY(prop, constant, key, def) \
    static int64_t prop();                           \
    static void Set##prop(int64_t value);
    DATA_PROFILE_INTS(DATA_INT_PROPERTY)
    DATA_PROFILE_TEXTS(DATA_TEXT_PROPERTY)
    DATA_PROFILE_JSON(DATA_TEXT_PROPERTY)
    DATA_PROFILE_LONGS(DATA_LONG_PROPERTY)
#undef DATA_INT_PROPERTY
#undef DATA_TEXT_PROPERTY
#undef DATA_LONG_PROPERTY

    // Unix seconds when board income was last paid; "now" when never written.
    static int64_t PlayerLastIncomeTimeStamp();
    static void SetPlayerLastIncomeTimeStamp(int64_t value);
    // The room type of the match being started or played (default LavaRank, 9).
    static data::RoomType RoomType();
    static void SetRoomType(data::RoomType value);
    // The battle tutorial is switched on ("GameData_PlayerGuideOpen" above 0; nothing writes it).
    static bool IsOpenGuide();
    // Whole seconds of real time since the application started (no preference).
    static int64_t LocalServerTime();
    // The store price text of a pack: always empty (there are no real-money purchases).
    static std::string GetPurchaseItemPriceString(PayItemType type);

    // A JSON record of the profile, parsed; the null value when empty, and when it does not
    // parse (reported; the stored text is kept).
    static core::JsonValue GetJson(std::string_view key);
    static void SetJson(std::string_view key, const core::JsonValue& value);

    // Generic accessors.
    static int GetInt(std::string_view key, int defaultInt);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultStr);
    static void SetString(std::string_view key, std::string_view value);
    static int64_t GetLong(std::string_view key, int64_t defaultLong);
    static void SetLong(std::string_view key, int64_t value);
    static float GetFloat(std::string_view key, float defaultFloat);
    static void SetFloat(std::string_view key, float value);
    // "True"/"False" under key + "Bool"; false when missing or unparsable.
    static bool GetBool(std::string_view key);
    static void SetBool(std::string_view key, bool value);
    static std::vector<int> GetIntArray(std::string_view key);
    static void SetIntArray(std::string_view key, const std::vector<int>& value);
    static std::vector<float> GetFloatArray(std::string_view key);
    static void SetFloatArray(std::string_view key, const std::vector<float>& value);
    static std::vector<std::string> GetStringArray(std::string_view key);
    static void SetStringArray(std::string_view key, const std::vector<std::string>& value);
    static std::string GetPayItemPriceString(std::string_view key, std::string_view defaultValue);
    static void SetPayItemPriceString(std::string_view key, std::string_view value);
    static bool HasGetKey(std::string_view key);
    // Deletes every preference of the application.
    static void CleanAllKey();
};

}  // namespace data

/*
 * Maps typed profile values onto the engine's preferences, which are read and written here as int,
 * float and string. Forms without a direct match are encoded: 64-bit integers as decimal text,
 * flags as text under a suffixed key, arrays as a count plus one key per element. The property
 * macros turn the profile lists into getters and setters over the same helpers that the accessors
 * by key use. Whole-number and JSON reads report a bad stored value and fall back; text, float,
 * flag and array reads report nothing.
 */
#include "data/profile/GameDataManager.h"

#include <charconv>
#include <optional>

#include "core/json/JsonUtilityPlus.h"
#include "core/util/CommonFunction.h"
#include "core/util/ProfileValues.h"
#include "data/profile/GameDataParamName.h"
#include "engine/Log.h"
#include "engine/Preferences.h"

namespace data {

namespace {

using engine::PlayerPrefs;

// The line ends by saying that the default is used, so a caller must return its default after
// reporting.
void ReportBadValue(std::string_view key, std::string_view what) {
    std::string line = "profile: \"";
    line.append(key).append("\" ").append(what).append("; the default is used");
    engine::Debug::LogError(line);
}

// A preference integer; a key that holds another type reads as the default, reported.
int ReadInt(std::string_view key, int def) {
    const int value = PlayerPrefs::GetInt(key, def);
    // A result equal to the default may be a real value or a fallback, so a second read with
    // another default tells them apart. With default 5, a stored 5 gives 5 twice and is fine; a
    // key holding text gives 5, then 6, and is reported. The default must be below the largest int
    // for the + 1 to hold.
    if (value == def && PlayerPrefs::HasKey(key) && PlayerPrefs::GetInt(key, def + 1) == def + 1)
        ReportBadValue(key, "holds no whole number");
    return value;
}

std::optional<int64_t> ParseLong(std::string_view text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign but no plus sign, so a leading plus is skipped by hand.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be one number in range: "12a" stops before the end, "" and "+" have no
    // digits, and a value beyond 64 bits sets the error code.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return value;
}

}  // namespace

// The third macro parameter is not used in these bodies, but the list entries pass four arguments,
// so it has to be accepted.
#define DATA_INT_PROPERTY(prop, constant, key, def) \
    int GameDataManager::prop() {                   \
        return ReadInt(key, def);                   \
    }                                               \
    void GameDataManager::Set##prop(int value) {    \
        PlayerPrefs::SetInt(key, value);            \
    }
#define DATA_TEXT_PROPERTY(prop, constant, key, def)          \
    std::string GameDataManager::prop() {                     \
        return PlayerPrefs::GetString(key, def);              \
    }                                                         \
    void GameDataManager::Set##prop(std::string_view value) { \
        PlayerPrefs::SetString(key, value);                   \
    }
// Built on GetLong and SetLong, so these properties share the text form and the error report of
// the access by key.
#define DATA_LONG_PROPERTY(prop, constant, key, def) \
    int64_t GameDataManager::prop() {                \
        return GetLong(key, def);                    \
    }                                                \
    void GameDataManager::Set##prop(int64_t value) { \
        SetLong(key, value);                         \
    }
// The JSON list uses the text macro, so those properties hand out the raw text; parsing happens
// only in GetJson.
DATA_PROFILE_INTS(DATA_INT_PROPERTY)
DATA_PROFILE_TEXTS(DATA_TEXT_PROPERTY)
DATA_PROFILE_JSON(DATA_TEXT_PROPERTY)
DATA_PROFILE_LONGS(DATA_LONG_PROPERTY)
#undef DATA_INT_PROPERTY
#undef DATA_TEXT_PROPERTY
#undef DATA_LONG_PROPERTY

int64_t GameDataManager::PlayerLastIncomeTimeStamp() {
    // The fallback is taken anew on each call and is not stored, so until a first write the time
    // elapsed since this stamp stays near zero.
    return GetLong(GameDataParamName::gameDataPlayerLastIncomeTimeStamp,
                   core::CommonFunction::NowUnixSeconds());
}

void GameDataManager::SetPlayerLastIncomeTimeStamp(int64_t value) {
    SetLong(GameDataParamName::gameDataPlayerLastIncomeTimeStamp, value);
}

data::RoomType GameDataManager::RoomType() {
    return static_cast<data::RoomType>(ReadInt(GameDataParamName::gameDataRoomType, 9));
}

void GameDataManager::SetRoomType(data::RoomType value) {
    // Stored as the enumerator's number, so renumbering the enum would change what existing
    // profiles mean.
    PlayerPrefs::SetInt(GameDataParamName::gameDataRoomType, static_cast<int>(value));
}

bool GameDataManager::IsOpenGuide() {
    return ReadInt(GameDataParamName::gameDataPlayerGuideOpen, 0) > 0;
}

int64_t GameDataManager::LocalServerTime() {
    return core::ProfileValues::LocalServerTime();
}

std::string GameDataManager::GetPurchaseItemPriceString(PayItemType) {
    return {};
}

core::JsonValue GameDataManager::GetJson(std::string_view key) {
    const std::string text = PlayerPrefs::GetString(key, "");
    // A missing key and an empty text both mean "no record" and are not reported, unlike text that
    // fails to parse.
    if (text.empty()) return core::JsonValue(nullptr);
    try {
        return core::JsonUtilityPlus::ToObject(text);
    } catch (const std::exception& e) {
        ReportBadValue(key, std::string("holds no readable JSON (") + e.what() + ")");
        return core::JsonValue(nullptr);
    }
}

void GameDataManager::SetJson(std::string_view key, const core::JsonValue& value) {
    PlayerPrefs::SetString(key, core::JsonUtilityPlus::ToString(value));
}

int GameDataManager::GetInt(std::string_view key, int defaultInt) {
    return ReadInt(key, defaultInt);
}
void GameDataManager::SetInt(std::string_view key, int value) {
    PlayerPrefs::SetInt(key, value);
}
std::string GameDataManager::GetString(std::string_view key, std::string_view defaultStr) {
    return PlayerPrefs::GetString(key, defaultStr);
}
void GameDataManager::SetString(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}

int64_t GameDataManager::GetLong(std::string_view key, int64_t defaultLong) {
    // A missing key is normal and leaves before the parse, so it is not reported.
    if (!PlayerPrefs::HasKey(key)) return defaultLong;
    const std::string text = PlayerPrefs::GetString(key, std::to_string(defaultLong));
    if (std::optional<int64_t> value = ParseLong(text)) return *value;
    ReportBadValue(key, "holds no 64-bit whole number");
    return defaultLong;
}

void GameDataManager::SetLong(std::string_view key, int64_t value) {
    // Decimal text keeps the full 64-bit range: 5000000000 would not fit a 32-bit preference
    // integer.
    PlayerPrefs::SetString(key, std::to_string(value));
}

float GameDataManager::GetFloat(std::string_view key, float defaultFloat) {
    return PlayerPrefs::GetFloat(key, defaultFloat);
}
void GameDataManager::SetFloat(std::string_view key, float value) {
    PlayerPrefs::SetFloat(key, value);
}

bool GameDataManager::GetBool(std::string_view key) {
    std::string text = PlayerPrefs::GetString(std::string(key) + "Bool", "");
    // Only ASCII letters are lowered, whatever the locale. "True" and "true" count as true; "1",
    // other texts and a missing key give false.
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text == "true";
}

void GameDataManager::SetBool(std::string_view key, bool value) {
    PlayerPrefs::SetString(std::string(key) + "Bool", value ? "True" : "False");
}

namespace {

template <class T, class Get>
std::vector<T> ReadArray(std::string_view key, const char* kind, Get get) {
    const std::string base = std::string(key) + kind;
    const int count = PlayerPrefs::GetInt(base, 0);
    // A count of zero takes this path too, so an array saved empty reads back as one zero or empty
    // element, not as an empty vector.
    if (count <= 0) return std::vector<T>(1);
    std::vector<T> values(static_cast<size_t>(count));
    // With key "a", kind "IntArray" and count 2, the elements come from "aIntArray0" and
    // "aIntArray1".
    for (int i = 0; i < count; ++i) values[static_cast<size_t>(i)] = get(base + std::to_string(i));
    return values;
}

template <class T, class Set>
void WriteArray(std::string_view key, const char* kind, const std::vector<T>& values, Set set) {
    const std::string base = std::string(key) + kind;
    for (size_t i = 0; i < values.size(); ++i) set(base + std::to_string(i), values[i]);
    // The count goes last, so a longer array is not announced before its elements are set.
    // Shrinking from 5 to 3 leaves elements 3 and 4 stored, but readers stop at the count.
    PlayerPrefs::SetInt(base, static_cast<int>(values.size()));
}

}  // namespace

std::vector<int> GameDataManager::GetIntArray(std::string_view key) {
    return ReadArray<int>(key, "IntArray", [](const std::string& k) { return PlayerPrefs::GetInt(k, 0); });
}
void GameDataManager::SetIntArray(std::string_view key, const std::vector<int>& value) {
    WriteArray(key, "IntArray", value, [](const std::string& k, int v) { PlayerPrefs::SetInt(k, v); });
}
std::vector<float> GameDataManager::GetFloatArray(std::string_view key) {
    return ReadArray<float>(key, "FloatArray",
                            [](const std::string& k) { return PlayerPrefs::GetFloat(k, 0.0f); });
}
void GameDataManager::SetFloatArray(std::string_view key, const std::vector<float>& value) {
    WriteArray(key, "FloatArray", value, [](const std::string& k, float v) { PlayerPrefs::SetFloat(k, v); });
}
std::vector<std::string> GameDataManager::GetStringArray(std::string_view key) {
    return ReadArray<std::string>(key, "StringArray",
                                  [](const std::string& k) { return PlayerPrefs::GetString(k, ""); });
}
void GameDataManager::SetStringArray(std::string_view key, const std::vector<std::string>& value) {
    WriteArray(key, "StringArray", value,
               [](const std::string& k, const std::string& v) { PlayerPrefs::SetString(k, v); });
}

std::string GameDataManager::GetPayItemPriceString(std::string_view key, std::string_view defaultValue) {
    // Reads what SetPayItemPriceString stored under the suffixed key; GetPurchaseItemPriceString
    // does not consult it.
    return PlayerPrefs::GetString(std::string(key) + "_Price_ID", defaultValue);
}
void GameDataManager::SetPayItemPriceString(std::string_view key, std::string_view value) {
    PlayerPrefs::SetString(std::string(key) + "_Price_ID", value);
}

bool GameDataManager::HasGetKey(std::string_view key) {
    // Looks up the key exactly as given. After SetBool("x", true) the stored key is "xBool", so
    // asking for "x" does not find it; arrays and price texts also need their suffix.
    return PlayerPrefs::HasKey(key);
}

void GameDataManager::CleanAllKey() {
    // This reaches beyond the profile lists: the energy count and its time mark, kept in the same
    // preferences, go as well.
    PlayerPrefs::DeleteAll();
}

}  // namespace data

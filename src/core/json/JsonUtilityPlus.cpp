/*
 * Turns JSON text into JsonValue trees and back, adds or strips a JavaScript string escaping
 * layer, and reads fields and lists with fallbacks. Parsing feeds the reader's events to a builder
 * that keeps a stack of open containers and attaches each value to the innermost one. The
 * JavaScript layer lies outside the JSON, so it goes on after writing and comes off before
 * parsing. Malformed text in either layer surfaces as FormatError.
 */
#include "core/json/JsonUtilityPlus.h"

#include "core/json/JsonWriter.h"
#include "core/util/Errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace core {

namespace {

using Json = nlohmann::ordered_json;

// Builds the document straight from the reader's events, without an intermediate tree.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    // The root value; complete only when the parse has succeeded, since a failed one can leave a
    // partial tree here.
    JsonAny result;

    bool null() override { return Put(JsonAny{}); }
    bool boolean(bool val) override { return Put(JsonAny{val}); }
    bool number_integer(number_integer_t val) override { return Put(JsonAny{static_cast<int64_t>(val)}); }
    // The reader reports non-negative integers here and negative ones through number_integer.
    // Folding those that fit into int64_t gives 5 and -5 the same stored type; 9223372036854775808
    // is the first value kept as uint64_t.
    bool number_unsigned(number_unsigned_t val) override {
        if (val <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return Put(JsonAny{static_cast<int64_t>(val)});
        return Put(JsonAny{static_cast<uint64_t>(val)});
    }
    bool number_float(number_float_t val, const string_t&) override {
        return Put(JsonAny{static_cast<double>(val)});
    }
    bool string(string_t& val) override { return Put(JsonAny{std::move(val)}); }
    // JSON text has no binary values, but the reader's interface requires the method.
    bool binary(binary_t&) override { return Put(JsonAny{}); }
    bool start_object(std::size_t) override {
        auto obj = std::make_shared<JsonObject>();
        // The raw pointer is taken before ownership moves into the tree. The container is attached
        // to its parent while still empty and filled in place through this pointer.
        JsonObject* raw = obj.get();
        if (!Put(JsonAny{std::move(obj)})) return false;
        stack.push_back({raw, nullptr, {}});
        return true;
    }
    bool key(string_t& val) override {
        // Held until the value's own event arrives, when Put consumes it.
        stack.back().pendingKey = std::move(val);
        return true;
    }
    bool end_object() override {
        stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        auto arr = std::make_shared<JsonArray>();
        JsonArray* raw = arr.get();
        if (!Put(JsonAny{std::move(arr)})) return false;
        stack.push_back({nullptr, raw, {}});
        return true;
    }
    bool end_array() override {
        stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        // Returning false stops the reader; ToObject then reports the saved text.
        return false;
    }

    std::string error;

private:
    // One open container. Exactly one of the two pointers is set, and neither owns its target;
    // pendingKey matters for objects only.
    struct Open {
        JsonObject* object;
        JsonArray* array;
        std::string pendingKey;
    };

    // Places a value where the parse currently stands: as the root when nothing is open, under the
    // pending key in an object, or at the end of an array. Opening a container must call this
    // before pushing it on the stack, or the container would be attached to itself.
    bool Put(JsonAny value) {
        if (stack.empty()) {
            result = std::move(value);
        } else if (Open& top = stack.back(); top.object) {
            top.object->Set(std::move(top.pendingKey), std::move(value));
            // A moved-from string has unspecified content, so it is reset explicitly.
            top.pendingKey.clear();
        } else {
            top.array->items.push_back(std::move(value));
        }
        return true;
    }

    // Open containers from outermost to innermost; the end events pop them.
    std::vector<Open> stack;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one code point in one to four bytes: the lead byte carries the top bits and each
// following byte six more. For example, 0x20AC takes the three-byte branch and gives E2 82 AC.
// Surrogate halves must be replaced by the caller, as they are not filtered here.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The four hexadecimal digits after "\u" at `at` (the position of the 'u').
uint32_t ReadHex4(std::string_view text, size_t at) {
    // The last digit sits at `at` + 4, so that index must lie inside the text.
    if (at + 4 >= text.size()) throw FormatError("\\u escape with fewer than four hexadecimal digits");
    uint32_t v = 0;
    for (size_t k = 1; k <= 4; ++k) {
        const int d = HexDigit(text[at + k]);
        if (d < 0) throw FormatError("\\u escape with a character that is no hexadecimal digit");
        v = v * 16 + static_cast<uint32_t>(d);
    }
    return v;
}

}  // namespace

JsonValue JsonUtilityPlus::ToObject(std::string_view val) {
    // Empty text counts as a null value, not as malformed JSON; text of blanks alone still fails
    // in the reader.
    if (val.empty()) return JsonValue(JsonAny{});
    DocumentBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(val.begin(), val.end(), &builder);
    } catch (const Json::exception& e) {
        // Reader exceptions are converted so that callers have one error type to handle for
        // malformed text.
        throw FormatError(std::string("malformed JSON: ") + e.what());
    }
    if (!ok) throw FormatError("malformed JSON: " + builder.error);
    return JsonValue(std::move(builder.result));
}

std::string JsonUtilityPlus::ToString(const JsonValue& json) {
    return JsonWriter::Write(json);
}

std::string JsonUtilityPlus::ToStringForJS(const JsonValue& json) {
    // The result has no surrounding quotes; the caller supplies them when placing it in a script.
    return EscapeJavascriptString(JsonWriter::Write(json));
}

JsonValue JsonUtilityPlus::ToObjectFromJS(std::string_view val) {
    return ToObject(UnEscapeJavascriptString(val));
}

// Escapes seven characters and copies every other byte unchanged, so UTF-8 sequences survive and
// other control characters stay raw. For example, {"a":1} becomes {\"a\":1}.
std::string JsonUtilityPlus::EscapeJavascriptString(std::string_view jsonString) {
    std::string out;
    out.reserve(jsonString.size() + jsonString.size() / 4 + 8);
    for (char c : jsonString) {
        switch (c) {
            case '\b':
                out.append("\\b");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::string JsonUtilityPlus::UnEscapeJavascriptString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\\') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) break;  // a trailing backslash is dropped
        const char next = text[i + 1];
        switch (next) {
            case '"':
                out.push_back('"');
                i += 2;
                continue;
            case '\\':
                out.push_back('\\');
                i += 2;
                continue;
            case 'b':
                out.push_back('\b');
                i += 2;
                continue;
            case 'f':
                out.push_back('\f');
                i += 2;
                continue;
            case 'n':
                out.push_back('\n');
                i += 2;
                continue;
            case 'r':
                out.push_back('\r');
                i += 2;
                continue;
            case 't':
                out.push_back('\t');
                i += 2;
                continue;
            case 'u': {
                // The whole escape, from backslash to last digit, is six characters.
                if (i + 6 > text.size())
                    throw FormatError("\\u escape with fewer than four hexadecimal digits");
                uint32_t cp = ReadHex4(text, i + 1);
                i += 6;
                // A high half is joined only with a complete escape directly after it. The index
                // already points past the first escape, so the second is merely examined until it
                // proves to be a low half.
                if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 <= text.size() && text[i] == '\\' &&
                    text[i + 1] == 'u') {
                    // If the first digit is invalid, the pair is abandoned here; the next pass
                    // meets the same escape and raises the error.
                    const int lowFirst = HexDigit(text[i + 2]);
                    if (lowFirst >= 0) {
                        const uint32_t low = ReadHex4(text, i + 1);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                            i += 6;
                        }
                    }
                }
                // A lone half of a surrogate pair has no UTF-8 form.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
                AppendUtf8(out, cp);
                continue;
            }
            default:
                // The backslash is dropped; the character is read again by these rules.
                ++i;
                continue;
        }
    }
    return out;
}

// The default replaces a null result only; a value of another kind goes to GetInt and follows its
// conversion rules. The typed getters below work the same way.
int JsonUtilityPlus::GetInt(const JsonValue& jsonData, std::string_view key, int defaultVal) {
    JsonValue v = jsonData.Get(key);
    return v.IsNull() ? defaultVal : v.GetInt();
}

float JsonUtilityPlus::GetFloat(const JsonValue& jsonData, std::string_view key, float defaultVal) {
    JsonValue v = jsonData.Get(key);
    return v.IsNull() ? defaultVal : v.GetFloat();
}

int64_t JsonUtilityPlus::GetLong(const JsonValue& jsonData, std::string_view key, int64_t defaultVal) {
    JsonValue v = jsonData.Get(key);
    return v.IsNull() ? defaultVal : v.GetLong();
}

double JsonUtilityPlus::GetDouble(const JsonValue& jsonData, std::string_view key, double defaultVal) {
    JsonValue v = jsonData.Get(key);
    return v.IsNull() ? defaultVal : v.GetDouble();
}

std::string JsonUtilityPlus::GetString(const JsonValue& jsonData, std::string_view key,
                                       std::string_view defaultVal) {
    JsonValue v = jsonData.Get(key);
    // The default is copied into the returned string, so the caller's view need not outlive the
    // call.
    return v.IsNull() ? std::string(defaultVal) : v.GetString();
}

bool JsonUtilityPlus::GetBoolean(const JsonValue& jsonData, std::string_view key, bool defaultVal) {
    JsonValue v = jsonData.Get(key);
    return v.IsNull() ? defaultVal : v.GetBoolean();
}

// The second key is read only when the first gives null. There is no default: if both are null,
// the outcome is whatever GetInt does on a null value.
int JsonUtilityPlus::GetIntOr(const JsonValue& jsonData, std::string_view key1, std::string_view key2) {
    JsonValue v = jsonData.Get(key1);
    return v.IsNull() ? jsonData.Get(key2).GetInt() : v.GetInt();
}

namespace {

// Replaces the list's contents with the array's elements in order, each converted by `read`.
// Clearing comes first, so null or non-array input leaves an empty list instead of old data. If
// `read` throws, the elements converted so far remain.
template <class T, class Read>
void CopyList(const JsonValue& jsonData, std::vector<T>& list, Read read) {
    list.clear();
    if (jsonData.IsNull() || !jsonData.IsArray()) return;
    const int n = jsonData.GetLength();
    list.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) list.push_back(read(jsonData.Get(i)));
}

}  // namespace

void JsonUtilityPlus::CopyJsonToStringList(const JsonValue& jsonData, std::vector<std::string>& list) {
    CopyList(jsonData, list, [](const JsonValue& v) { return v.GetString(); });
}

void JsonUtilityPlus::CopyJsonToIntList(const JsonValue& jsonData, std::vector<int>& list) {
    CopyList(jsonData, list, [](const JsonValue& v) { return v.GetInt(); });
}

void JsonUtilityPlus::CopyJsonToFloatList(const JsonValue& jsonData, std::vector<float>& list) {
    CopyList(jsonData, list, [](const JsonValue& v) { return v.GetFloat(); });
}

// Fills a fixed-size array without resizing it. With four slots, [7, 8] gives 7, 8, 0, 0, and a
// six-element input stores its first four.
void JsonUtilityPlus::CopyJsonToIntList(const JsonValue& jsonData, std::span<int> array) {
    // Zeroing precedes the type check, so null or non-array input also clears old values.
    std::fill(array.begin(), array.end(), 0);
    if (jsonData.IsNull() || !jsonData.IsArray()) return;
    const int n = std::min(jsonData.GetLength(), static_cast<int>(array.size()));
    for (int i = 0; i < n; ++i) array[static_cast<size_t>(i)] = jsonData.Get(i).GetInt();
}

}  // namespace core

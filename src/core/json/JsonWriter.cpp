/*
 * Turns a document into text by a depth-first walk that appends to one shared string. The static
 * entry settles "no value" first, the Writer handles a null root, and WriteAny then recurses
 * through objects and arrays. Strings and member names share one quoting routine, which copies
 * unescaped stretches in bulk.
 */
#include "core/json/JsonWriter.h"

#include "core/json/JsonValue.h"
#include "core/util/NumberText.h"

#include <cmath>

namespace core {

namespace {

// For a"b the scan stops at the quote, appends the pending a and then the escape, and moves run
// past the quote; the b goes out after the loop.
void AppendQuoted(std::string& out, std::string_view val) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    size_t run = 0;  // start of the pending run of characters that need no escape
    for (size_t i = 0; i < val.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(val[i]);
        // The unsigned type matters: bytes from 0x80 up would be negative in a signed char and be
        // taken for control characters, which would break UTF-8 text.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(val.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                out.append("\\u00");
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0xF]);
        }
    }
    // Flushes the last stretch, which is the whole text when nothing needed an escape and may be
    // empty.
    out.append(val.data() + run, val.size() - run);
    out.push_back('"');
}

// Mirrors JsonValue::IsNull for a raw value inside a container, so a null is written alike at the
// root and when nested. Change both together.
bool IsBlank(const JsonAny& v) {
    if (v.index() == 0) return true;
    if (const auto* s = std::get_if<std::string>(&v)) return numtext::TrimUnicodeSpace(*s).empty();
    return false;
}

// Recursion goes as deep as the document is nested. Blank values are settled before the switch, so
// index 0 has no case of its own.
void WriteAny(std::string& out, const JsonAny& v) {
    if (IsBlank(v)) {
        out.append("\"\"");
        return;
    }
    switch (v.index()) {
        case 1:
            out.append(std::get<bool>(v) ? "true" : "false");
            return;
        case 2:
            out.append(std::to_string(std::get<int64_t>(v)));
            return;
        case 3:
            out.append(std::to_string(std::get<uint64_t>(v)));
            return;
        case 4: {
            const float f = std::get<float>(v);
            if (std::isfinite(f))
                out.append(numtext::FormatFloat(f));
            else
                out.append("\"\"");
            return;
        }
        case 5: {
            const double d = std::get<double>(v);
            if (std::isfinite(d))
                out.append(numtext::FormatDouble(d));
            else
                out.append("\"\"");
            return;
        }
        case 6:
            AppendQuoted(out, std::get<std::string>(v));
            return;
        case 7: {
            out.push_back('{');
            bool first = true;
            std::get<std::shared_ptr<JsonObject>>(v)->ForEach(
                [&](const std::string& key, const JsonAny& member) {
                    if (!first) out.push_back(',');
                    // The flag, rather than a position, decides on the comma because ForEach skips
                    // freed slots and passes no index.
                    first = false;
                    AppendQuoted(out, key);
                    out.push_back(':');
                    WriteAny(out, member);
                });
            out.push_back('}');
            return;
        }
        case 8: {
            out.push_back('[');
            bool first = true;
            for (const JsonAny& item : std::get<std::shared_ptr<JsonArray>>(v)->items) {
                if (!first) out.push_back(',');
                first = false;
                WriteAny(out, item);
            }
            out.push_back(']');
            return;
        }
        default:
            return;
    }
}

}  // namespace

std::string JsonWriter::Write(const JsonValue& json) {
    // This applies to the root only; inside a container "no value" was stored as nothing and comes
    // out as "".
    if (json.IsMissing()) return {};
    Writer writer;
    return writer.Write(json);
}

std::string JsonWriter::Writer::Write(const JsonValue& value) {
    // Needed when a Writer is used again: the move at the end leaves the string in an unspecified
    // state and may take its buffer, hence also the new reserve.
    document_.clear();
    document_.reserve(BUILDER_CAPACITY);
    if (value.IsNull())
        document_.append("\"\"");
    else
        WriteAny(document_, value.Held());
    return std::move(document_);
}

std::string JsonWriter::Writer::QuoteString(std::string_view val) {
    std::string out;
    // The two extra bytes are for the quotes; escapes make the string grow further.
    out.reserve(val.size() + 2);
    AppendQuoted(out, val);
    return out;
}

}  // namespace core

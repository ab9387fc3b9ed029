/*
 * Pins down how JsonValue stores, shares and converts data and what text JsonWriter makes of it.
 * Tests build values through chained Add and Remove calls or by parsing, then compare the written
 * text or the converted result. Reading absent members yields null-like answers, so lookups can be
 * chained without checks, whereas an unfit conversion or an index past the end of an array throws.
 * Edits that do not suit the kind of value are ignored.
 */
#include "core/json/JsonValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "core/json/JsonUtilityPlus.h"
#include "core/json/JsonWriter.h"
#include "core/util/Errors.h"

using core::JsonNull;
using core::JsonUtilityPlus;
using core::JsonValue;
using core::JsonWriter;

namespace {

TEST(JsonWriterTest, EmptyContainersNullsAndBlanks) {
    // A default-made JsonValue is an empty object, not a null.
    EXPECT_EQ(JsonWriter::Write(JsonValue()), "{}");
    EXPECT_EQ(JsonWriter::Write(JsonValue::Array()), "[]");
    EXPECT_EQ(JsonWriter::Write(JsonNull::GetInstance()), "\"\"");
    EXPECT_EQ(JsonWriter::Write(JsonValue(nullptr)), "\"\"");
    // A null argument and a missing value write nothing, while the JSON nulls above write two
    // quotes.
    EXPECT_EQ(JsonWriter::Write(nullptr), "");
    EXPECT_EQ(JsonWriter::Write(JsonValue::Missing()), "");

    JsonValue doc;
    doc.Add("blank", "   ").Add("none", JsonNull::GetInstance()).Add("ideographic", "\u3000");
    // Text made up of white space is written as empty, and the ideographic space U+3000 counts as
    // white space.
    EXPECT_EQ(JsonWriter::Write(doc), R"({"blank":"","none":"","ideographic":""})");
    JsonValue back = JsonUtilityPlus::ToObject(JsonWriter::Write(doc));
    // An empty string reads back as null, so blank text and null can no longer be told apart after
    // a round trip. The text getter already gives "" for the three spaces in doc itself.
    EXPECT_TRUE(back.Get("blank").IsNull());
    EXPECT_EQ(doc.Get("blank").GetString(), "");
}

TEST(JsonWriterTest, NumberForms) {
    struct Case {
        JsonValue value;
        const char* text;
    };
    // Doubles are written with at most 15 significant digits and floats with at most 7, so a third
    // ends after fifteen or seven threes. Very small and very large values switch to an exponent
    // of at least two digits. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
    // integers must not pass through one. Infinity and NaN have no JSON form and are written like
    // null.
    const Case cases[] = {
        {JsonValue(0.5f), "0.5"},
        {JsonValue(100000000.0f), "1E+08"},
        {JsonValue(0.0001), "0.0001"},
        {JsonValue(0.00001), "1E-05"},
        {JsonValue(0.000015), "1.5E-05"},
        {JsonValue(1.0 / 3.0), "0.333333333333333"},
        {JsonValue(1.0f / 3.0f), "0.3333333"},
        {JsonValue(2.0), "2"},
        {JsonValue(123456789012345678.0), "1.23456789012346E+17"},
        {JsonValue(-7), "-7"},
        {JsonValue(int64_t{9007199254740993}), "9007199254740993"},
        {JsonValue(std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {JsonValue(true), "true"},
        {JsonValue(std::numeric_limits<double>::infinity()), "\"\""},
        {JsonValue(std::numeric_limits<float>::quiet_NaN()), "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonWriter::Write(c.value), c.text);
    // The text form says True/False, the writer true/false.
    EXPECT_EQ(JsonValue(false).GetString(), "False");
    EXPECT_EQ(JsonValue(1E+08f).GetString(), "1E+08");
}

TEST(JsonWriterTest, QuotingEscapesOnlyQuotesBackslashesAndControls) {
    EXPECT_EQ(JsonWriter::Writer::QuoteString("a\"b\\c"), R"("a\"b\\c")");
    EXPECT_EQ(JsonWriter::Writer::QuoteString("\b\f\n\r\t\x01\x1f"), R"("\b\f\n\r\t\u0001\u001f")");
    // The slash, the 0x7f byte and multi-byte characters go out unescaped.
    EXPECT_EQ(JsonWriter::Writer::QuoteString("未设置昵称/é\x7f"), "\"未设置昵称/é\x7f\"");
    JsonValue doc;
    doc.Add("s", "say \"hi\" \\ bye");
    JsonValue back = JsonUtilityPlus::ToObject(JsonWriter::Write(doc));
    EXPECT_EQ(back.Get("s").GetString(), "say \"hi\" \\ bye");
}

TEST(JsonValueTest, MemberOrderKeepsPlacesAndReusesTheLastRemoved) {
    JsonValue doc;
    doc.Add("a", 1).Add("b", 2).Add("c", 3);
    doc.Add("a", 2);  // an existing member keeps its place
    EXPECT_EQ(JsonWriter::Write(doc), R"({"a":2,"b":2,"c":3})");
    // Removing a and then c frees the first place and then the third. The order of removal
    // matters: with c removed first, d would land in the first place instead.
    doc.Remove("a").Remove("c");
    doc.Add("d", 4);  // takes c's place, the most recently freed
    doc.Add("e", 5);  // then a's
    doc.Add("f", 6);  // then the end
    EXPECT_EQ(JsonWriter::Write(doc), R"({"e":5,"b":2,"d":4,"f":6})");
    EXPECT_EQ(*doc.GetKeys(), (std::vector<std::string>{"e", "b", "d", "f"}));
    // Counts the members present now: four, after six names were added and two removed.
    EXPECT_EQ(doc.GetLength(), 4);
}

TEST(JsonValueTest, ValuesAreSharedNotCopied) {
    JsonValue doc;
    JsonValue list = JsonValue::Array();
    // Stores a handle to the same list, so elements added later, through list or through doc, show
    // up in both.
    doc.Add("list", list);
    list.Add(1);
    doc.Get("list").Add(2);
    JsonValue inner;
    doc.Add("inner", inner);
    doc.Get("inner").Add("x", "y");
    EXPECT_EQ(JsonWriter::Write(doc), R"({"list":[1,2],"inner":{"x":"y"}})");
}

TEST(JsonValueTest, AbsenceAnswers) {
    JsonValue doc = JsonUtilityPlus::ToObject(R"({"n":null,"s":"x","o":{}})");
    JsonValue missing = doc.Get("missing");
    EXPECT_TRUE(missing.IsNull());
    EXPECT_TRUE(missing.IsNullInstance());
    EXPECT_EQ(missing.GetLength(), 0);
    EXPECT_EQ(missing.GetInt(), 0);
    EXPECT_FALSE(missing.GetBoolean());
    EXPECT_EQ(missing.GetString(), "");
    // One level deeper gives no value, which still answers safely.
    JsonValue deeper = missing.Get("x");
    EXPECT_TRUE(deeper.IsMissing());
    EXPECT_EQ(deeper.Get("y").Get(3).GetLong(), 0);
    EXPECT_EQ(doc.Get("s").Get(0).IsMissing(), true);  // element access on a non-array
    EXPECT_EQ(JsonWriter::Write(deeper), "");
    // A JSON null member counts as null and answers 0, false and "".
    EXPECT_TRUE(doc.Get("n").IsNull());
    EXPECT_EQ(doc.Get("n").GetDouble(), 0.0);
    EXPECT_FALSE(doc.Get("n").GetBoolean());
    // A string has no elements and answers with this special length, whereas the absent member
    // above answers 0.
    EXPECT_EQ(doc.Get("s").GetLength(), JsonValue::INVOID_LENGTH);
    // An empty object is still a value and does not count as null.
    EXPECT_FALSE(doc.Get("o").IsNull());
    // Index 1 is past the end of a one-element array and throws, unlike an absent member of an
    // object.
    EXPECT_THROW(JsonUtilityPlus::ToObject("[1]").Get(1), std::out_of_range);
    // Editing a value of the wrong kind does nothing.
    JsonValue s("text");
    // Each ignored edit still returns the value, so the chain runs to its end.
    s.Add("k", 1).Add(2).Remove("k");
    EXPECT_EQ(s.GetString(), "text");
}

TEST(JsonValueTest, NumericConversions) {
    EXPECT_EQ(JsonValue("42").GetInt(), 42);
    EXPECT_EQ(JsonValue(" -42 ").GetLong(), -42);
    // Halves go to the nearest even integer: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(JsonValue(2.5).GetInt(), 2);
    EXPECT_EQ(JsonValue(3.5).GetInt(), 4);
    EXPECT_EQ(JsonValue(-2.5f).GetLong(), -2);
    EXPECT_EQ(JsonValue(true).GetInt(), 1);
    EXPECT_FLOAT_EQ(JsonValue("1.25").GetFloat(), 1.25f);
    EXPECT_FLOAT_EQ(JsonValue(int64_t{3}).GetFloat(), 3.0f);
    // Widening keeps the float's rounding error, so the result is about 0.1000000015, not the
    // double 0.1.
    EXPECT_DOUBLE_EQ(JsonValue(0.1f).GetDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(JsonValue(int64_t{1} << 40).GetLong(), int64_t{1} << 40);

    EXPECT_THROW(JsonValue("4.5").GetInt(), core::FormatError);  // integer text only
    EXPECT_THROW(JsonValue("abc").GetDouble(), core::FormatError);
    // 2^40 fits int64_t but not int. Values out of range throw and are not cut down, and NaN below
    // is treated the same way.
    EXPECT_THROW(JsonValue(int64_t{1} << 40).GetInt(), core::OverflowError);
    EXPECT_THROW(JsonValue(-1).GetULong(), core::OverflowError);
    EXPECT_THROW(JsonValue(1e300).GetLong(), core::OverflowError);
    EXPECT_THROW(JsonValue(std::numeric_limits<double>::quiet_NaN()).GetInt(), core::OverflowError);
    EXPECT_THROW(JsonValue(std::numeric_limits<uint64_t>::max()).GetLong(), core::OverflowError);
    // An object has no numeric form. The next line shows that bool and number convert one way:
    // true reads as 1, but 1 does not read as a boolean.
    EXPECT_THROW(JsonValue().GetInt(), core::InvalidCastError);
    EXPECT_THROW(JsonValue(1).GetBoolean(), core::InvalidCastError);
}

}  // namespace

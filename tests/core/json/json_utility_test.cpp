/*
 * Checks the helpers between JSON text and JsonValue: escaping and unescaping, parsing and
 * writing, and getters and list copies that have an answer for absent data. Several tests make a
 * round trip and compare the result with the start, others compare with literal text. Incomplete
 * escapes and malformed JSON throw FormatError, while empty text is accepted and becomes a null
 * value.
 */
#include "core/json/JsonUtilityPlus.h"

#include <gtest/gtest.h>

#include <array>

#include "core/json/JsonWriter.h"
#include "core/util/Errors.h"

using core::JsonUtilityPlus;
using core::JsonValue;
using core::JsonValueType;
using core::JsonWriter;

namespace {

TEST(JsonEscapeTest, RoundTripsEveryEscapedCharacterAtTheEnds) {
    // Several texts end in a character that needs escaping, where a scan that copies pending text
    // just before the next character could lose the tail. A raw control character and multi-byte
    // UTF-8 must come back unchanged too.
    const std::string texts[] = {"ends in a line feed\n", "ends in a backslash\\",
                                 "ends in a quote\"",     "form\ffeed",
                                 "\b\t\n\f\r\"\\",        "plain",
                                 "\x01 raw control",      "名字 é"};
    for (const std::string& t : texts) {
        const std::string escaped = JsonUtilityPlus::EscapeJavascriptString(t);
        EXPECT_EQ(JsonUtilityPlus::UnEscapeJavascriptString(escaped), t) << escaped;
    }
    // Quote, backslash and line feed each become two characters, so these six characters turn into
    // nine.
    EXPECT_EQ(JsonUtilityPlus::EscapeJavascriptString("a\"b\\c\n"), "a\\\"b\\\\c\\n");
    EXPECT_EQ(JsonUtilityPlus::EscapeJavascriptString(""), "");
}

TEST(JsonEscapeTest, UnEscapeRules) {
    struct Case {
        const char* in;
        std::string out;
    };
    // Hex digits may be upper or lower case. In the last case the doubled backslash is consumed
    // first as one escape, so the u0041 after it stays plain text and does not become the letter
    // A.
    const Case cases[] = {
        {R"(a\/b)", "a/b"},  // an unknown escape drops the backslash
        {R"(end\)", "end"},  // a trailing backslash is dropped
        {R"(\u00e9)", "é"},
        {R"(\u4F60)", "你"},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
        {R"(\ud83d!)", "\xEF\xBF\xBD!"},          // a lone half becomes U+FFFD
        {R"(\\u0041)", "\\u0041"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonUtilityPlus::UnEscapeJavascriptString(c.in), c.out) << c.in;
    EXPECT_THROW(JsonUtilityPlus::UnEscapeJavascriptString(R"(\u12)"), core::FormatError);
    EXPECT_THROW(JsonUtilityPlus::UnEscapeJavascriptString(R"(\u12G4)"), core::FormatError);
}

TEST(JsonReaderTest, NumbersKeysAndEmptyText) {
    JsonValue doc =
        JsonUtilityPlus::ToObject(R"({"z":3,"a":3.0,"m":3e0,"big":-9223372036854775808,"b":true})");
    EXPECT_EQ(*doc.GetKeys(), (std::vector<std::string>{"z", "a", "m", "big", "b"}));
    EXPECT_EQ(doc.Get("z").GetValueType(), JsonValueType::Integer);
    // The notation decides the type, not the value: 3 is held as int64_t, while 3.0 and 3e0 become
    // doubles.
    EXPECT_TRUE(std::holds_alternative<int64_t>(doc.Get("z").Held()));
    EXPECT_EQ(doc.Get("a").GetValueType(), JsonValueType::Double);
    EXPECT_EQ(doc.Get("m").GetValueType(), JsonValueType::Double);
    // Reading the digits as a positive number first would overflow, since 9223372036854775808 is
    // one more than int64_t can hold.
    EXPECT_EQ(doc.Get("big").GetLong(), std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(doc.Get("b").GetBoolean());

    JsonValue empty = JsonUtilityPlus::ToObject("");
    EXPECT_TRUE(empty.IsNull());
    EXPECT_FALSE(empty.IsObject());
    EXPECT_EQ(JsonWriter::Write(empty), "\"\"");
    EXPECT_THROW(JsonUtilityPlus::ToObject("{\"a\":"), core::FormatError);
    EXPECT_THROW(JsonUtilityPlus::ToObject("not json"), core::FormatError);
}

TEST(JsonReaderTest, NestedRecordSurvivesTheTripThroughAString) {
    JsonValue doc;
    doc.Add("nick", "say \"hi\"\\\nnext line").Add("skills", JsonValue::Array().Add("1001").Add("1002"));
    JsonValue inner;
    inner.Add("tab", "a\tb");
    doc.Add("inner", inner);
    const std::string carried = JsonUtilityPlus::ToStringForJS(doc);
    EXPECT_EQ(carried.find('\n'), std::string::npos);
    // Carried inside another document's string and back out again.
    JsonValue outer;
    outer.Add("ID_1", carried);
    // Writing outer adds a second level of escaping around the carried text, and parsing takes off
    // just that level. ToObjectFromJS then undoes the level added by ToStringForJS and parses the
    // rest, so each level is removed exactly once.
    JsonValue received = JsonUtilityPlus::ToObject(JsonUtilityPlus::ToString(outer));
    JsonValue back = JsonUtilityPlus::ToObjectFromJS(received.Get("ID_1").GetString());
    EXPECT_EQ(JsonWriter::Write(back), JsonWriter::Write(doc));
    // A missing value gives no text at all, unlike a null, which is written as two quotes.
    EXPECT_EQ(JsonUtilityPlus::ToStringForJS(JsonValue::Missing()), "");
}

TEST(JsonHelpersTest, DefaultedGettersAndListCopies) {
    JsonValue doc =
        JsonUtilityPlus::ToObject(R"({"i":"7","blank":"  ","f":[1,2.5,"3"],"s":["a",2,null],"n":null})");
    // The text "7" is converted, so the fallback is not used. The blank member exists, but its two
    // spaces count as no value and give -1.
    EXPECT_EQ(JsonUtilityPlus::GetInt(doc, "i", -1), 7);
    EXPECT_EQ(JsonUtilityPlus::GetInt(doc, "blank", -1), -1);
    EXPECT_EQ(JsonUtilityPlus::GetString(doc, "missing", "def"), "def");
    // The last argument is a second key, not a default: blank has no usable value, so "i" answers
    // with 7.
    EXPECT_EQ(JsonUtilityPlus::GetIntOr(doc, "blank", "i"), 7);
    EXPECT_TRUE(JsonUtilityPlus::IsNull(nullptr));

    std::vector<float> floats{9.0f};
    // The old content is replaced, so 9 does not survive, and the text "3" is converted like the
    // numbers beside it.
    JsonUtilityPlus::CopyJsonToFloatList(doc.Get("f"), floats);
    EXPECT_EQ(floats, (std::vector<float>{1.0f, 2.5f, 3.0f}));
    std::vector<std::string> strings;
    JsonUtilityPlus::CopyJsonToStringList(doc.Get("s"), strings);
    // A number becomes its text and a null becomes "", so each element keeps its position.
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "2", ""}));
    std::vector<int> ints{1, 2};
    // A null source still empties the target.
    JsonUtilityPlus::CopyJsonToIntList(doc.Get("n"), ints);
    EXPECT_TRUE(ints.empty());
    JsonUtilityPlus::CopyJsonToIntList(doc.Get("i"), ints);  // no array: nothing copied
    EXPECT_TRUE(ints.empty());

    // The fixed-length form keeps its length; a longer JSON array is cut, a null one zeroes.
    std::array<int, 3> score{5, 5, 5};
    JsonUtilityPlus::CopyJsonToIntList(JsonUtilityPlus::ToObject("[1,2,3,4]"), score);
    EXPECT_EQ(score, (std::array<int, 3>{1, 2, 3}));
    JsonUtilityPlus::CopyJsonToIntList(JsonUtilityPlus::ToObject(""), score);
    EXPECT_EQ(score, (std::array<int, 3>{0, 0, 0}));
}

}  // namespace

/*
 * Checks the JSON reader and writer against Value trees. parse turns text into Values of the Int,
 * Float, String, Bool, Null, array and record kinds. stringify writes a Value back as compact
 * text, and Document reads the same text from a padded buffer. Reader cases cover field order,
 * number kinds, escapes, depth, malformed input and the size limit; writer cases cover order,
 * non-finite numbers, Object values and bad UTF-8.
 */
#include "kit/core/Json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/JsonDocument.h"
#include "tests/support/Errors.h"

namespace core::json {
namespace {

// Joins the field names, each followed by ';', so that order shows in one string: fields z, a, m
// give "z;a;m;". It calls asRecord() unguarded, so the value must be a record.
std::string fieldNames(const Value& value) {
    std::string names;
    for (const auto& field : value.asRecord()->fields()) names += field.first + ";";
    return names;
}

// The repeated "z" keeps its first place in the order but takes the later value 2.
TEST(JsonParse, ReadsObjectsInTextOrderWithTheLastOfARepeatedName) {
    const Value value = parse(R"({"z": 1, "a": [true, false, null], "m": {"x": "y"}, "z": 2})");
    ASSERT_TRUE(value.isRecord());
    EXPECT_EQ(fieldNames(value), "z;a;m;");
    EXPECT_EQ(value.field("z"), Value(2));
    const Value list = value.field("a");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.asArray()->size(), 3u);
    EXPECT_EQ(list.element(0), Value(true));
    EXPECT_EQ(list.element(1), Value(false));
    EXPECT_TRUE(list.element(2).isNull());
    EXPECT_TRUE(list.element(2).kind() == Value::Kind::Null);
    EXPECT_EQ(value.field("m").field("x"), Value("y"));
}

TEST(JsonParse, WholeNumbersWithinThirtyTwoBitsAreIntOthersFloat) {
    struct Case {
        const char* text;
        Value::Kind kind;
        double number;
    };
    // Whole numbers are Int whatever their spelling, so "1.0" and "1e2" count; anything past the
    // int32 range, such as 2147483648 or the 20-digit value, becomes Float. The number column is
    // compared exactly through toFloat.
    const Case cases[] = {
        {"0", Value::Kind::Int, 0},
        {"-0", Value::Kind::Int, 0},
        {"2147483647", Value::Kind::Int, 2147483647.0},
        {"-2147483648", Value::Kind::Int, -2147483648.0},
        {"2147483648", Value::Kind::Float, 2147483648.0},
        {"-2147483649", Value::Kind::Float, -2147483649.0},
        {"18446744073709551615", Value::Kind::Float, 18446744073709551615.0},
        {"1.0", Value::Kind::Int, 1},
        {"1e2", Value::Kind::Int, 100},
        {"1.5", Value::Kind::Float, 1.5},
        {"-0.25", Value::Kind::Float, -0.25},
        {"6.02e23", Value::Kind::Float, 6.02e23},
    };
    for (const Case& c : cases) {
        const Value value = parse(c.text);
        EXPECT_EQ(value.kind(), c.kind) << c.text;
        EXPECT_EQ(toFloat(value), c.number) << c.text;
    }
}

TEST(JsonParse, ReadsEscapesAndUtf8) {
    const Value value = parse(R"(["a\"b\\c\/d\n\t", "\u00e9\u4e2d", "\ud83d\ude00", "héllo 中", "nul\u0000byte"])");
    EXPECT_EQ(value.element(0), Value("a\"b\\c/d\n\t"));
    EXPECT_EQ(value.element(1), Value("\xc3\xa9\xe4\xb8\xad"));
    EXPECT_EQ(value.element(2), Value("\xf0\x9f\x98\x80"));
    EXPECT_EQ(value.element(3), Value("h\xc3\xa9llo \xe4\xb8\xad"));
    // The expected value needs an explicit length of 8, because a C string would stop at the zero
    // byte.
    EXPECT_EQ(value.element(4).asString(), std::string("nul\0byte", 8));
}

TEST(JsonParse, ReadsNestedData) {
    std::string text;
    // Builds 100 levels of {"child":[ ... ]}, which is 200 nested containers around the 7; the
    // loop below unwraps one object and one array per level.
    for (int depth = 0; depth < 100; ++depth) text += R"({"child":[)";
    text += "7";
    for (int depth = 0; depth < 100; ++depth) text += "]}";
    Value value = parse(text);
    for (int depth = 0; depth < 100; ++depth) value = value.field("child").element(0);
    EXPECT_EQ(value, Value(7));
}

TEST(JsonParse, RaisesForTextThatIsNotExactlyOneValue) {
    // Each case breaks one rule: empty or blank text, an unclosed container, a trailing comma, a
    // missing value, text after the value, two values, an unterminated string, a cut-off literal,
    // single quotes, or a byte that is not UTF-8.
    const char* cases[] = {"",     "   ", "{",      "[1,", "[1,]",    "{\"a\":}",
                           "{} x", "1 2", "\"open", "nul", "{'a':1}", "\xff"};
    for (const char* text : cases) {
        try {
            parse(text);
            ADD_FAILURE() << "no error for \"" << text << '"';
        } catch (const Error& error) {
            // rfind(prefix, 0) == 0 tests that the message starts with the prefix; the next check
            // requires some detail after it.
            EXPECT_EQ(error.text().rfind("Invalid JSON: ", 0), 0u) << error.text();
            EXPECT_GT(error.text().size(), std::string("Invalid JSON: ").size());
        }
    }
}

// Text over the size limit is refused before the reader copies or indexes it.
TEST(JsonParse, RefusesTextOverTheSizeLimit) {
    // The text is one byte over the limit, and a '1' followed by blanks would otherwise be a valid
    // number, so only the size can cause the refusal.
    std::string blanks(MAXIMUM_TEXT_BYTES + 1, ' ');
    blanks.front() = '1';
    try {
        parse(blanks);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "Invalid JSON: text of 67108865 bytes is over the limit of 67108864 bytes");
    }
}

TEST(JsonParse, ReadsTextWithSurroundingBlanksAndScalarsAtTheTop) {
    EXPECT_EQ(parse("  \n\"x\"\n "), Value("x"));
    EXPECT_EQ(parse("true"), Value(true));
    EXPECT_TRUE(parse("null").isNull());
}

// A text with the reader's padding is read where it stands; one without is copied first. Both read
// the same, and fail alike.
TEST(JsonDocument, ReadsTextWithAndWithoutPadding) {
    const std::string text = R"({"a": [1, 2.5, "x"], "b": null})";
    const std::string padded = paddedText(text);
    EXPECT_EQ(padded, text);
    EXPECT_GE(padded.capacity() - padded.size(), TEXT_PADDING);
    // A spare of 0 forces the copying path and the full spare capacity allows the in-place one;
    // both are compared with parse through their written text.
    for (const std::size_t spare : {std::size_t{0}, padded.capacity() - padded.size()}) {
        const Document document(padded, spare);
        EXPECT_EQ(stringify(toValue(document.root())), stringify(parse(text))) << spare;
    }
    const std::string broken = paddedText("[1, 2");
    const std::string error = test_support::raisedText([&] { Document(broken, broken.capacity() - broken.size()); });
    EXPECT_EQ(error, test_support::raisedText([] { parse("[1, 2"); }));
    EXPECT_TRUE(error.starts_with("Invalid JSON: ")) << error;
}

TEST(JsonStringify, WritesCompactJsonInFieldOrder) {
    auto inner = Record::create();
    inner->set("y", Value());
    auto record = Record::create();
    record->set("b", 1);
    record->set("a", makeArray({true, 1.5, "q\"\n\xc3\xa9", inner}));
    record->set("c", Record::create());
    record->set("d", makeArray());
    // Fields come out in insertion order b, a, c, d, not sorted. Inside strings only the quote and
    // the newline are escaped, and the UTF-8 bytes pass through unchanged.
    EXPECT_EQ(stringify(record), R"({"b":1,"a":[true,1.5,"q\"\né",{"y":null}],"c":{},"d":[]})");
}

TEST(JsonStringify, WritesNonFiniteNumbersAsNullAndObjectsAsText) {
    class Named : public Object {
    public:
        std::string toText() const override { return "thing"; }
    };
    // NaN and infinity have no JSON form and become null; an Object is written as a string holding
    // its toText() result.
    EXPECT_EQ(stringify(makeArray({std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                   std::make_shared<Named>()})),
              R"([null,null,"thing"])");
}

TEST(JsonStringify, ReplacesInvalidUtf8InsteadOfFailing) {
    // The literal is split so that "b" is not read as part of the \xff hex escape. The stray byte
    // is swapped for a three-byte replacement sequence instead of raising.
    EXPECT_EQ(stringify(Value(std::string("a\xff"
                                          "b"))),
              "\"a\xef\xbf\xbd"
              "b\"");
}

TEST(Json, RoundTripsValuesExactly) {
    const char* texts[] = {
        R"({"name":"x","list":[1,-2,0.1,1e+300,"\u0001"],"nested":{"k":[{}]},"flag":false,"none":null})",
        R"([0.30000000000000004,-2147483648,2147483648.0])",
    };
    for (const char* text : texts) {
        const Value first = parse(text);
        const std::string written = stringify(first);
        // Only the second write is compared with the first. The writer may change spellings such
        // as 1e+300 or 2147483648.0 once, but must then stay stable.
        EXPECT_EQ(stringify(parse(written)), written);
    }
    const Value numbers = parse(stringify(parse("[0.30000000000000004, 2147483648]")));
    // The writer keeps enough digits for 0.1 + 0.2 to come back bit for bit.
    EXPECT_EQ(numbers.element(0).asFloat(), 0.1 + 0.2);
    EXPECT_EQ(numbers.element(1).asFloat(), 2147483648.0);
}

}  // namespace
}  // namespace core::json

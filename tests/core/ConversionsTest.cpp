/*
 * Checks how loose Values convert to int, float, bool and optional string, using one parameterised
 * table that holds a row per input. Further tests cover numberToText's digit limit, toText for
 * null, objects and self-referencing containers, parseInteger's decimal and hexadecimal reading,
 * and truncateToInt's clamping. Each table row names its case, and that name becomes the gtest
 * test name.
 */
#include "kit/core/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace core {
namespace {

// Because NaN never equals itself, the table's NaN row is checked with isnan rather than
// EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr std::int32_t INT_MAXIMUM = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT_MINIMUM = std::numeric_limits<std::int32_t>::min();

Value arrayOf(Array elements) {
    return makeArray(std::move(elements));
}

// Fields are set in the order given; the "record" row expects toText to keep that order ("b"
// before "a"), not sort the names.
Value recordOf(std::vector<std::pair<std::string, Value>> fields) {
    auto record = Record::create();
    for (auto& [name, value] : fields) record->set(name, value);
    return record;
}

// One row of the conversion table: a loose value and what each conversion makes of it.
struct ConversionCase {
    const char* name;
    Value value;
    std::int32_t asInt;
    double asFloat;
    bool asBool;
    OptionalString asString;
};

// Makes gtest print the row's name on failure instead of a byte dump of the struct.
void PrintTo(const ConversionCase& row, std::ostream* out) {
    *out << row.name;
}

class ConversionTable : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, ConvertsAsTheTableSays) {
    const ConversionCase& row = GetParam();
    EXPECT_EQ(toInt(row.value), row.asInt);
    if (std::isnan(row.asFloat)) {
        EXPECT_TRUE(std::isnan(toFloat(row.value)));
    } else {
        EXPECT_EQ(toFloat(row.value), row.asFloat);
    }
    EXPECT_EQ(toBool(row.value), row.asBool);
    EXPECT_EQ(toStringOrNull(row.value), row.asString);
}

// In every row asBool equals asInt != 0, so 0.5, -0.5 and NaN are false. Text is read for toInt
// only up to the first character that is not a digit, after an optional single sign and leading
// blanks. For example, "25E-1" gives 25 as an int but 2.5 as a float, and "0x10" stops after its
// leading zero. Out-of-range numbers clamp to the 32-bit limits. Arrays and records give 0 and
// false even when they are non-empty.
const ConversionCase CONVERSION_CASES[] = {
    {"null", Value(), 0, 0, false, std::nullopt},
    {"int", Value(42), 42, 42, true, "42"},
    {"negativeInt", Value(-7), -7, -7, true, "-7"},
    {"zero", Value(0), 0, 0, false, "0"},
    {"float", Value(2.75), 2, 2.75, true, "2.75"},
    {"negativeFloatTruncatesTowardZero", Value(-2.75), -2, -2.75, true, "-2.75"},
    {"oneHalfIsFalse", Value(0.5), 0, 0.5, false, "0.5"},
    {"minusOneHalfIsFalse", Value(-0.5), 0, -0.5, false, "-0.5"},
    {"wholeFloatPrintsAsInteger", Value(3.0), 3, 3, true, "3"},
    {"nan", Value(NaN), 0, NaN, false, "NaN"},
    {"infinity", Value(INF), INT_MAXIMUM, INF, true, "Infinity"},
    {"negativeInfinity", Value(-INF), INT_MINIMUM, -INF, true, "-Infinity"},
    {"floatAboveIntRangeClamps", Value(3e9), INT_MAXIMUM, 3e9, true, "3000000000"},
    {"floatBelowIntRangeClamps", Value(-3e9), INT_MINIMUM, -3e9, true, "-3000000000"},
    {"true", Value(true), 1, 1, true, "true"},
    {"false", Value(false), 0, 0, false, "false"},
    {"digitText", Value("12"), 12, 12, true, "12"},
    {"textOne", Value("1"), 1, 1, true, "1"},
    {"textTrueIsFalse", Value("true"), 0, 0, false, "true"},
    {"textZero", Value("0"), 0, 0, false, "0"},
    {"emptyText", Value(""), 0, 0, false, ""},
    {"hexTextReadsItsLeadingZero", Value("0x10"), 0, 0, false, "0x10"},
    {"leadingBlanksAndSign", Value("  \t-42abc"), -42, -42, true, "  \t-42abc"},
    {"plusSign", Value("+7"), 7, 7, true, "+7"},
    {"twoSignsAreNoNumber", Value("+-7"), 0, 0, false, "+-7"},
    {"blankAfterSignIsNoNumber", Value("- 7"), 0, 0, false, "- 7"},
    {"decimalText", Value("3.9"), 3, 3.9, true, "3.9"},
    {"negativeDecimalText", Value("-3.9"), -3, -3.9, true, "-3.9"},
    {"fractionOnlyText", Value(".5"), 0, 0.5, false, ".5"},
    {"exponentText", Value("1.5e3px"), 1, 1500, true, "1.5e3px"},
    {"negativeExponentText", Value("25E-1"), 25, 2.5, true, "25E-1"},
    {"incompleteExponentIsLeftOut", Value("2e+"), 2, 2, true, "2e+"},
    {"pointAloneIsNoNumber", Value("."), 0, 0, false, "."},
    {"wordIsNoNumber", Value("NaN"), 0, 0, false, "NaN"},
    {"textAboveIntRangeClamps", Value("99999999999"), INT_MAXIMUM, 99999999999.0, true, "99999999999"},
    {"textBelowIntRangeClamps", Value("-2147483649"), INT_MINIMUM, -2147483649.0, true, "-2147483649"},
    {"textBeyondDoubleRangeIsInfinite", Value("1e400"), 1, INF, true, "1e400"},
    {"negativeTextBeyondDoubleRange", Value("-12.5e999"), -12, -INF, true, "-12.5e999"},
    {"textBelowDoublePrecisionIsZero", Value("1e-400"), 1, 0, true, "1e-400"},
    {"tinyFractionBeyondRangeIsZero", Value("0.00001e-330"), 0, 0, false, "0.00001e-330"},
    {"emptyArray", arrayOf({}), 0, 0, false, "[]"},
    {"array", arrayOf({1, "a", Value(), 1.5}), 0, 0, false, "[1,a,null,1.5]"},
    {"emptyRecord", recordOf({}), 0, 0, false, "{}"},
    {"record", recordOf({{"b", 1}, {"a", arrayOf({true})}}), 0, 0, false, "{ b : 1, a : [true] }"},
};

// The row name becomes the test name, so each name must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(Values, ConversionTable, testing::ValuesIn(CONVERSION_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(NumberToText, WritesIntegersAndUpToFifteenSignificantDigits) {
    // Whole values print without a point. Other values keep at most 15 significant digits: 0.1 +
    // 0.2 rounds to "0.3", and the 16-digit 1234567890123456 switches to exponent form with a
    // two-digit exponent. Negative zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {-2.5, "-2.5"},
        {2147483648.0, "2147483648"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(numberToText(number), text) << number;
}

TEST(ToText, JoinsNullAsTheWordNull) {
    EXPECT_EQ(toText(Value()), "null");
    EXPECT_EQ(toText(OptionalString()), "null");
    EXPECT_EQ(toText(OptionalString("")), "");
    EXPECT_EQ(toText(arrayOf({Value(), "x"})), "[null,x]");
    EXPECT_EQ(toText(Value(false)), "false");
}

TEST(ToText, UsesTheTextFormOfAnObject) {
    class Named : public Object {
    public:
        std::string toText() const override { return "named"; }
    };
    EXPECT_EQ(toText(Value(std::make_shared<Named>())), "named");
}

TEST(ToText, EndsForContainersThatHoldThemselvesOrShareOneContainerManyTimes) {
    // The array holds itself, so its text would never end unless toText cuts it short and writes
    // "...".
    auto selfHolding = core::makeArray({core::Value(1)});
    selfHolding->push_back(selfHolding);
    const std::string selfText = core::toText(core::Value(selfHolding));
    EXPECT_EQ(selfText.substr(0, 7), "[1,[1,[");
    EXPECT_NE(selfText.find("..."), std::string::npos);

    // Each level shares one array 100 times: the full text would be 100^5 elements long.
    core::Value shared = core::makeArray({core::Value(7)});
    // Each pass wraps the previous value 100 times. After five passes, full expansion would be
    // 100^5 = 10^10 copies of [7], yet the text must stay under 2 << 20 = 2,097,152 bytes.
    for (int level = 0; level < 5; ++level) shared = core::makeArray(core::Array(100, shared));
    const std::string sharedText = core::toText(shared);
    EXPECT_LT(sharedText.size(), std::size_t{2} << 20);
    EXPECT_EQ(sharedText.substr(0, 11), "[[[[[[7],[7");

    const auto record = core::Record::create();
    record->set("self", record);
    EXPECT_EQ(core::toText(core::Value(record)).substr(0, 18), "{ self : { self : ");
    selfHolding->clear();  // break the cycles so the test leaks nothing
    record->remove("self");
}

TEST(ParseInteger, ReadsDecimalAndHexadecimalOrGivesNull) {
    // Hexadecimal wraps to 32 bits (0xFFFFFFFF gives -1, 0x80000000 gives the minimum), while
    // decimal clamps (2147483648 gives the maximum). "0x" and "0xg" read their leading zero and
    // give 0. Only text with no digit after blanks and sign gives null.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"  +7", 7},
        {"12abc", 12},
        {"0x10", 16},
        {"0X1f", 31},
        {"-0x10", -16},
        {"0xFFFFFFFF", -1},
        {"0x80000000", INT_MINIMUM},
        {"0x7fffffff", INT_MAXIMUM},
        {"0x", 0},
        {"0xg", 0},
        {"2147483648", INT_MAXIMUM},
        {"-2147483649", INT_MINIMUM},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"x10", std::nullopt},
        {".5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseInteger(text), expected) << '"' << text << '"';
}

TEST(TruncateToInt, TruncatesTowardZeroAndClampsToThirtyTwoBits) {
    EXPECT_EQ(truncateToInt(1.99), 1);
    EXPECT_EQ(truncateToInt(-1.99), -1);
    EXPECT_EQ(truncateToInt(2147483647.9), INT_MAXIMUM);
    // 2147483648.0 is one past the int range and clamps to the maximum. NaN truncates to 0.
    EXPECT_EQ(truncateToInt(2147483648.0), INT_MAXIMUM);
    EXPECT_EQ(truncateToInt(-2147483648.9), INT_MINIMUM);
    EXPECT_EQ(truncateToInt(-1e300), INT_MINIMUM);
    EXPECT_EQ(truncateToInt(NaN), 0);
}

}  // namespace
}  // namespace core

/*
 * Tests the Unserializer one token at a time: scalars, percent-escaped strings, the tables of
 * strings and objects already read, runs of nulls, records, lists, maps, bytes, dates, registered
 * classes and enum values, and the exact error text each malformed input raises. A fixture
 * registers test.Point, test.Custom, test.OnlyMade and the enum test.Color once per suite in the
 * shared ClassRegistry, and the tests look them up by name. Some tests read the decoder's state
 * (pos, cache, scache, resolver) or call readDigits and readFloat directly. Values that hold
 * themselves are dismantled before the test ends.
 */
#include "assetlib/Unserializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/core/ClassRegistry.h"
#include "kit/core/Containers.h"
#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/utils/Bytes.h"
#include "tests/support/Errors.h"

using core::Value;

namespace {

std::string errorOf(const std::string& text) {
    // Gives back the text of the error that decoding raises, so the error cases compare plain
    // strings.
    return test_support::raisedText([&] { Unserializer::run(text); });
}

// A class made empty by the decoder; its fields land in a record.
class Point final : public core::Object {
public:
    std::string className() const override { return "test.Point"; }
    // Every field the decoder sets goes into the record, with a later value replacing an earlier
    // one of the same name; a field that points back at the instance makes a cycle through fields.
    void setField(const std::string& name, const Value& value) override { fields->set(name, value); }
    core::RecordPtr fields = core::Record::create();
};

// A class that reads one value of its own from the text.
class Custom final : public core::Object, public CustomUnserializable {
public:
    std::string className() const override { return "test.Custom"; }
    // Reads exactly one value after the class name; the decoder then expects g, and without it
    // raises "Invalid custom data".
    void readCustom(Unserializer& decoder) override { content = decoder.unserialize(); }
    Value content;
};

class UnserializerTest : public ::testing::Test {
protected:
    // Point and Custom get a factory for an empty instance and no maker from arguments. OnlyMade
    // gets only the maker, so decoding it with c fails because it cannot be made empty.
    static void SetUpTestSuite() {
        auto& registry = core::ClassRegistry::instance();
        registry.registerClass({"test.Point", nullptr, [] { return std::make_shared<Point>(); }});
        registry.registerClass({"test.Custom", nullptr, [] { return std::make_shared<Custom>(); }});
        registry.registerClass(
            {"test.OnlyMade", [](const core::Array&) { return std::make_shared<Point>(); }, nullptr});
        // Constructors are numbered by position, Red 0, Green 1 and Rgb 2, and the j cases rely on
        // this.
        registry.registerEnum({"test.Color", {"Red", "Green", "Rgb"}, nullptr});
    }
};

struct ScalarCase {
    const char* text;
    Value expected;
};

TEST_F(UnserializerTest, DecodesScalars) {
    // The integer cases show that digits stop at the first character that is not a digit, a minus
    // counts only in first place, a bare minus reads 0, and 2147483648 wraps to the smallest
    // int32. The float cases stop at a comma, and exponents out of range give the infinities or
    // zero. The string cases show + read as a space, an unfinished %-escape kept as text, and raw
    // bytes above 127 turned into ?.
    const ScalarCase cases[] = {
        {"n", Value()},
        {"t", true},
        {"f", false},
        {"z", 0},
        {"i0", 0},
        {"i-12", -12},
        {"i5xyz", 5},
        {"i1-2", 1},
        {"i-", 0},
        {"i2147483648", std::numeric_limits<std::int32_t>::min()},
        {"d1.5", 1.5},
        {"d-1e3", -1000.0},
        {"d+2.5E+2", 250.0},
        {"d1,5", 1.0},
        {"d1e400", std::numeric_limits<double>::infinity()},
        {"d-1e400", -std::numeric_limits<double>::infinity()},
        {"d1e-400", 0.0},
        {"d0.000000000000000000001e320", 1e299},
        {"m", -std::numeric_limits<double>::infinity()},
        {"p", std::numeric_limits<double>::infinity()},
        {"y5:a%20b", "a b"},
        {"y1:+", " "},
        {"y0:", ""},
        {"y7:%C3%A9x", "\xC3\xA9x"},
        {"y2:%4", "%4"},
        {"y3:%zZ", std::string(1, '\0')},
        {"y2:\xC3\xA9", "??"},
    };
    for (const auto& [text, expected] : cases) {
        const Value decoded = Unserializer::run(text);
        // The kind is compared as well as the value, so z must give an integer 0 and d1e-400 a
        // float 0.
        EXPECT_EQ(decoded.kind(), expected.kind()) << text;
        EXPECT_TRUE(decoded == expected) << text << " gave " << core::toText(decoded);
    }
}

TEST_F(UnserializerTest, FloatWithoutNumberIsNanAndStopsAtTheNextToken) {
    for (const char* text : {"k", "dh", "d", "d.", "d--1", "de5"}) {
        const Value decoded = Unserializer::run(text);
        ASSERT_TRUE(decoded.isFloat()) << text;
        EXPECT_TRUE(std::isnan(decoded.asFloat())) << text;
    }
    // Once d finds no number, pos rests at 1, just past d, which leaves h for the next token.
    Unserializer decoder("dh");
    decoder.unserialize();
    EXPECT_EQ(decoder.pos, 1);
}

TEST_F(UnserializerTest, ReadsDigitsAndFloatsInPlace) {
    // readDigits takes a leading minus and then digits, stopping at the next minus: -12 leaves pos
    // at 3, and the following -3 leaves it at 5.
    Unserializer digits("-12-3");
    EXPECT_EQ(digits.readDigits(), -12);
    EXPECT_EQ(digits.pos, 3);
    EXPECT_EQ(digits.readDigits(), -3);
    EXPECT_EQ(digits.pos, 5);
    // readFloat reads 1.5e2 as 150 and stops at x, which is position 5.
    Unserializer floats("1.5e2xyz");
    EXPECT_EQ(floats.readFloat(), 150.0);
    EXPECT_EQ(floats.pos, 5);
}

TEST_F(UnserializerTest, StringReferencesShareTheStringTable) {
    Unserializer decoder("ay1:xR0h");
    const Value decoded = decoder.unserialize();
    ASSERT_TRUE(decoded.isArray());
    EXPECT_EQ(*decoded.asArray(), (core::Array{"x", "x"}));
    // R0 refers to the first string read. Strings go into scache, not cache, so cache holds only
    // the array.
    EXPECT_EQ(decoder.scache, std::vector<std::string>{"x"});
    EXPECT_EQ(decoder.cache.size(), 1u);
}

TEST_F(UnserializerTest, NullRunsAppendNulls) {
    const Value decoded = Unserializer::run("ai1u3i2h");
    EXPECT_EQ(*decoded.asArray(), (core::Array{1, Value(), Value(), Value(), 2}));
}

TEST_F(UnserializerTest, RecordsKeepFieldsInOrderAndLaterPairsReplace) {
    // The second a replaces the first in place: field a keeps its first position but takes the
    // value 3, so fields are ordered by first appearance.
    const Value decoded = Unserializer::run("oy1:ai1y1:bzy1:ai3g");
    ASSERT_TRUE(decoded.isRecord());
    const auto& fields = decoded.asRecord()->fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].first, "a");
    EXPECT_EQ(fields[0].second, Value(3));
    EXPECT_EQ(fields[1].first, "b");
    EXPECT_EQ(fields[1].second, Value(0));
}

TEST_F(UnserializerTest, ContainersAreEnteredBeforeTheirContents) {
    // r0 inside the array is the array itself, which works only because the array enters cache
    // before its elements are read.
    const Value array = Unserializer::run("ar0h");
    ASSERT_EQ(array.asArray()->size(), 1u);
    EXPECT_EQ(array.element(0), array);
    core::dismantle(array);

    const Value record = Unserializer::run("oy4:selfr0g");
    EXPECT_EQ(record.field("self"), record);
    core::dismantle(record);

    // The record is reference 1, after the array at 0, so r1 gives the same record again.
    const Value nested = Unserializer::run("aoy1:ai1gr1h");
    EXPECT_EQ(nested.element(0), nested.element(1));
    EXPECT_TRUE(nested.element(0).isRecord());
}

TEST_F(UnserializerTest, DecodesListsAndMaps) {
    const auto list = Unserializer::run("li1y1:ah").objectAs<core::List>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->items(), (std::vector<Value>{1, "a"}));

    const auto strings = Unserializer::run("by1:ai1i2y1:bh").objectAs<core::StringMap>();
    ASSERT_TRUE(strings);
    // An integer key in a string map is stored as its text: the key 2 becomes "2".
    EXPECT_EQ(strings->get("a"), Value(1));
    EXPECT_EQ(strings->get("2"), Value("b"));

    // In q, each entry is a colon, the integer key, then the value: 1 maps to 2, -3 maps to null,
    // and h ends the map.
    const auto integers = Unserializer::run("q:1i2:-3nh").objectAs<core::IntMap>();
    ASSERT_TRUE(integers);
    EXPECT_EQ(integers->get(1), Value(2));
    EXPECT_TRUE(integers->has(-3));

    // The first key, r1, is the record already at element 0, so looking that record up finds x;
    // the second key, og, is a new empty record that is not element 0.
    const Value objects = Unserializer::run("aogMr1y1:xogy1:yhh");
    const auto map = objects.element(1).objectAs<core::ObjectMap>();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->entries().size(), 2u);
    EXPECT_EQ(map->get(objects.element(0)), Value("x"));
    EXPECT_TRUE(map->entries()[1].first.isRecord());
    EXPECT_NE(map->entries()[1].first, objects.element(0));
}

TEST_F(UnserializerTest, DecodesBytes) {
    struct Case {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    // The length counts encoded characters: four give three bytes, two give one, three give two,
    // and a single character gives none.
    const Case cases[] = {
        {"s4:AQID", {1, 2, 3}},          {"s2:AQ", {1}}, {"s3:AQI", {1, 2}}, {"s1:A", {}}, {"s0:", {}},
        {"s4:%:%:", {0xFB, 0xFF, 0xBF}}, {"s2:~~", {0}},
    };
    for (const auto& [text, bytes] : cases) {
        const auto decoded = Unserializer::run(text).objectAs<core::utils::Bytes>();
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(decoded->data(), bytes) << text;
    }
    // The bytes object enters the reference table, so r1 gives the same object again.
    const Value shared = Unserializer::run("as2:AQr1h");
    EXPECT_EQ(shared.element(0), shared.element(1));
}

TEST_F(UnserializerTest, InitCodesMapsTheAlphabet) {
    // The table is indexed by character code up to 'z'; each BASE64 character maps to its own
    // position, and a character outside that alphabet, such as '!', reads as 0.
    const std::vector<int> codes = Unserializer::initCodes();
    ASSERT_EQ(codes.size(), static_cast<std::size_t>('z') + 1);
    for (std::size_t index = 0; index < Unserializer::BASE64.size(); ++index) {
        EXPECT_EQ(codes[static_cast<unsigned char>(Unserializer::BASE64[index])], static_cast<int>(index));
    }
    EXPECT_EQ(codes['!'], 0);
}

TEST_F(UnserializerTest, DecodesDates) {
    // A v followed by a date and a time separated by a space is read as local time, while a plain
    // number after v is taken as the time value itself.
    const auto local = Unserializer::run("v2020-01-02 03:04:05").objectAs<core::Date>();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->toText(), "2020-01-02 03:04:05");
    EXPECT_EQ(local->time(), core::Date::fromLocal(2020, 1, 2, 3, 4, 5)->time());

    const auto stamp = Unserializer::run("v-1.5e3").objectAs<core::Date>();
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->time(), -1500.0);

    const Value shared = Unserializer::run("av1000r1h");
    EXPECT_EQ(shared.element(0), shared.element(1));
}

TEST_F(UnserializerTest, DecodesInstancesOfRegisteredClasses) {
    // c is followed by the class name, name and value pairs, and g; self is r0, the instance
    // itself, because the instance enters the table before its fields are read.
    const auto point = Unserializer::run("cy10:test.Pointy1:xi1y4:selfr0g").objectAs<Point>();
    ASSERT_TRUE(point);
    EXPECT_EQ(point->fields->get("x"), Value(1));
    EXPECT_EQ(point->fields->get("self").objectAs<Point>(), point);
    // The record holds the instance through self, and the instance holds the record, so the record
    // is dismantled to end the cycle.
    core::dismantle(point->fields);

    const auto custom = Unserializer::run("Cy11:test.Customi7g").objectAs<Custom>();
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->content, Value(7));

    const auto reference = Unserializer::run("Ay10:test.Point").objectAs<ClassReference>();
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->info().name, "test.Point");
}

TEST_F(UnserializerTest, DecodesEnumerationValues) {
    struct Case {
        const char* text;
        const char* constructor;
        core::Array arguments;
    };
    // w names the constructor, then gives a colon, the argument count and that many arguments; j
    // gives the constructor's index instead, so :2:2zi9 is Rgb with the arguments 0 and 9.
    const Case cases[] = {
        {"wy10:test.Colory3:Red:0", "Red", {}},      {"wy10:test.Colory3:Rgb:3i1i2i3", "Rgb", {1, 2, 3}},
        {"wy10:test.Colory5:Green:-2", "Green", {}}, {"jy10:test.Color:2:2zi9", "Rgb", {0, 9}},
        {"jy10:test.Color!1:0", "Green", {}},
    };
    for (const auto& [text, constructor, arguments] : cases) {
        const auto value = Unserializer::run(text).objectAs<core::EnumValue>();
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->className(), "test.Color");
        EXPECT_EQ(value->constructor(), constructor) << text;
        EXPECT_EQ(value->arguments(), arguments) << text;
    }
    const Value shared = Unserializer::run("ajy10:test.Color:0:0r1h");
    EXPECT_EQ(shared.element(0), shared.element(1));
    const auto reference = Unserializer::run("By10:test.Color").objectAs<EnumReference>();
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->info().constructors.size(), 3u);
}

struct ErrorCase {
    const char* text;
    const char* message;
};

TEST_F(UnserializerTest, RaisesFixedErrors) {
    // At the end of the text the reported char is empty, hence the double space, and the position
    // is the text's length. Null runs add up: u1048576 alone is accepted, but the u1 after it
    // would go past 1,048,576, so the error points at that second u, position 9.
    const ErrorCase cases[] = {
        {"", "Invalid char  at position 0"},
        {"ai1", "Invalid char  at position 3"},
        {"ly1:a", "Invalid char  at position 5"},
        {"by1:a", "Invalid char  at position 5"},
        {"u", "Invalid char u at position 0"},
        {"e", "Invalid char e at position 0"},
        {"D", "Invalid char D at position 0"},
        {"g", "Invalid char g at position 0"},
        {"h", "Invalid char h at position 0"},
        {"a#h", "Invalid char # at position 1"},
        {"y4:abc", "Invalid string length"},
        {"y3abc", "Invalid string length"},
        {"y-1:a", "Invalid string length"},
        {"s4:AAA", "Invalid bytes length"},
        {"s2AA", "Invalid bytes length"},
        {"s-4:AAAA", "Invalid bytes length"},
        {"R0", "Invalid string reference"},
        {"ay1:aR1h", "Invalid string reference"},
        {"R-1", "Invalid string reference"},
        {"r0", "Invalid reference"},
        {"ar1h", "Invalid reference"},
        {"ar-1h", "Invalid reference"},
        {"oi1i2g", "Invalid object key"},
        {"oy1:ai1", "Invalid object"},
        {"o", "Invalid object"},
        {"q:1i2", "Invalid IntMap format"},
        {"q:1i2x", "Invalid IntMap format"},
        {"q", "Invalid IntMap format"},
        {"cy3:Nopg", "Class not found Nop"},
        {"Cy3:Nopg", "Class not found Nop"},
        {"Ay10:test.Color", "Class not found test.Color"},
        {"cng", "Class not found null"},
        {"wy3:Nopy1:A:0", "Enum not found Nop"},
        {"jy3:Nop:0:0", "Enum not found Nop"},
        {"By10:test.Point", "Enum not found test.Point"},
        {"jy10:test.Color:3:0", "Unknown enum index test.Color@3"},
        {"jy10:test.Color:-1:0", "Unknown enum index test.Color@-1"},
        {"wy10:test.Colory3:Red0", "Invalid enum format"},
        {"jy10:test.Color:0", "Invalid enum format"},
        {"wy10:test.Colory4:Blue:0", "Unknown enum constructor Blue of test.Color"},
        {"Cy11:test.Customi7", "Invalid custom data"},
        {"Cy10:test.Pointg", "Class test.Point reads no custom data"},
        {"cy13:test.OnlyMadeg", "Class test.OnlyMade cannot be made empty"},
        {"cy10:test.Pointi1zg", "Invalid object key"},
        {"xy4:boom", "boom"},
        {"v2020-01-02T03:04:05", "Invalid date format"},
        {"v2020-01", "Invalid date format"},
        {"ar0bar0i1h", "Value too large for text at position 10"},
        {"ar0xr0", "Value too large for text at position 6"},
        {"ar0cr0g", "Value too large for text at position 6"},
        {"au0h", "Invalid char u at position 1"},
        {"ai1u-2h", "Invalid char u at position 3"},
        {"au1048577h", "Null run too long at position 1"},
        {"au1048576u1h", "Null run too long at position 9"},
    };
    // Each input is shown alongside any mismatch, so a failing case names itself.
    for (const auto& [text, message] : cases) EXPECT_EQ(errorOf(text), message) << text;
}

TEST_F(UnserializerTest, ContainersThatHoldThemselvesHaveBoundedText) {
    const auto list = Unserializer::run("lr0i1h").objectAs<core::List>();
    ASSERT_TRUE(list);
    // The list's place inside itself prints as ..., so its text stays finite, but hasBoundedText
    // still reports the cycle.
    EXPECT_EQ(list->toText(), "{..., 1}");
    EXPECT_FALSE(core::hasBoundedText(list));
    core::dismantle(list);

    // Each array holds the previous one twice: a written-out tree of 2^40 values.
    std::string doubling = "aah";
    // Array level k is reference k + 1 and holds reference k twice, so level 40 written out would
    // repeat the empty array 2^40 times; the final h closes the outer array that holds every
    // level.
    for (int level = 1; level <= 40; ++level)
        doubling += "ar" + std::to_string(level) + "r" + std::to_string(level) + "h";
    const Value shared = Unserializer::run(doubling + "h");
    EXPECT_FALSE(core::hasBoundedText(shared));
    // Element 10 unfolds to only 2^10 copies, which still counts as bounded.
    EXPECT_TRUE(core::hasBoundedText(shared.element(10)));
    // As a string map key, the whole chain must become text. The key closes after i1h, at position
    // doubling.size() + 4, where that fails.
    EXPECT_EQ(errorOf("b" + doubling + "i1hh"),
              "Value too large for text at position " + std::to_string(doubling.size() + 4));
}

TEST_F(UnserializerTest, RaisedValueKeepsItsKind) {
    try {
        Unserializer::run("xi5");
        FAIL() << "no error";
    } catch (const core::Error& error) {
        // x raises the value it decodes as it stands, so an integer stays an integer in the error.
        EXPECT_TRUE(error.value().isInt());
        EXPECT_EQ(error.value(), Value(5));
    }
}

TEST_F(UnserializerTest, LimitsNestingDepth) {
    const int limit = Unserializer::MAX_DEPTH;
    std::string deepest(static_cast<std::size_t>(limit - 1), 'a');
    // limit - 1 arrays around one null, closed again, is the deepest text accepted; the loop
    // counts the null as a level too, which makes depth equal limit.
    deepest += 'n' + std::string(static_cast<std::size_t>(limit - 1), 'h');
    Value decoded = Unserializer::run(deepest);
    int depth = 1;
    while (decoded.isArray()) {
        decoded = decoded.element(0);
        ++depth;
    }
    EXPECT_EQ(depth, limit);

    // The array opened at position limit is the first one past the limit, so the error names that
    // position; 100000 o's fail at the same place, so the check comes before the text runs out.
    const std::string tooDeep(static_cast<std::size_t>(limit) * 4, 'a');
    EXPECT_EQ(errorOf(tooDeep), "Nesting too deep at position " + std::to_string(limit));
    EXPECT_EQ(errorOf(std::string(100000, 'o')), "Nesting too deep at position " + std::to_string(limit));
}

class NamedResolver final : public TypeResolver {
public:
    const core::ClassInfo* resolveClass(const std::string& name) const override {
        // Only the name P resolves, to a Point, so cy1:Pg decodes only through this resolver.
        return name == "P" ? &point_ : nullptr;
    }
    const core::EnumInfo* resolveEnum(const std::string&) const override { return nullptr; }

private:
    core::ClassInfo point_{"test.Point", nullptr, [] { return std::make_shared<Point>(); }};
};

TEST_F(UnserializerTest, AsksItsResolver) {
    Unserializer decoder("cy1:Pg");
    // A new decoder starts with the shared default resolver until one is assigned.
    EXPECT_EQ(decoder.resolver, Unserializer::DEFAULT_RESOLVER);
    decoder.resolver = std::make_shared<NamedResolver>();
    EXPECT_TRUE(decoder.unserialize().objectAs<Point>());

    const TypeResolverPtr saved = Unserializer::DEFAULT_RESOLVER;
    // With the default cleared, a new decoder still gets a resolver, and the default then equals
    // it; the saved default is put back after, because it is shared by every later test.
    Unserializer::DEFAULT_RESOLVER = nullptr;
    Unserializer fresh("n");
    EXPECT_TRUE(fresh.resolver);
    EXPECT_EQ(fresh.resolver, Unserializer::DEFAULT_RESOLVER);
    Unserializer::DEFAULT_RESOLVER = saved;
}

}  // namespace

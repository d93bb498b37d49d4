/*
 * Checks the serializer against the text format the Unserializer reads. It pins exact token
 * strings for scalars, strings and containers, and round-trips values through Unserializer::run,
 * comparing them with sameValue, a structural equality that keeps NaN and the sign of zero.
 * Repeated containers, dates, bytes and enum values must decode as one shared object, and a
 * container that holds itself must decode as one too. Values the format cannot hold raise
 * core::Error. Tests that build cycles dismantle both the built and the decoded value before they
 * end.
 */
#include "assetlib/Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "assetlib/Unserializer.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Containers.h"
#include "kit/core/Conversions.h"
#include "kit/core/Error.h"
#include "kit/core/utils/Bytes.h"

using core::Value;

namespace {

// Used as a case value as it stands, and negated for the token of minus infinity.
constexpr double infinity = std::numeric_limits<double>::infinity();

// Structural equality: same kinds, equal numbers (NaN equal to NaN, the sign of zero kept), equal
// texts, and containers with equal contents.
::testing::AssertionResult sameValue(const Value& left, const Value& right, int depth = 0) {
    // Past 64 levels the comparison stops and reports a match, so a value that holds itself ends
    // the recursion instead of descending forever.
    if (depth > 64) return ::testing::AssertionSuccess();
    // Kinds are matched first, so the asFloat, asArray, asRecord and asObject calls below only
    // ever see values of the kind they expect.
    if (left.kind() != right.kind()) {
        return ::testing::AssertionFailure() << core::toText(left) << " vs " << core::toText(right);
    }
    if (left.isFloat()) {
        const double a = left.asFloat(), b = right.asFloat();
        // NaN never equals itself under ==, and 0.0 == -0.0 holds, so both cases are spelled out:
        // NaN against NaN passes, while -0.0 against 0.0 fails on signbit.
        const bool same = (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
        if (!same) return ::testing::AssertionFailure() << a << " vs " << b;
        return ::testing::AssertionSuccess();
    }
    if (left.isArray()) {
        const auto &a = *left.asArray(), &b = *right.asArray();
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << "array sizes " << a.size() << " vs " << b.size();
        for (std::size_t index = 0; index < a.size(); ++index) {
            if (auto result = sameValue(a[index], b[index], depth + 1); !result) return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (left.isRecord()) {
        // Fields are compared pairwise by position, so two records with the same fields in another
        // order count as different.
        const auto &a = left.asRecord()->fields(), &b = right.asRecord()->fields();
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "record sizes differ";
        for (std::size_t index = 0; index < a.size(); ++index) {
            if (a[index].first != b[index].first) return ::testing::AssertionFailure() << "field " << a[index].first;
            if (auto result = sameValue(a[index].second, b[index].second, depth + 1); !result) return result;
        }
        return ::testing::AssertionSuccess();
    }
    // Objects count as equal when their class name and text agree; whether they are the same
    // object is checked separately by the tests.
    if (left.isObject()) {
        if (left.asObject()->className() != right.asObject()->className() ||
            left.asObject()->toText() != right.asObject()->toText()) {
            return ::testing::AssertionFailure() << core::toText(left) << " vs " << core::toText(right);
        }
        return ::testing::AssertionSuccess();
    }
    // The remaining kinds (null, booleans, integers, strings) fall back to Value's own equality.
    if (!(left == right)) return ::testing::AssertionFailure() << core::toText(left) << " vs " << core::toText(right);
    return ::testing::AssertionSuccess();
}

// Fields are set in the order given, and the expected token strings depend on that order.
core::RecordPtr record(std::initializer_list<std::pair<const char*, Value>> fields) {
    auto result = core::Record::create();
    for (const auto& [name, value] : fields) result->set(name, value);
    return result;
}

// In each case the y length counts escaped characters: "a b+" becomes a%20b%2B, eight characters,
// hence y8. A lone null is written n, while three nulls in a row become u3. The second "x" becomes
// R0, a reference to the first string read.
TEST(SerializerTest, WritesTheTokensTheDecoderReads) {
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {Value(), "n"},
        {true, "t"},
        {false, "f"},
        {0, "z"},
        {-12, "i-12"},
        {1.5, "d1.5"},
        {1e20, "d1e+20"},
        {std::nan(""), "k"},
        {infinity, "p"},
        {-infinity, "m"},
        {"a b+", "y8:a%20b%2B"},
        {core::makeArray({1, Value(), Value(), Value(), 2}), "ai1u3i2h"},
        {core::makeArray({Value()}), "anh"},
        {core::makeArray({"x", "x"}), "ay1:xR0h"},
        {record({{"a", 1}, {"b", "a"}}), "oy1:ai1y1:bR0g"},
    };
    // The case text is streamed with each failure, so a mismatch names the token it expected.
    for (const auto& [value, text] : cases) EXPECT_EQ(Serializer::run(value), text) << text;
}

// The extremes here include the smallest subnormal, -0.0, the lowest double and a string holding a
// NUL byte, so each must survive the trip through text unchanged.
TEST(SerializerTest, ValuesReadBackUnchanged) {
    const Value cases[] = {
        std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max(),
        -0.0,
        0.1,
        2.0,
        1e300,
        5e-324,
        -1.7976931348623157e308,
        "",
        "\xC3\xA9t\xC3\xA9 %+&?=\n\t\x01 ~*'()!",
        std::string("nul\0byte", 8),
        core::makeArray({Value(), Value(), 1, Value(), "n", core::makeArray(), record({})}),
        core::makeArray({record({{"id", "data/fin.png"},
                                 {"path", "data/fin.png"},
                                 {"size", 1234},
                                 {"type", "IMAGE"},
                                 {"preload", true},
                                 {"className", Value()}}),
                         record({{"id", "data/merrowin.dat"}, {"type", "TEXT"}, {"size", 2.5}})}),
    };
    // Each value is written and then read back, and the text is printed whenever the two disagree.
    for (const Value& value : cases) {
        const std::string text = Serializer::run(value);
        EXPECT_TRUE(sameValue(Unserializer::run(text), value)) << text;
    }
}

TEST(SerializerTest, SharedAndSelfReferringContainersKeepTheirShape) {
    auto shared = record({{"a", 1}});
    auto outer = core::makeArray({shared, shared});
    outer->push_back(outer);
    const std::string text = Serializer::run(outer);
    // The outer array is numbered before its contents, so it is reference 0 and the record is
    // reference 1: the second use of the record becomes r1, and the array's place inside itself
    // becomes r0.
    EXPECT_EQ(text, "aoy1:ai1gr1r0h");
    const Value decoded = Unserializer::run(text);
    // Decoding must rebuild the sharing, not copies: both elements are the one record, and the
    // third element is the array itself.
    EXPECT_EQ(decoded.element(0), decoded.element(1));
    EXPECT_EQ(decoded.element(2), decoded);
    // Both values hold themselves, a cycle of shared ownership, so each is dismantled before the
    // test ends.
    core::dismantle(outer);
    core::dismantle(decoded);
}

TEST(SerializerTest, WritesTheOtherKindsOfTheFormat) {
    auto list = core::List::create();
    list->add(1);
    list->add("a");
    auto strings = core::StringMap::create();
    strings->set("k", 2.5);
    auto integers = core::IntMap::create();
    integers->set(-3, "v");
    auto objects = core::ObjectMap::create();
    auto key = record({});
    objects->set(key, 1);
    auto date = core::Date::fromTime(1577934245000.0);
    auto bytes = core::utils::Bytes::create({1, 2, 3, 250, 0});
    // Registers test.Shade with the constructors Dark and Mix, so that an enum value with the
    // arguments 1 and "x" can be made from it.
    core::ClassRegistry::instance().registerEnum({"test.Shade", {"Dark", "Mix"}, nullptr});
    const auto* shade = core::ClassRegistry::instance().findEnum("test.Shade");
    const Value mix = core::ClassRegistry::instance().createEnum(*shade, "Mix", {1, "x"});

    // The date, the bytes and the enum value each appear twice (5 and 8, 6 and 9, 7 and 10), and
    // the map's key record also stands alone at index 3, so every repeat must decode to the same
    // object.
    const auto all = core::makeArray({list, strings, integers, key, objects, date, bytes, mix, date, bytes, mix});
    const std::string text = Serializer::run(all);
    const Value decoded = Unserializer::run(text);
    ASSERT_TRUE(sameValue(decoded, all)) << text;
    EXPECT_EQ(decoded.element(5), decoded.element(8)) << text;
    EXPECT_EQ(decoded.element(6), decoded.element(9)) << text;
    EXPECT_EQ(decoded.element(7), decoded.element(10)) << text;
    // The object map's key must decode to the very record at index 3, not to an equal copy.
    EXPECT_EQ(decoded.element(4).objectAs<core::ObjectMap>()->entries()[0].first, decoded.element(3));
    EXPECT_EQ(decoded.element(6).objectAs<core::utils::Bytes>()->data(), bytes->data());
    EXPECT_EQ(decoded.element(5).objectAs<core::Date>()->time(), date->time());
}

TEST(SerializerTest, DatesOfEveryTimeReadBack) {
    for (const double time : {0.0, -1500.0, 1577934245123.0, std::nan(""), infinity, -infinity}) {
        const auto date = core::Date::fromTime(time);
        const Value decoded = Unserializer::run(Serializer::run(core::makeArray({date, date})));
        ASSERT_TRUE(decoded.element(0).objectAs<core::Date>()) << time;
        // sameValue is used instead of EXPECT_EQ, since a NaN time never equals itself under ==.
        EXPECT_TRUE(sameValue(decoded.element(0).objectAs<core::Date>()->time(), time)) << time;
        // The date appears twice in the array, so the second use must decode to the same object.
        EXPECT_EQ(decoded.element(0), decoded.element(1));
    }
}

TEST(SerializerTest, BytesOfEveryRemainderReadBack) {
    // Lengths 0 through 7 give every remainder the test name speaks of; the bytes fall from 255 by
    // 37 (255, 218, 181, and so on), so each position differs and values above 127 are included.
    for (std::size_t size = 0; size < 8; ++size) {
        std::vector<std::uint8_t> data;
        for (std::size_t index = 0; index < size; ++index) data.push_back(static_cast<std::uint8_t>(255 - index * 37));
        const auto decoded = Unserializer::run(Serializer::run(core::utils::Bytes::create(data)));
        EXPECT_EQ(decoded.objectAs<core::utils::Bytes>()->data(), data) << size;
    }
}

TEST(SerializerTest, RefusesWhatItCannotWrite) {
    // A class with no registration: the serializer raises an error that names it by its className.
    struct Opaque final : core::Object {
        std::string className() const override { return "test.Opaque"; }
    };
    try {
        Serializer::run(core::makeArray({std::make_shared<Opaque>()}));
        FAIL() << "no error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.text(), "Cannot serialize test.Opaque");
    }

    Value deep;
    // Nests MAX_DEPTH + 1 arrays around a null, deeper than the Unserializer accepts, and the
    // serializer must refuse to write it.
    for (int level = 0; level <= Unserializer::MAX_DEPTH; ++level) deep = core::makeArray({deep});
    EXPECT_THROW(Serializer::run(deep), core::Error);
}

}  // namespace

/*
 * Checks Value and its containers. Record keeps fields in insertion order and replaces them in
 * place. Missing fields, wrong kinds and out-of-range elements read as null. Containers are shared
 * between copies and compared by identity, while numbers compare across Int and Float. Also covers
 * Object's refusal to take fields and Error's text and value.
 */
#include "kit/core/Value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kit/core/Error.h"

namespace core {
namespace {

std::vector<std::string> namesOf(const Record& record) {
    std::vector<std::string> names;
    for (const auto& field : record.fields()) names.push_back(field.first);
    return names;
}

TEST(Record, KeepsFieldsInInsertionOrderAndReplacesInPlace) {
    Record record;
    record.set("zeta", 1);
    record.set("alpha", 2);
    record.set("mid", 3);
    // Setting "zeta" again replaces its value but keeps its first place.
    record.set("zeta", "again");

    EXPECT_EQ(namesOf(record), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(record.get("zeta"), Value("again"));
    EXPECT_EQ(record.size(), 3u);

    // remove reports whether the field was there; adding "alpha" back afterwards puts it last.
    EXPECT_TRUE(record.remove("alpha"));
    EXPECT_FALSE(record.remove("alpha"));
    record.set("alpha", 4);
    EXPECT_EQ(namesOf(record), (std::vector<std::string>{"zeta", "mid", "alpha"}));
}

TEST(Record, LargeRecordsFindReplaceAndRemoveFieldsLikeSmallOnes) {
    auto record = Record::create();
    for (int field = 0; field < 40; ++field) {
        // Appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "f" + a temporary string.
        std::string name = "f";
        name += std::to_string(field);
        record->set(name, field);
    }
    // Traced: f3 and f39 are replaced in place, and f10 is removed and added again at the end. So
    // index 10 now holds f11, the last field is f10, and the count is back to 40.
    record->set("f3", 300);
    EXPECT_TRUE(record->remove("f10"));
    EXPECT_FALSE(record->remove("f10"));
    record->set("f10", 1000);
    record->set("f39", 3900);

    ASSERT_EQ(record->size(), 40U);
    EXPECT_EQ(record->get("f3").asInt(), 300);
    EXPECT_EQ(record->get("f11").asInt(), 11);
    EXPECT_EQ(record->get("f39").asInt(), 3900);
    EXPECT_TRUE(record->get("f40").isNull());
    EXPECT_EQ(record->fields()[10].first, "f11");
    EXPECT_EQ(record->fields().back().first, "f10");
    EXPECT_EQ(record->get("f10").asInt(), 1000);
}

TEST(Record, AMissingFieldReadsAsNullButAFieldSetToNullExists) {
    auto record = Record::create();
    // has tells a field set to null from a missing one, though get returns null for both.
    record->set("empty", Value());
    EXPECT_TRUE(record->get("missing").isNull());
    EXPECT_FALSE(record->has("missing"));
    EXPECT_TRUE(record->has("empty"));
    EXPECT_TRUE(Value(record).field("missing").isNull());
}

TEST(Value, FieldAndElementOfOtherKindsAreNull) {
    auto array = makeArray({1, 2});
    EXPECT_EQ(Value(array).element(1), Value(2));
    // An element past the end, a field of an array (even "length"), and either accessor on a
    // string, number or null all give null rather than raising.
    EXPECT_TRUE(Value(array).element(2).isNull());
    EXPECT_TRUE(Value(array).field("length").isNull());
    EXPECT_TRUE(Value("text").element(0).isNull());
    EXPECT_TRUE(Value(5).field("x").isNull());
    EXPECT_TRUE(Value().field("x").isNull());
}

TEST(Value, NullPointersMakeNullValues) {
    EXPECT_TRUE(Value(ArrayPtr()).isNull());
    EXPECT_TRUE(Value(RecordPtr()).isNull());
    EXPECT_TRUE(Value(ObjectPtr()).isNull());
}

TEST(Value, ContainersAreSharedByCopies) {
    auto record = Record::create();
    const Value first(record);
    // The copy holds the same record, so the later set shows through it.
    const Value copy = first;
    record->set("x", 1);
    EXPECT_EQ(copy.field("x"), Value(1));
}

TEST(Value, Equality) {
    auto array = makeArray({1});
    auto record = Record::create();
    auto object = std::make_shared<Object>();
    struct Case {
        Value left;
        Value right;
        bool equal;
    };
    // Int 1 equals Float 1.0 but not true. Null equals only null, and NaN equals nothing.
    // Containers and objects are equal only when they are the same instance. Each case is checked
    // in both orders to catch asymmetry.
    const Case cases[] = {
        {Value(), Value(), true},
        {Value(1), Value(1.0), true},
        {Value(1), Value(1.5), false},
        {Value(1), Value(true), false},
        {Value(0), Value(), false},
        {Value(false), Value(), false},
        {Value(""), Value(), false},
        {Value("a"), Value(std::string("a")), true},
        {Value("1"), Value(1), false},
        {Value(std::numeric_limits<double>::quiet_NaN()), Value(std::numeric_limits<double>::quiet_NaN()), false},
        {Value(array), Value(array), true},
        {Value(array), Value(makeArray({1})), false},
        {Value(record), Value(record), true},
        {Value(record), Value(Record::create()), false},
        {Value(object), Value(object), true},
        {Value(object), Value(std::make_shared<Object>()), false},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        EXPECT_EQ(cases[index].left == cases[index].right, cases[index].equal) << "case " << index;
        EXPECT_EQ(cases[index].right == cases[index].left, cases[index].equal) << "case " << index;
    }
}

TEST(Value, ObjectAsGivesTheObjectOfThatClassOnly) {
    struct Special : Object {};
    auto special = std::make_shared<Special>();
    // objectAs gives null for an Object of another class and for a value that is not an object.
    EXPECT_EQ(Value(special).objectAs<Special>(), special);
    EXPECT_EQ(Value(std::make_shared<Object>()).objectAs<Special>(), nullptr);
    EXPECT_EQ(Value(3).objectAs<Object>(), nullptr);
}

TEST(Object, RefusesToSetAField) {
    Object object;
    try {
        object.setField("x", 1);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "Cannot set field x of Object");
    }
}

TEST(Error, CarriesItsValueAndItsText) {
    EXPECT_EQ(Error("boom").text(), "boom");
    EXPECT_STREQ(Error("boom").what(), "boom");
    // A null Value's text is "null", a number's text is its digits, and what() matches text().
    EXPECT_EQ(Error(Value()).text(), "null");
    EXPECT_EQ(Error(Value(42)).value(), Value(42));
    EXPECT_EQ(Error(Value(42)).text(), "42");
}

}  // namespace
}  // namespace core

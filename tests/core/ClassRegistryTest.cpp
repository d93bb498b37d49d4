/*
 * Checks the process-wide ClassRegistry: making objects by class name, missed lookups, enum values
 * built by constructor name, and the error for an unknown constructor. The fixture registers two
 * classes and two enums once for the whole suite. Because instance() returns one shared registry,
 * these entries persist for every test that follows. A class entry has a name, a factory taking
 * arguments and an empty maker. An enum entry has a name, its constructor names and an optional
 * maker.
 */
#include "kit/core/ClassRegistry.h"

#include <gtest/gtest.h>

#include "kit/core/Conversions.h"
#include "kit/core/Error.h"

namespace core {
namespace {

class Sample : public Object {
public:
    // Keeps the factory's arguments so a test can read them back.
    explicit Sample(Array arguments) : arguments(std::move(arguments)) {}
    std::string className() const override { return "test.registry.Sample"; }
    Array arguments;
};

class ClassRegistryTest : public testing::Test {
protected:
    // Runs once before the suite's first test, and the registrations persist afterwards because
    // the registry is shared.
    static void SetUpTestSuite() {
        ClassRegistry::instance().registerClass(
            {"test.registry.Sample", [](const Array& arguments) { return std::make_shared<Sample>(arguments); },
             [] { return std::make_shared<Sample>(Array{}); }});
        // EmptyOnly has a null argument factory but does have an empty maker, so createInstance
        // gives null while createEmpty still builds an object.
        ClassRegistry::instance().registerClass(
            {"test.registry.EmptyOnly", nullptr, [] { return std::make_shared<Sample>(Array{}); }});
        // Plain has no maker, so createEnum builds an EnumValue. Made's maker replaces that and
        // returns text instead, for example "Only:2" for two arguments.
        ClassRegistry::instance().registerEnum({"test.registry.Plain", {"First", "Second"}, nullptr});
        ClassRegistry::instance().registerEnum(
            {"test.registry.Made", {"Only"}, [](const std::string& constructor, const Array& arguments) {
                 return Value(constructor + ":" + std::to_string(arguments.size()));
             }});
    }
};

TEST_F(ClassRegistryTest, MakesAClassByNameWithItsArguments) {
    const ObjectPtr made = ClassRegistry::instance().createInstance("test.registry.Sample", {1, "two"});
    auto sample = std::dynamic_pointer_cast<Sample>(made);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->arguments.size(), 2u);
    EXPECT_EQ(sample->arguments[1], Value("two"));
    // Each createInstance call builds a fresh object rather than returning an earlier one.
    EXPECT_NE(ClassRegistry::instance().createInstance("test.registry.Sample", {}), made);
}

TEST_F(ClassRegistryTest, UnknownNamesGiveNothing) {
    EXPECT_EQ(ClassRegistry::instance().createInstance("test.registry.Missing", {}), nullptr);
    EXPECT_EQ(ClassRegistry::instance().createInstance("test.registry.EmptyOnly", {}), nullptr);
    // Lookups are case-sensitive, so lowercase "sample" misses.
    EXPECT_EQ(ClassRegistry::instance().findClass("test.registry.sample"), nullptr);
    // Class names and enum names are looked up separately, so a class name is not found as an
    // enum.
    EXPECT_EQ(ClassRegistry::instance().findEnum("test.registry.Sample"), nullptr);
    ASSERT_NE(ClassRegistry::instance().findClass("test.registry.EmptyOnly"), nullptr);
    EXPECT_NE(ClassRegistry::instance().findClass("test.registry.EmptyOnly")->createEmpty(), nullptr);
}

TEST_F(ClassRegistryTest, MakesEnumValuesByConstructorName) {
    const EnumInfo* plain = ClassRegistry::instance().findEnum("test.registry.Plain");
    ASSERT_NE(plain, nullptr);
    const Value second = ClassRegistry::instance().createEnum(*plain, "Second", {3, "x"});
    auto value = second.objectAs<EnumValue>();
    ASSERT_NE(value, nullptr);
    // The index is the constructor's position in {"First", "Second"}.
    EXPECT_EQ(value->index(), 1);
    EXPECT_EQ(value->constructor(), "Second");
    EXPECT_EQ(value->className(), "test.registry.Plain");
    // The text form is the constructor name followed by its arguments in parentheses,
    // comma-separated. With no arguments it is just the name.
    EXPECT_EQ(toText(second), "Second(3,x)");
    EXPECT_EQ(toText(ClassRegistry::instance().createEnum(*plain, "First", {})), "First");

    const EnumInfo* made = ClassRegistry::instance().findEnum("test.registry.Made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ClassRegistry::instance().createEnum(*made, "Only", {1, 2}), Value("Only:2"));
}

TEST_F(ClassRegistryTest, AnUnknownEnumConstructorRaises) {
    const EnumInfo* plain = ClassRegistry::instance().findEnum("test.registry.Plain");
    ASSERT_NE(plain, nullptr);
    // try/catch instead of EXPECT_THROW so the message text can be compared.
    try {
        ClassRegistry::instance().createEnum(*plain, "Third", {});
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "Unknown enum constructor Third of test.registry.Plain");
    }
}

}  // namespace
}  // namespace core

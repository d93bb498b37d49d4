/*
 * Checks how "--window-NAME=VALUE" arguments are applied to a window attribute record. Each value
 * is read as the kind of the built-in attribute. A bad value keeps the built-in one and prints a
 * warning tagged core.system.System. Some names reach fields of the nested context record, and the
 * unknown name mode is stored in parameters. The last test runs System's stored arguments through
 * _parseArguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Conversions.h"
#include "kit/core/system/System.h"
#include "kit/core/system/WindowOptions.h"

namespace core::system {
namespace {

// The built-in attributes the program hands over, trimmed to one field of each kind.
RecordPtr builtInAttributes() {
    auto context = Record::create();
    context->set("background", 0xFFFFFF);
    context->set("vsync", false);
    context->set("type", Value());
    auto attributes = Record::create();
    attributes->set("resizable", true);
    attributes->set("width", 800);
    attributes->set("fullscreen", false);
    attributes->set("x", Value());
    attributes->set("height", 600);
    attributes->set("title", "Merrowin");
    attributes->set("frameRate", 30);
    attributes->set("parameters", Record::create());
    attributes->set("context", context);
    return attributes;
}

// Reads a field, or one level into a nested record when the path has a dot, and returns it as
// text.
std::string fieldText(const RecordPtr& attributes, const std::string& path) {
    const auto dot = path.find('.');
    if (dot == std::string::npos) return toText(attributes->get(path));
    return toText(attributes->get(path.substr(0, dot)).field(path.substr(dot + 1)));
}

struct OptionCase {
    const char* argument;
    const char* field;     // "context.x" for a field of a nested record
    const char* expected;  // the field's value as text afterwards
    Value::Kind kind;      // the kind it holds afterwards
    bool warns;
};

class WindowOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(WindowOptionsTest, AppliesTheOptionWithTheAttributesTypeOrWarnsAndKeepsTheBuiltInValue) {
    const OptionCase& option = GetParam();
    // Each case starts from fresh built-in attributes, so no change carries over to the next case.
    const auto attributes = builtInAttributes();
    testing::internal::CaptureStdout();
    applyWindowOptions({"merrowin", option.argument}, attributes);
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(fieldText(attributes, option.field), option.expected);
    const std::string field = option.field;
    const auto dot = field.find('.');
    const Value value = dot == std::string::npos ? attributes->get(field)
                                                 : attributes->get(field.substr(0, dot)).field(field.substr(dot + 1));
    EXPECT_EQ(value.kind(), option.kind);
    if (option.warns) {
        // rfind(prefix, 0) == 0 checks that the output begins with the warning, which quotes the
        // whole argument.
        EXPECT_EQ(output.rfind("[core.system.System] WARNING: Ignoring " + std::string(option.argument), 0), 0u)
            << output;
    } else {
        EXPECT_EQ(output, "");
    }
}

// Kinds follow the built-in value. "0x100" is read as hex 256 into an Int, and everything after
// the first '=' becomes the title. x, built in as null, takes -20 as an Int but "left" as a
// String. Refusals include sizes of 0, 100000 and a 20-digit overflow, an empty value, a flag
// without '=', a background of 0x1000000 (the built-in is 0xFFFFFF, 16777215), and a whole record
// such as context.
INSTANTIATE_TEST_SUITE_P(
    Options, WindowOptionsTest,
    testing::Values(OptionCase{"--window-width=1024", "width", "1024", Value::Kind::Int, false},
                    OptionCase{"--window-height=0x100", "height", "256", Value::Kind::Int, false},
                    OptionCase{"--window-fullscreen=true", "fullscreen", "true", Value::Kind::Bool, false},
                    OptionCase{"--window-resizable=false", "resizable", "false", Value::Kind::Bool, false},
                    OptionCase{"--window-title=Hello = world", "title", "Hello = world", Value::Kind::String, false},
                    OptionCase{"--window-x=-20", "x", "-20", Value::Kind::Int, false},
                    OptionCase{"--window-x=left", "x", "left", Value::Kind::String, false},
                    OptionCase{"--window-background=0x000000", "context.background", "0", Value::Kind::Int, false},
                    OptionCase{"--window-vsync=true", "context.vsync", "true", Value::Kind::Bool, false},
                    OptionCase{"--window-mode=demo", "parameters.mode", "demo", Value::Kind::String, false},
                    // Wrong types and out-of-range values keep the built-in value.
                    OptionCase{"--window-width=abc", "width", "800", Value::Kind::Int, true},
                    OptionCase{"--window-width=1024px", "width", "800", Value::Kind::Int, true},
                    OptionCase{"--window-width=0", "width", "800", Value::Kind::Int, true},
                    OptionCase{"--window-width=100000", "width", "800", Value::Kind::Int, true},
                    OptionCase{"--window-height=99999999999999999999", "height", "600", Value::Kind::Int, true},
                    OptionCase{"--window-width=", "width", "800", Value::Kind::Int, true},
                    OptionCase{"--window-frameRate=0", "frameRate", "30", Value::Kind::Int, true},
                    OptionCase{"--window-fullscreen=maybe", "fullscreen", "false", Value::Kind::Bool, true},
                    OptionCase{"--window-fullscreen", "fullscreen", "false", Value::Kind::Bool, true},
                    OptionCase{"--window-background=0x1000000", "context.background", "16777215", Value::Kind::Int,
                               true},
                    OptionCase{"--window-context=1", "context.vsync", "false", Value::Kind::Bool, true}));

TEST(WindowOptions, LaterOptionsWinAndOtherArgumentsAreLeftAlone) {
    const auto attributes = builtInAttributes();
    // Options apply left to right, so 320 wins. "-v" and "--width=5" lack the --window- prefix and
    // reach neither width nor parameters.
    applyWindowOptions({"merrowin", "-v", "--width=5", "--window-width=640", "--window-width=320"}, attributes);
    EXPECT_EQ(attributes->get("width"), Value(320));
    EXPECT_EQ(attributes->get("parameters").asRecord()->size(), 0u);
}

TEST(WindowOptions, SystemReadsTheProcessCommandLine) {
    const auto saved = System::arguments();
    System::setArguments({"merrowin", "--window-height=480"});
    const auto attributes = builtInAttributes();
    // System's arguments are put back before the check, so later tests see the saved command line.
    System::_parseArguments(attributes);
    System::setArguments(saved);
    EXPECT_EQ(attributes->get("height"), Value(480));
}

}  // namespace
}  // namespace core::system

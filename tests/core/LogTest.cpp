/*
 * Checks Log's three levels and the trace printers. error raises an Error tagged "[tag] ERROR:",
 * while warn and verbose print to stdout. Whether verbose prints depends on the arguments held by
 * System, which CommandLine swaps in for one test and puts back.
 */
#include "kit/core/utils/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/Trace.h"
#include "kit/core/system/System.h"

namespace core::utils {
namespace {

// Sets the command line for one test and restores the previous one.
class CommandLine {
public:
    explicit CommandLine(std::vector<std::string> arguments) : saved_(system::System::arguments()) {
        system::System::setArguments(std::move(arguments));
    }
    ~CommandLine() { system::System::setArguments(saved_); }

private:
    std::vector<std::string> saved_;
};

template <typename Action>
std::string printed(Action action) {
    testing::internal::CaptureStdout();
    action();
    // Returns only what was printed while the action ran.
    return testing::internal::GetCapturedStdout();
}

TEST(Log, ErrorRaisesTheTaggedMessage) {
    try {
        Log::error("core.utils.Assets", "There is no asset with an ID of \"x\"");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), "[core.utils.Assets] ERROR: There is no asset with an ID of \"x\"");
        // The Error's value is the full tagged text as a string Value.
        EXPECT_EQ(error.value(), Value(error.text()));
    }
}

TEST(Log, WarnPrintsTheTaggedMessage) {
    const CommandLine quiet({"merrowin"});
    EXPECT_EQ(printed([] { Log::warn("anim.AnimLibrary", "Missing font"); }),
              "[anim.AnimLibrary] WARNING: Missing font\n");
}

TEST(Log, VerbosePrintsOnlyWithMinusVOrMinusVerbose) {
    // Only an argument that is exactly "-v" or "-verbose", anywhere in the list, turns verbose on;
    // "--verbose", "-vv" and an empty list do not.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"merrowin"}, false},
        {{"merrowin", "-v"}, true},
        {{"merrowin", "--window-width=10", "-verbose"}, true},
        {{"merrowin", "--verbose"}, false},
        {{"merrowin", "-vv"}, false},
        {{}, false},
    };
    for (const auto& [arguments, shown] : cases) {
        const CommandLine commandLine(arguments);
        EXPECT_EQ(Log::verboseEnabled(), shown);
        EXPECT_EQ(printed([] { Log::verbose("core.utils.AssetLibrary", "Loading asset"); }),
                  shown ? "[core.utils.AssetLibrary] Loading asset\n" : "");
    }
}

TEST(Trace, PrintsFileLineAndText) {
    EXPECT_EQ(printed([] { trace("Source/Main", 123, "SecenInit"); }), "Source/Main:123: SecenInit\n");
    EXPECT_EQ(printed([] { traceWithoutPosition("no place"); }), "?? no place\n");
    EXPECT_EQ(printed([] { printLine(""); }), "\n");
}

}  // namespace
}  // namespace core::utils

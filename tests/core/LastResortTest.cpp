/*
 * Checks runGuarded, which wraps a program body. An exception escaping the body, or a thread it
 * starts, has its text written to stderr and ends the process with status 255, while a normal
 * return passes its code through. Also checks how displayAvailable reads the environment, and that
 * exit listeners hear of an exit once.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "kit/core/Error.h"
#include "kit/core/app/Application.h"
#include "kit/core/system/LastResort.h"
#include "kit/core/system/System.h"
#include "tests/support/ScopedEnvironment.h"

namespace core::system {
namespace {

// Death tests run their statement in a child process; without a display the handler must neither
// show a box nor wait for one.
void withoutDisplay() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

TEST(LastResortDeathTest, AnEscapedErrorWritesItsTextAndEndsWithMinusOne) {
    // The threadsafe style runs the test binary again for each death statement, which suits bodies
    // that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler's exit shows up as status 255. An Error made from a null Value prints exactly
    // "null" and nothing more.
    EXPECT_EXIT(
        {
            withoutDisplay();
            runGuarded([]() -> int { throw Error("[core.utils.Assets] ERROR: There is no library named \"x\""); });
        },
        testing::ExitedWithCode(255), "\\[core.utils.Assets\\] ERROR: There is no library named \"x\"");
    EXPECT_EXIT(
        {
            withoutDisplay();
            runGuarded([]() -> int { throw Error(Value()); });
        },
        testing::ExitedWithCode(255), "^null\n$");
    EXPECT_EXIT(
        {
            withoutDisplay();
            runGuarded([]() -> int { throw std::runtime_error("bad state"); });
        },
        testing::ExitedWithCode(255), "bad state");
}

TEST(LastResortDeathTest, AnErrorEscapingAnotherThreadEndsTheSameWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            withoutDisplay();
            runGuarded([]() -> int {
                // An exception leaving a std::thread function calls std::terminate, so this passes
                // only if the guard also handles that path.
                std::thread([] { throw Error("from the worker"); }).join();
                return 0;
            });
        },
        testing::ExitedWithCode(255), "from the worker");
}

TEST(LastResort, ABodyThatEndsNormallyGivesItsExitCode) {
    EXPECT_EQ(runGuarded([] { return 3; }), 3);
}

TEST(LastResort, NoDisplayWithTheDummyDriverOrWithoutAnyDisplayName) {
    test_support::ScopedEnvironment environment;
    // The dummy driver rules out a display even with DISPLAY set. Without DISPLAY and
    // WAYLAND_DISPLAY there is none, and DISPLAY alone is enough.
    environment.set("SDL_VIDEODRIVER", "dummy");
    environment.set("DISPLAY", ":0");
    EXPECT_FALSE(displayAvailable());
    environment.set("SDL_VIDEODRIVER", "x11");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    EXPECT_FALSE(displayAvailable());
    environment.set("DISPLAY", ":0");
    EXPECT_TRUE(displayAvailable());
}

TEST(SystemExitDeathTest, NotifiesTheExitListenersOnceAndEndsWithTheCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The ^...$ pattern allows a single listener line, so System::exit after the explicit
    // notifyExit must not notify the listeners again.
    EXPECT_EXIT(
        {
            app::Application application;
            application.onExit.add([](int code) { std::fprintf(stderr, "exit listener %d\n", code); });
            application.notifyExit(3);
            System::exit(3);
        },
        testing::ExitedWithCode(3), "^exit listener 3\n$");
}

}  // namespace
}  // namespace core::system

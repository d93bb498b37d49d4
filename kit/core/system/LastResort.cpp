/*
 * Ends the program on an error nothing else caught. runGuarded installs the terminate handler and
 * catches whatever the body throws, and both paths turn the exception in flight into text with
 * currentErrorText and pass it to endWithError. endWithError writes the text to standard error and
 * shows a modal box only when displayAvailable finds a real display. It then ends the process
 * without running destructors or atexit handlers.
 */
#include "kit/core/system/LastResort.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "kit/core/Error.h"
#include "kit/core/app/Application.h"
#include "kit/core/system/ImmediateQuitSignals.h"
#include "kit/core/ui/VideoDriver.h"
#include "kit/core/ui/Window.h"

namespace core::system {

namespace {

constexpr const char* CAPTION = "Error";

SDL_Window* parentWindow() {
    auto* application = app::Application::current();
    return application && application->window ? application->window->nativeHandle() : nullptr;
}

// Called by std::terminate, where an exception may or may not be in flight; with none, the text is
// "null".
[[noreturn]] void terminateHandler() {
    endWithError(currentErrorText());
}

}  // namespace

std::string currentErrorText() {
    const std::exception_ptr error = std::current_exception();
    if (!error) return "null";
    try {
        std::rethrow_exception(error);
    } catch (const Error& raised) {
        return raised.text();
    } catch (const std::exception& raised) {
        return raised.what();
    } catch (...) {
        return "null";
    }
}

bool displayAvailable() {
    // Once SDL's video is up, the driver it actually chose decides; before that, only a headless
    // driver named in SDL_VIDEODRIVER rules the box out.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || ui::isHeadlessVideoDriver(driver)) return false;
    } else if (const char* requested = std::getenv("SDL_VIDEODRIVER");
               requested && ui::isHeadlessVideoDriver(requested)) {
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void endWithError(const std::string& text) {
    // Both streams are flushed before the box, which may block until a click or a signal, because
    // std::_Exit below does not flush them.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (displayAvailable()) {
        // The box waits for a click; SIGINT and SIGTERM end the process, and the box, meanwhile.
        const ImmediateQuitSignals quitSignals;
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, CAPTION, text.c_str(), parentWindow());
    }
    // The -1 reaches the parent as exit status 255 on POSIX.
    std::_Exit(-1);
}

int runGuarded(const std::function<int()>& body) {
    std::set_terminate(terminateHandler);
    try {
        return body();
    } catch (...) {
        endWithError(currentErrorText());
    }
}

}  // namespace core::system

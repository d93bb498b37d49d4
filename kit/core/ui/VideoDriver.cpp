/*
 * Tells whether SDL's video reached a display. A headless driver that SDL_VIDEODRIVER did not name
 * means SDL fell back to it, and the display environment variables then word the reason.
 */
#include "kit/core/ui/VideoDriver.h"

#include <SDL.h>

#include <cstdlib>

namespace core::ui {

namespace {

// The environment variable's text, empty when it is not set.
std::string_view environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

bool isHeadlessVideoDriver(std::string_view driver) {
    return driver == "dummy" || driver == "offscreen";
}

bool videoDriverAskedFor(std::string_view driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // An unset hint reads as empty, so no driver counts as asked for.
    std::string_view names = hint ? std::string_view(hint) : std::string_view();
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        // For "x11,dummy" and driver "dummy": "x11" fails, the rest becomes "dummy", which
        // matches. With no comma left, substr takes the whole remainder.
        if (names.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

std::optional<std::string> missingDisplayReason() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (!current || !isHeadlessVideoDriver(current) || videoDriverAskedFor(current)) return std::nullopt;
    // DISPLAY is checked before WAYLAND_DISPLAY, so with both set the X11 name is the one
    // reported.
    if (const std::string_view x11 = environmentText("DISPLAY"); !x11.empty())
        return "cannot open display \"" + std::string(x11) + "\"";
    if (const std::string_view wayland = environmentText("WAYLAND_DISPLAY"); !wayland.empty())
        return "cannot open Wayland display \"" + std::string(wayland) + "\"";
    return "no display (DISPLAY is not set)";
}

}  // namespace core::ui

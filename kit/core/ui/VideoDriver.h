#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core::ui {

// SDL's video drivers that show nothing on any screen: "dummy" and "offscreen".
bool isHeadlessVideoDriver(std::string_view driver);

// Whether SDL_VIDEODRIVER (the environment variable, or SDL's hint of that name) names `driver` among
// its comma-separated names.
bool videoDriverAskedFor(std::string_view driver);

// Why SDL's video, just opened, shows nothing: SDL falls back to a headless driver when no display can
// be reached, so a driver that shows nothing and that nobody asked for means there is no display.
// Gives "no display (DISPLAY is not set)" or "cannot open display \"NAME\"" then, nothing otherwise.
std::optional<std::string> missingDisplayReason();

}  // namespace core::ui

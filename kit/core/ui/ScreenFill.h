#pragma once

struct SDL_Window;

namespace core::ui {

// Full screen on X11 is a window manager's service: without one, a window asked to be full screen
// keeps its first place and size while SDL takes it for the screen's. This makes the native window
// cover its screen then, so it has the size SDL gives it; on other systems, and under a window
// manager, it does nothing.
void fillScreenWithoutWindowManager(SDL_Window* window);

}  // namespace core::ui

#pragma once

#include <SDL.h>

#include <memory>

namespace core::ui {

// Owning handles of SDL objects.
struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlWindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using SdlCursorHandle = std::unique_ptr<SDL_Cursor, SdlDeleter>;
using SdlSurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;

// Holds SDL's video subsystem open for its lifetime; raises `failurePrefix` + SDL's reason when it
// cannot be opened, and `failurePrefix` + missingDisplayReason() when SDL fell back to a driver that
// shows nothing because no display could be reached (one asked for through SDL_VIDEODRIVER is kept).
class SdlVideoSubsystem {
public:
    explicit SdlVideoSubsystem(const char* failurePrefix);
    ~SdlVideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    SdlVideoSubsystem(const SdlVideoSubsystem&) = delete;
    SdlVideoSubsystem& operator=(const SdlVideoSubsystem&) = delete;
};

}  // namespace core::ui

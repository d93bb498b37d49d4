#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kit/core/graphics/Rectangle.h"
#include "kit/core/ui/WindowAttributes.h"
#include "kit/core/ui/WindowListener.h"

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace core::ui {

class SdlWindowResources;
struct FramePixels;

// The program's native window (SDL2): made from window attributes, resized, switched to and from
// full screen, showing the frames it is given and the cursor it is told, and reporting its input
// and size changes to its listener.
class Window {
public:
    // Raises "Cannot create window: " + SDL's reason when the window cannot be made.
    explicit Window(const WindowAttributes& attributes);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const WindowAttributes& attributes() const { return attributes_; }
    const std::string& title() const { return attributes_.title; }
    void setTitle(const std::string& title);
    int frameRate() const { return attributes_.frameRate; }
    std::uint32_t background() const { return attributes_.background; }

    // The window's real size; every change of it, entering and leaving full screen included, is
    // reported to the listener.
    int width() const { return width_; }
    int height() const { return height_; }
    // Resizes the native window and takes its real size at once (reporting a change to the
    // listener); a size outside the window's limits is clamped into them. A full-screen window keeps
    // the screen's size and takes the new one when it leaves full screen.
    void resize(int width, int height);

    // "arrow" or "button" (a pointing hand); other names show the arrow.
    std::string_view cursor() const { return cursor_; }
    void setCursor(std::string_view name);

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen);

    // The listener is not owned; null stops the reports.
    void setListener(WindowListener* listener) { listener_ = listener; }

    // Handles an event of the windowing system meant for this window; false when it is not.
    bool handleEvent(const SDL_Event& event);

    // Shows a frame: 32-bit pixels 0xAARRGGBB (premultiplied, taken as they stand), `pitch` bytes per
    // row, drawn at the window's top left over the background colour. When `changed` names areas, only
    // their pixels differ from the frame shown before, and only they are copied into the window's pixel
    // buffer and sent to the screen, unless that buffer is new (the window's size changed) or the frame
    // has another size. The window keeps its own copy of the frame.
    void present(const std::uint32_t* pixels, int width, int height, int pitch,
                 std::span<const graphics::Rectangle> changed = {});
    // Shows the last frame again, whole, at the top left over the background: after the window was
    // uncovered, shown or restored, and on every size event (on a pixel buffer SDL made afresh too).
    void presentAgain();
    // How many frames were given to present, and how many times the last one was shown again.
    std::uint64_t framesPresented() const { return framesPresented_; }
    std::uint64_t framesShownAgain() const { return framesShownAgain_; }

    SDL_Window* nativeHandle() const;

private:
    void handleWindowEvent(const SDL_Event& event);
    void takeSize();
    void showChangedAreas(SDL_Surface& surface, const FramePixels& frame, std::span<const graphics::Rectangle> changed);
    void showLastFrameWhole(SDL_Surface& surface);
    void showCursor();
    void checkFullscreen();

    WindowAttributes attributes_;
    std::unique_ptr<SdlWindowResources> resources_;
    WindowListener* listener_ = nullptr;
    int width_;
    int height_;
    bool fullscreen_;
    std::string cursor_ = "arrow";
    std::uint64_t framesPresented_ = 0;
    std::uint64_t framesShownAgain_ = 0;
};

}  // namespace core::ui

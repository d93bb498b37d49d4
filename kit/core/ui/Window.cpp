#include "kit/core/ui/Window.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/core/ui/KeptFrame.h"
#include "kit/core/ui/ScreenFill.h"
#include "kit/core/ui/SdlHandles.h"
#include "kit/core/ui/WindowSurfaceCopy.h"

namespace core::ui {

namespace {

constexpr const char* CREATE_FAILURE = "Cannot create window: ";

std::uint32_t windowFlags(const WindowAttributes& attributes) {
    std::uint32_t flags = 0;
    if (attributes.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (attributes.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (attributes.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (attributes.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (attributes.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (attributes.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (attributes.minimized) flags |= SDL_WINDOW_MINIMIZED;
    if (attributes.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    return flags;
}

int clampSize(int size) {
    return std::clamp(size, WindowLimits::MIN_SIZE, WindowLimits::MAX_SIZE);
}

}  // namespace

// The SDL objects behind a window, released in reverse order of creation.
class SdlWindowResources {
public:
    explicit SdlWindowResources(const WindowAttributes& attributes) : video(CREATE_FAILURE) {
        // The frames come drawn: they go to the window's own pixel buffer. Left to itself, SDL would
        // put a graphics-card renderer behind that buffer, and to make one it destroys the window it
        // has shown and opens a new one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window.reset(SDL_CreateWindow(attributes.title.c_str(),
                                      attributes.x.value_or(static_cast<int>(SDL_WINDOWPOS_CENTERED)),
                                      attributes.y.value_or(static_cast<int>(SDL_WINDOWPOS_CENTERED)), attributes.width,
                                      attributes.height, windowFlags(attributes)));
        if (!window) throw Error(std::string(CREATE_FAILURE) + SDL_GetError());
        arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
        hand.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
        SDL_StartTextInput();
    }

    SdlWindowResources(const SdlWindowResources&) = delete;
    SdlWindowResources& operator=(const SdlWindowResources&) = delete;

    // The window's pixel buffer, which SDL sends to the screen. SDL makes it afresh, empty, after the
    // window's size changed.
    SDL_Surface* surface() {
        SDL_Surface* surface = SDL_GetWindowSurface(window.get());
        if (!surface) throw Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        return surface;
    }

    // Whether `surface` holds the last frame, so that only changed areas need copying into it. A
    // buffer SDL makes afresh comes with empty application data (even one at the old one's address);
    // the window marks each buffer it has filled with the whole frame, and every later frame goes into
    // a marked buffer too.
    bool holdsLastFrame(const SDL_Surface& surface) const { return surface.userdata == this; }
    void markHoldsLastFrame(SDL_Surface& surface) { surface.userdata = this; }

    SdlVideoSubsystem video;
    SdlWindowHandle window;
    SdlCursorHandle arrow;
    SdlCursorHandle hand;
    // The last frame given, whole, for a buffer SDL has made afresh.
    KeptFrame lastFrame;
};

Window::Window(const WindowAttributes& attributes)
    : attributes_(attributes),
      resources_(std::make_unique<SdlWindowResources>(attributes)),
      width_(attributes.width),
      height_(attributes.height),
      fullscreen_(attributes.fullscreen) {
    if (fullscreen_) fillScreenWithoutWindowManager(nativeHandle());
    SDL_GetWindowSize(resources_->window.get(), &width_, &height_);
    // The cursor it starts with is shown too, not only the ones it is told later.
    showCursor();
}

Window::~Window() {
    SDL_StopTextInput();
}

SDL_Window* Window::nativeHandle() const {
    return resources_->window.get();
}

void Window::setTitle(const std::string& title) {
    attributes_.title = title;
    SDL_SetWindowTitle(nativeHandle(), title.c_str());
}

void Window::resize(int width, int height) {
    SDL_SetWindowSize(nativeHandle(), clampSize(width), clampSize(height));
    takeSize();
}

// SDL's size of the window: a full-screen window keeps the screen's size (a new size waits for the
// return to a normal window), and a window manager may give a normal window another size than asked.
void Window::takeSize() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(nativeHandle(), &width, &height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (listener_) listener_->windowResized(width, height);
}

void Window::setCursor(std::string_view name) {
    const std::string_view shown = name == "button" ? "button" : "arrow";
    if (shown == cursor_) return;
    cursor_ = shown;
    showCursor();
}

void Window::showCursor() {
    SDL_Cursor* cursor = cursor_ == "button" ? resources_->hand.get() : resources_->arrow.get();
    if (cursor) SDL_SetCursor(cursor);
}

void Window::setFullscreen(bool fullscreen) {
    if (fullscreen == fullscreen_) return;
    SDL_SetWindowFullscreen(nativeHandle(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullscreen) fillScreenWithoutWindowManager(nativeHandle());
    takeSize();
    fullscreen_ = fullscreen;
    if (listener_) listener_->windowFullscreenChanged(fullscreen);
}

void Window::checkFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(nativeHandle()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreen == fullscreen_) return;
    fullscreen_ = fullscreen;
    if (listener_) listener_->windowFullscreenChanged(fullscreen);
}

void Window::present(const std::uint32_t* pixels, int width, int height, int pitch,
                     std::span<const graphics::Rectangle> changed) {
    const FramePixels frame{pixels, width, height, pitch};
    SDL_Surface* surface = resources_->surface();
    KeptFrame& lastFrame = resources_->lastFrame;
    if (!changed.empty() && lastFrame.hasSize(width, height) && resources_->holdsLastFrame(*surface)) {
        lastFrame.take(frame, changed);
        showChangedAreas(*surface, frame, changed);
    } else {
        lastFrame.take(frame, {});
        showLastFrameWhole(*surface);
    }
    ++framesPresented_;
}

void Window::showChangedAreas(SDL_Surface& surface, const FramePixels& frame,
                              std::span<const graphics::Rectangle> changed) {
    std::vector<SDL_Rect> copied;
    copied.reserve(changed.size());
    for (const graphics::Rectangle& area : changed) {
        const graphics::Rectangle done = copyFrameArea(surface, frame, area);
        if (done.width > 0) copied.push_back({done.x, done.y, done.width, done.height});
    }
    if (!copied.empty()) SDL_UpdateWindowSurfaceRects(nativeHandle(), copied.data(), static_cast<int>(copied.size()));
}

void Window::showLastFrameWhole(SDL_Surface& surface) {
    const FramePixels frame = resources_->lastFrame.pixels();
    fillAroundFrame(surface, frame, attributes_.background);
    copyFrameArea(surface, frame, {0, 0, frame.width, frame.height});
    SDL_UpdateWindowSurface(nativeHandle());
    resources_->markHoldsLastFrame(surface);
}

void Window::presentAgain() {
    if (resources_->lastFrame.empty()) return;
    SDL_Surface* surface = resources_->surface();
    if (resources_->holdsLastFrame(*surface))
        SDL_UpdateWindowSurface(nativeHandle());
    else
        showLastFrameWhole(*surface);
    ++framesShownAgain_;
}

bool Window::handleEvent(const SDL_Event& event) {
    const std::uint32_t id = SDL_GetWindowID(nativeHandle());
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.windowID != id) return false;
            handleWindowEvent(event);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID != id) return false;
            if (listener_) listener_->windowPointerMove(event.motion.x, event.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID != id) return false;
            if (listener_ && event.button.button == SDL_BUTTON_LEFT) {
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    listener_->windowPointerDown(event.button.x, event.button.y);
                else
                    listener_->windowPointerUp(event.button.x, event.button.y);
            }
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.windowID != id) return false;
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            const int delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            if (listener_ && delta != 0) listener_->windowPointerWheel(x, y, delta);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.windowID != id) return false;
            const SDL_Keycode key = event.key.keysym.sym;
            const std::uint32_t charCode = (key >= 0 && key < 0x7F) ? static_cast<std::uint32_t>(key) : 0;
            if (listener_) {
                if (event.type == SDL_KEYDOWN)
                    listener_->windowKeyDown(key, charCode);
                else
                    listener_->windowKeyUp(key, charCode);
            }
            return true;
        }
        case SDL_TEXTINPUT:
            if (event.text.windowID != id) return false;
            if (listener_) listener_->windowTextInput(event.text.text);
            return true;
        default:
            return false;
    }
}

void Window::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The size now, not the event's: a resize made since the event was queued is newer.
            takeSize();
            checkFullscreen();
            // SDL's pixel buffer may be new and empty: the last frame fills it until the next one.
            presentAgain();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            presentAgain();
            break;
        default:
            break;
    }
}

}  // namespace core::ui

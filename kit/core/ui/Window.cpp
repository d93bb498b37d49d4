#include "kit/core/ui/Window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "kit/core/Error.h"
#include "kit/core/ui/ScreenFill.h"
#include "kit/core/ui/SdlHandles.h"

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

    // The frames are drawn in software already, so SDL's software renderer only copies them.
    SDL_Renderer* renderer() {
        if (!renderer_) {
            renderer_.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
            if (!renderer_) throw Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        }
        return renderer_.get();
    }

    SDL_Texture* textureOfSize(int width, int height) {
        if (!texture || textureWidth != width || textureHeight != height) {
            texture.reset(
                SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
            if (!texture) throw Error(std::string("Cannot draw into the window: ") + SDL_GetError());
            textureWidth = width;
            textureHeight = height;
        }
        return texture.get();
    }

    // The texture belongs to the renderer, which would free it: it goes first.
    ~SdlWindowResources() { texture.reset(); }
    SdlWindowResources(const SdlWindowResources&) = delete;
    SdlWindowResources& operator=(const SdlWindowResources&) = delete;

    SdlVideoSubsystem video;
    SdlWindowHandle window;
    SdlCursorHandle arrow;
    SdlCursorHandle hand;
    SdlTextureHandle texture;
    int textureWidth = 0;
    int textureHeight = 0;

private:
    SdlRendererHandle renderer_;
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
    const bool sameTexture =
        resources_->texture && resources_->textureWidth == width && resources_->textureHeight == height;
    SDL_Texture* texture = resources_->textureOfSize(width, height);
    if (!sameTexture || changed.empty()) {
        SDL_UpdateTexture(texture, nullptr, pixels, pitch);
    } else {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
        for (const graphics::Rectangle& area : changed) {
            const SDL_Rect rectangle{area.x, area.y, area.width, area.height};
            SDL_UpdateTexture(texture, &rectangle, bytes + std::ptrdiff_t(area.y) * pitch + std::ptrdiff_t(area.x) * 4,
                              pitch);
        }
    }
    presentAgain();
}

void Window::presentAgain() {
    if (!resources_->texture) return;
    SDL_Renderer* renderer = resources_->renderer();
    const std::uint32_t color = attributes_.background;
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color), 0xFF);
    SDL_RenderClear(renderer);
    const SDL_Rect target{0, 0, resources_->textureWidth, resources_->textureHeight};
    SDL_RenderCopy(renderer, resources_->texture.get(), nullptr, &target);
    SDL_RenderPresent(renderer);
    ++framesPresented_;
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
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            presentAgain();
            break;
        default:
            break;
    }
}

}  // namespace core::ui

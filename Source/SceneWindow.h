#pragma once

#include <string_view>

// The window as the scene controller uses it: its stored size, a resize, and the cursor it shows.
class SceneWindow {
public:
    virtual ~SceneWindow() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Resizes the window; the stored size is the window's real size at once (a full-screen window
    // keeps the screen's, and takes this one up when it leaves full screen).
    virtual void resize(int width, int height) = 0;
    // A cursor by name: "arrow" or "button".
    virtual void setCursor(std::string_view name) = 0;
};

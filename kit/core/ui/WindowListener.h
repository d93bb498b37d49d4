#pragma once

#include <cstdint>
#include <string>

namespace core::ui {

// What a window reports to whoever shows something in it. Positions are in window coordinates;
// `platformKey` is the windowing system's key code (an SDL keycode).
class WindowListener {
public:
    virtual ~WindowListener() = default;

    virtual void windowPointerMove(double /*x*/, double /*y*/) {}
    virtual void windowPointerDown(double /*x*/, double /*y*/) {}
    virtual void windowPointerUp(double /*x*/, double /*y*/) {}
    // `delta` in lines, positive away from the user.
    virtual void windowPointerWheel(double /*x*/, double /*y*/, int /*delta*/) {}
    virtual void windowKeyDown(std::int32_t /*platformKey*/, std::uint32_t /*charCode*/) {}
    virtual void windowKeyUp(std::int32_t /*platformKey*/, std::uint32_t /*charCode*/) {}
    // Composed text, UTF-8.
    virtual void windowTextInput(const std::string& /*text*/) {}
    virtual void windowResized(int /*width*/, int /*height*/) {}
    virtual void windowFullscreenChanged(bool /*fullscreen*/) {}
};

}  // namespace core::ui

#pragma once

#include <cstdint>

#include "kit/view/events/Event.h"

namespace view::events {

// A key pressed or released while an object has the keyboard focus (or the stage, when none has).
// Key events bubble. `keyCode` is one of the codes of view::ui::Keyboard; `charCode` is the
// character the key types, or 0.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    KeyboardEvent(std::string type, unsigned keyCode, std::uint32_t charCode = 0)
        : Event(std::move(type), true), keyCode_(keyCode), charCode_(charCode) {}

    unsigned keyCode() const { return keyCode_; }
    std::uint32_t charCode() const { return charCode_; }
    bool shiftKey() const { return shiftKey_; }
    void setShiftKey(bool down) { shiftKey_ = down; }
    bool ctrlKey() const { return ctrlKey_; }
    void setCtrlKey(bool down) { ctrlKey_ = down; }

private:
    unsigned keyCode_;
    std::uint32_t charCode_;
    bool shiftKey_ = false;
    bool ctrlKey_ = false;
};

}  // namespace view::events

#pragma once

#include "kit/view/events/Event.h"

namespace view::events {

// The window entered or left full-screen mode.
class FullScreenEvent : public Event {
public:
    static constexpr const char* FULL_SCREEN = "fullScreen";

    explicit FullScreenEvent(std::string type) : Event(std::move(type)) {}

    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
    // Whether keyboard input works in full-screen mode; it always does in this kit.
    bool interactive() const { return interactive_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }

private:
    bool fullScreen_ = false;
    bool interactive_ = false;
};

}  // namespace view::events

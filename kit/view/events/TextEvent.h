#pragma once

#include <string>

#include "kit/view/events/Event.h"

namespace view::events {

// Text typed while an object has the keyboard focus: the characters the window's text input gives
// (already composed, UTF-8). It bubbles and can be cancelled, so a field's owner may refuse it.
class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";

    TextEvent(std::string type, std::string text) : Event(std::move(type), true, true), text_(std::move(text)) {}

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace view::events

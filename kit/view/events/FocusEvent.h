#pragma once

#include <memory>

#include "kit/view/events/Event.h"

namespace view::events {

// The keyboard focus arriving at ("focusIn") or leaving ("focusOut") an object. Focus events bubble.
class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string type) : Event(std::move(type), true) {}

    // For "focusIn" the object that lost the focus, for "focusOut" the one that gains it; may be null.
    const std::shared_ptr<EventDispatcher>& relatedObject() const { return relatedObject_; }
    void setRelatedObject(std::shared_ptr<EventDispatcher> object) { relatedObject_ = std::move(object); }

private:
    std::shared_ptr<EventDispatcher> relatedObject_;
};

}  // namespace view::events

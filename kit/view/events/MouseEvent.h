#pragma once

#include <memory>

#include "kit/view/events/Event.h"
#include "kit/view/geom/Point.h"

namespace view::events {

// A pointer event. Mouse events bubble, except "rollOver" and "rollOut"; the position is given on the stage and in the
// coordinates of the target.
class MouseEvent : public Event {
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* ROLL_OUT = "rollOut";
    static constexpr const char* ROLL_OVER = "rollOver";

    explicit MouseEvent(const std::string& type, geom::Point stagePosition = {}, geom::Point localPosition = {})
        : Event(type, type != ROLL_OUT && type != ROLL_OVER),
          stagePosition_(stagePosition),
          localPosition_(localPosition) {}

    double stageX() const { return stagePosition_.x; }
    double stageY() const { return stagePosition_.y; }
    double localX() const { return localPosition_.x; }
    double localY() const { return localPosition_.y; }

    // Whether the primary button was held when the event happened.
    bool buttonDown() const { return buttonDown_; }
    void setButtonDown(bool down) { buttonDown_ = down; }

    // For "mouseWheel": the lines scrolled, positive away from the user.
    int delta() const { return delta_; }
    void setDelta(int delta) { delta_ = delta; }

    // For "mouseOver" the object the pointer left, for "mouseOut" the one it entered; may be null.
    const std::shared_ptr<EventDispatcher>& relatedObject() const { return relatedObject_; }
    void setRelatedObject(std::shared_ptr<EventDispatcher> object) { relatedObject_ = std::move(object); }

private:
    geom::Point stagePosition_;
    geom::Point localPosition_;
    bool buttonDown_ = false;
    int delta_ = 0;
    std::shared_ptr<EventDispatcher> relatedObject_;
};

}  // namespace view::events

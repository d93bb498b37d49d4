#pragma once

#include "kit/view/events/Event.h"

namespace view::events {

// A tick of a timer, or the end of its run.
class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";

    explicit TimerEvent(std::string type) : Event(std::move(type)) {}
};

}  // namespace view::events

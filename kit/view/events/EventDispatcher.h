#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/Callback.h"
#include "kit/view/events/Event.h"

namespace view::events {

// Keeps listeners by event type and calls them when an event is dispatched.
//
// Listeners run in order of priority (higher first), then in the order they were added. Adding the
// same listener twice for one type and phase keeps the first registration. A listener added during a
// dispatch runs from the next dispatch on; one removed during a dispatch does not run any more.
// Subclasses that live in a tree name the ancestors an event travels through (propagationPath): the
// event then visits them in a capture phase from the root down, reaches the target, and, when it
// bubbles, visits them again from the parent up.
class EventDispatcher {
public:
    using Listener = core::Callback<void(Event&)>;

    EventDispatcher() = default;
    virtual ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // `useWeakReference` is accepted for the familiar signature; a listener bound to a method with
    // core::Callback::bind never keeps its object alive anyway.
    void addEventListener(const std::string& type, Listener listener, bool useCapture = false, int priority = 0,
                          bool useWeakReference = false);
    void removeEventListener(const std::string& type, const Listener& listener, bool useCapture = false);
    // True when this object itself has a listener for the type, in either phase.
    bool hasEventListener(const std::string& type) const;

    // Dispatches the event from this object; answers false when a listener prevented its default.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event); }

protected:
    // The objects above this one that the event passes, nearest first; kept alive for the dispatch.
    virtual std::vector<std::shared_ptr<EventDispatcher>> propagationPath(const Event& event) const;
    // Told when this object gains its first listener of a type, and when it loses its last one.
    virtual void firstListenerAdded(const std::string& /*type*/) {}
    virtual void lastListenerRemoved(const std::string& /*type*/) {}

private:
    struct Registration {
        Listener listener;
        bool useCapture;
        int priority;
        bool removed = false;
    };
    using RegistrationList = std::vector<std::shared_ptr<Registration>>;

    void invokeListeners(Event& event, EventPhase phase);

    std::map<std::string, RegistrationList, std::less<>> registrations_;
};

}  // namespace view::events

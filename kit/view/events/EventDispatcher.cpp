/*
 * Keeps a list of shared Registration records per event type and runs a dispatch in three phases.
 * dispatchEvent resets the event's stop and prevent flags and asks propagationPath for the
 * ancestors. It then calls invokeListeners on them from the root down (capture), on itself (at
 * target) and, for bubbling events, from the parent up. invokeListeners works on a copy of the
 * list, and removal flags the shared record. So a listener added mid-dispatch waits for the next
 * dispatch, and a removed one is skipped at once.
 */
#include "kit/view/events/EventDispatcher.h"

#include <algorithm>

namespace view::events {

void EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture, int priority,
                                       bool /*useWeakReference*/) {
    RegistrationList& list = registrations_[type];
    const bool alreadyThere = std::any_of(list.begin(), list.end(), [&](const auto& registration) {
        return registration->useCapture == useCapture && registration->listener == listener;
    });
    if (alreadyThere) return;
    // Inserting before the first registration of strictly lower priority keeps equal priorities in
    // adding order: with priorities [5, 0, 0], a new 0 goes last and a new 3 goes between 5 and 0.
    auto position = std::find_if(list.begin(), list.end(),
                                 [&](const auto& registration) { return registration->priority < priority; });
    list.insert(position, std::make_shared<Registration>(Registration{std::move(listener), useCapture, priority}));
    // A size of 1 right after the insert means the type had no listener before.
    if (list.size() == 1) firstListenerAdded(type);
}

void EventDispatcher::removeEventListener(const std::string& type, const Listener& listener, bool useCapture) {
    auto found = registrations_.find(type);
    if (found == registrations_.end()) return;
    std::erase_if(found->second, [&](const std::shared_ptr<Registration>& registration) {
        const bool matches = registration->useCapture == useCapture && registration->listener == listener;
        // The flag reaches the same Registration held by a snapshot in a running invokeListeners,
        // which then skips it.
        if (matches) registration->removed = true;
        return matches;
    });
    if (!found->second.empty()) return;
    // Dropping the emptied entry keeps hasEventListener, which only checks for the key, false once
    // the last listener is gone.
    registrations_.erase(found);
    lastListenerRemoved(type);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return registrations_.contains(type);
}

std::vector<std::shared_ptr<EventDispatcher>> EventDispatcher::propagationPath(const Event&) const {
    return {};
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    event.propagationStopped_ = false;
    event.immediatePropagationStopped_ = false;
    event.defaultPrevented_ = false;

    const std::vector<std::shared_ptr<EventDispatcher>> path = propagationPath(event);
    // The path lists the nearest ancestor first, so walking it in reverse visits the root first.
    for (auto ancestor = path.rbegin(); ancestor != path.rend() && !event.propagationStopped_; ++ancestor) {
        (*ancestor)->invokeListeners(event, EventPhase::CapturingPhase);
    }
    // A capture listener that stopped propagation also keeps the target's own listeners from
    // running.
    if (!event.propagationStopped_) invokeListeners(event, EventPhase::AtTarget);
    if (event.bubbles_) {
        for (auto ancestor = path.begin(); ancestor != path.end() && !event.propagationStopped_; ++ancestor) {
            (*ancestor)->invokeListeners(event, EventPhase::BubblingPhase);
        }
    }
    event.currentTarget_ = nullptr;
    return !event.defaultPrevented_;
}

void EventDispatcher::invokeListeners(Event& event, EventPhase phase) {
    auto found = registrations_.find(event.type());
    if (found == registrations_.end()) return;
    const bool capturing = phase == EventPhase::CapturingPhase;
    const RegistrationList snapshot = found->second;
    event.currentTarget_ = this;
    event.eventPhase_ = phase;
    for (const std::shared_ptr<Registration>& registration : snapshot) {
        // Because capturing is false at the target, only non-capture listeners run there.
        if (registration->removed || registration->useCapture != capturing) continue;
        registration->listener(event);
        if (event.immediatePropagationStopped_) return;
    }
}

}  // namespace view::events

#pragma once

#include <string>

#include "kit/core/Error.h"

namespace view::events {

class EventDispatcher;

// Where an event stands on its way through the display tree.
enum class EventPhase { CapturingPhase = 1, AtTarget = 2, BubblingPhase = 3 };

// An event: a type name, and the state of its dispatch. Listeners receive it by reference; the
// dispatcher fills in the target, the current target and the phase as it goes.
class Event {
public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* EXIT_FRAME = "exitFrame";
    static constexpr const char* FRAME_CONSTRUCTED = "frameConstructed";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RENDER = "render";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    // The object the event was dispatched on, and the one whose listeners run now; null outside a
    // dispatch. Valid for the duration of the listener call.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return eventPhase_; }

    // The listeners of the current object still run; no further object is visited.
    void stopPropagation() { propagationStopped_ = true; }
    // No further listener runs, not even on the current object.
    void stopImmediatePropagation() {
        propagationStopped_ = true;
        immediatePropagationStopped_ = true;
    }
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }

    // The event as one of its subclasses; raises "Invalid Cast" when it is not one.
    template <typename T>
    T& as() {
        if (auto* cast = dynamic_cast<T*>(this)) return *cast;
        throw core::Error(core::INVALID_CAST);
    }

private:
    friend class EventDispatcher;

    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase eventPhase_ = EventPhase::AtTarget;
    bool propagationStopped_ = false;
    bool immediatePropagationStopped_ = false;
    bool defaultPrevented_ = false;
};

}  // namespace view::events

#pragma once

#include <algorithm>
#include <vector>

#include "kit/core/Callback.h"

namespace core::app {

// A list of listeners for one kind of notification, dispatched in order of priority (higher first,
// then in the order added). Listeners added or removed during a dispatch take effect from the next one.
template <typename Signature>
class Event;

template <typename... Args>
class Event<void(Args...)> {
public:
    using Listener = Callback<void(Args...)>;

    void add(Listener listener, bool once = false, int priority = 0) {
        auto position = std::find_if(entries_.begin(), entries_.end(),
                                     [&](const Entry& entry) { return entry.priority < priority; });
        entries_.insert(position, Entry{std::move(listener), once, priority});
    }

    void remove(const Listener& listener) {
        std::erase_if(entries_, [&](const Entry& entry) { return entry.listener == listener; });
    }

    bool has(const Listener& listener) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&](const Entry& entry) { return entry.listener == listener; });
    }

    bool hasListeners() const { return !entries_.empty(); }
    void removeAll() { entries_.clear(); }

    void dispatch(Args... args) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& entry : snapshot) {
            if (entry.once) remove(entry.listener);
            entry.listener(args...);
        }
    }

private:
    struct Entry {
        Listener listener;
        bool once;
        int priority;
    };
    std::vector<Entry> entries_;
};

}  // namespace core::app

#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace view::render {

// A map that keeps at most `budget` units (bytes, or entries at one unit each), forgetting the entries
// used longest ago first. Each entry also remembers the sweep it was last used in, so entries nothing
// asked for over a number of sweeps can be dropped as well. Not synchronised.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LeastRecentlyUsed {
public:
    explicit LeastRecentlyUsed(std::size_t budget) : budget_(budget) {}

    // The value kept for the key (marked as just used), or null.
    Value* find(const Key& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        found->second->lastSweep = sweeps_;
        return &found->second->value;
    }

    // Keeps the value for the key in place of any earlier one; a value larger than the whole budget is
    // not kept. Returns the value kept, or null.
    Value* insert(const Key& key, Value value, std::size_t size) {
        erase(key);
        if (size > budget_) return nullptr;
        entries_.push_front({key, std::move(value), size, sweeps_});
        index_.emplace(key, entries_.begin());
        used_ += size;
        while (used_ > budget_) eraseEntry(std::prev(entries_.end()));
        return &entries_.front().value;
    }

    void erase(const Key& key) {
        const auto found = index_.find(key);
        if (found != index_.end()) eraseEntry(found->second);
    }

    // Ends a sweep: drops the entries not used in the last `keptSweeps` sweeps, and those `isGone` names.
    template <typename IsGone>
    void sweep(unsigned keptSweeps, IsGone isGone) {
        ++sweeps_;
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            const auto next = std::next(entry);
            if (sweeps_ - entry->lastSweep > keptSweeps || isGone(entry->value)) eraseEntry(entry);
            entry = next;
        }
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t used() const { return used_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t size;
        unsigned long long lastSweep;
    };
    using Entries = std::list<Entry>;

    void eraseEntry(typename Entries::iterator entry) {
        used_ -= entry->size;
        index_.erase(entry->key);
        entries_.erase(entry);
    }

    std::size_t budget_;
    std::size_t used_ = 0;
    unsigned long long sweeps_ = 0;
    Entries entries_;
    std::unordered_map<Key, typename Entries::iterator, Hash> index_;
};

}  // namespace view::render

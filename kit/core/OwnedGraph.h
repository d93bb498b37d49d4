#pragma once

#include <utility>

#include "kit/core/Containers.h"
#include "kit/core/Value.h"

namespace core {

// Owns a value decoded from outside input, whose containers may refer to themselves or to one
// another, and empties them (core::dismantle) when dropped, so that such cycles are freed with their
// owner instead of keeping themselves alive. Whoever holds the owner must be the graph's only user.
class OwnedGraph {
public:
    OwnedGraph() = default;
    explicit OwnedGraph(Value root) : root_(std::move(root)) {}
    ~OwnedGraph() { dismantle(root_); }

    OwnedGraph(const OwnedGraph&) = delete;
    OwnedGraph& operator=(const OwnedGraph&) = delete;
    OwnedGraph(OwnedGraph&& other) noexcept : root_(std::exchange(other.root_, Value())) {}
    OwnedGraph& operator=(OwnedGraph&& other) noexcept {
        if (this != &other) {
            dismantle(root_);
            root_ = std::exchange(other.root_, Value());
        }
        return *this;
    }

    const Value& root() const { return root_; }

private:
    Value root_;
};

}  // namespace core

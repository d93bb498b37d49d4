#pragma once

#include <cstddef>

namespace anim {

// Bounds on building one clip with everything it nests: how deep timelines may nest inside one another
// while they create their children, and how many display objects they may create together. Both keep a
// small bundle from exhausting the stack, the memory or the time. Past either bound the timeline being
// built stays empty (as a self-placing sprite does), or the remaining children are left out, and the log
// says so once per clip.
class ClipConstruction {
public:
    // Nested clips of a real export are a few dozen levels deep; each level costs a few kilobytes of
    // stack, so this stays far inside any thread's stack.
    static constexpr int NESTING_LIMIT = 256;
    static constexpr std::size_t OBJECT_BUDGET = 250'000;

    explicit ClipConstruction(int nestingLimit = NESTING_LIMIT, std::size_t objectBudget = OBJECT_BUDGET)
        : nestingLimit_(nestingLimit), objectBudget_(objectBudget) {}

    // One timeline creating its children, for as long as the scope lasts. The outermost scope is the
    // whole clip: when it ends, the next clip starts with a fresh budget.
    class Level {
    public:
        explicit Level(ClipConstruction& construction);
        ~Level();
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;

        // False when this level is past the nesting limit: its timeline creates no children.
        bool mayCreateChildren() const { return withinLimit_; }

    private:
        ClipConstruction& construction_;
        bool withinLimit_;
    };

    // Counts one more display object for the clip being built; false (and nothing counted) once the
    // budget is spent.
    bool takeObject();

private:
    int nestingLimit_;
    std::size_t objectBudget_;
    int depth_ = 0;
    std::size_t objectsCreated_ = 0;
    bool nestingWarned_ = false;
    bool budgetWarned_ = false;
};

}  // namespace anim

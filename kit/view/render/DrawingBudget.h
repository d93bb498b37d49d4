#pragma once

#include <cstdint>
#include <unordered_set>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/Renderer.h"

namespace view::render {

// What the drawings of one frame may cost. Work is estimated from what is drawn, the same whatever
// part of the frame is drawn, the way the rasterizer spends it: a vector drawing costs its commands, the
// frame rows its edges cross (each edge its own rows under the object's matrix, from the drawing's
// spans, and none more than the rows the drawing shows), and a sixteenth of the frame pixels it covers;
// a text field, whose glyphs are not known here, its characters times one more than the rows its box
// shows; a mask's shape counts once a frame, however many objects it clips.
// A frame may spend this much for each of its pixels, and never less than `leastWork`: the shipped
// movie's heaviest frame spends a small part of that at its design size and at 1920 x 1440.
struct DrawingLimits {
    std::int64_t workPerPixel = 32;
    std::int64_t leastWork = std::int64_t{1} << 24;
};

// Which objects a frame draws. Counted in display order over the whole tree before any part of the
// frame is drawn, so that every part stops at the same object: the objects up to where the work passes
// the budget are drawn, those after it are left out, with all they hold.
class DrawingBudget {
public:
    explicit DrawingBudget(const DrawingLimits& limits = {}) : limits_(limits) {}

    // Counts the frame of `root`; false when its work passes the budget.
    bool plan(const display::DisplayObject& root, const FrameSetup& setup);
    // The work of the frame last planned, drawn or not, and what it may spend.
    std::int64_t work() const { return work_; }
    std::int64_t budget() const { return budget_; }
    bool fits() const { return work_ <= budget_; }
    // Whether the object (and so far what it holds) is drawn in the frame planned.
    bool draws(const display::DisplayObject& object) const { return fits() || drawn_.contains(&object); }

    // The work of the frame of `root`, as plan() counts it.
    static std::int64_t workOf(const display::DisplayObject& root, const FrameSetup& setup);

private:
    DrawingLimits limits_;
    std::int64_t budget_ = 0;
    std::int64_t work_ = 0;
    std::unordered_set<const display::DisplayObject*> drawn_;
};

}  // namespace view::render

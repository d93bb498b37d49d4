#pragma once

#include <vector>

#include "kit/view/render/Renderer.h"

namespace view::render {

// The concatenated matrix and colour transform of the display object being drawn. A Scope enters one
// object and leaves it when it ends.
class TransformStack {
public:
    explicit TransformStack(const RenderState& root) : states_{root} {}

    const RenderState& top() const { return states_.back(); }

    class Scope {
    public:
        Scope(TransformStack& stack, const geom::Matrix& matrix, const geom::ColorTransform& colorTransform)
            : stack_(stack) {
            const RenderState& outer = stack_.top();
            stack_.states_.push_back(
                {matrix.concatenated(outer.matrix), outer.colorTransform.concatenated(colorTransform)});
        }
        ~Scope() { stack_.states_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TransformStack& stack_;
    };

    // Inside an offscreen layer: the same place, and colours drawn as they are, since the layer's
    // colour transform applies to its pixels as a whole.
    class LayerScope {
    public:
        explicit LayerScope(TransformStack& stack) : stack_(stack) {
            stack_.states_.push_back({stack_.top().matrix, {}});
        }
        ~LayerScope() { stack_.states_.pop_back(); }
        LayerScope(const LayerScope&) = delete;
        LayerScope& operator=(const LayerScope&) = delete;

    private:
        TransformStack& stack_;
    };

private:
    std::vector<RenderState> states_;
};

}  // namespace view::render

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "animation/FilterType.h"
#include "kit/core/Conversions.h"
#include "kit/core/Value.h"
#include "kit/view/display/BlendMode.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"

namespace anim {

// What a frame object does to the child it names.
enum class FrameObjectAction : std::int32_t {
    // The child enters the display list and takes the frame object's properties.
    PLACE = 0,
    // The child takes the frame object's properties.
    UPDATE = 1,
    // The child leaves the display list.
    REMOVE = 2,
};

// One display-list change of a frame: plain data, shared by every clip made from its symbol.
// Properties left null (or, for the loose booleans, holding null) are not applied.
class AnimFrameObject {
public:
    std::optional<view::display::BlendMode> blendMode;
    // A loose boolean.
    core::Value cacheAsBitmap;
    // Above 0: the child masks the children whose depth lies above its own and at most this one.
    std::int32_t clipDepth = 0;
    std::optional<view::geom::ColorTransform> colorTransform;
    // Stacking key; children are ordered by ascending depth, the lowest at the back.
    std::int32_t depth = 0;
    // Null clears the child's filters. Each application makes new kit filters from these.
    std::optional<std::vector<FilterType>> filters;
    // The identity of one child across the frames of one timeline.
    std::int32_t id = 0;
    std::optional<view::geom::Matrix> matrix;
    core::OptionalString name;
    // The id of the library symbol that makes the child.
    std::int32_t symbol = 0;
    // A FrameObjectAction code; other codes do nothing.
    std::int32_t type = 0;
    // A loose boolean.
    core::Value visible;

    bool is(FrameObjectAction action) const { return type == static_cast<std::int32_t>(action); }
};

}  // namespace anim

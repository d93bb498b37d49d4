#pragma once

#include <optional>
#include <vector>

#include "animation/AnimFrameObject.h"
#include "kit/core/Conversions.h"
#include "kit/view/display/FrameScript.h"

namespace anim {

// One frame of a sprite symbol: plain data, shared by every clip made from the symbol.
class AnimFrame {
public:
    // The frame's labels; a label may be null.
    std::optional<std::vector<core::OptionalString>> labels;
    // The display-list changes at this frame, in record order; null when there are none.
    std::optional<std::vector<AnimFrameObject>> objects;
    // Run as the frame's script by every clip of the symbol; library data never sets it.
    view::display::FrameScript::Function script;
    // The script's source text from the library data; nothing runs it.
    core::OptionalString scriptSource;
};

}  // namespace anim

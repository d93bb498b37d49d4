#pragma once

#include <span>

#include "kit/core/graphics/Rectangle.h"
#include "kit/core/ui/SdlHandles.h"
#include "kit/core/ui/WindowSurfaceCopy.h"

namespace core::ui {

// The last frame a window was given, kept whole as it came (32-bit 0xAARRGGBB), so the window can show
// it again on a pixel buffer SDL has made afresh, where whoever draws the frames has nothing new to
// give.
class KeptFrame {
public:
    bool empty() const { return !surface_; }
    bool hasSize(int width, int height) const;

    // Takes the frame's `changed` areas into the kept one, or the whole frame when none are named or
    // the frame has another size. Raises "Cannot draw into the window: " + SDL's reason when no memory
    // for a frame of the new size can be had.
    void take(const FramePixels& frame, std::span<const graphics::Rectangle> changed);

    // The kept pixels; valid until the next take.
    FramePixels pixels() const;

private:
    SdlSurfaceHandle surface_;
};

}  // namespace core::ui

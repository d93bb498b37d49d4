#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// Cairo's rasterizer can go wrong in the first row it covers: an outline with a corner a fraction of a
// pixel below that row's top (8/256 of one, say) may fill the row's pixels beside the corner fully.
// Drawn whole, an outline starts where it starts; drawn in parts, every part cut below its top would
// start there. So a part of a frame is drawn from the row above it on (its apron), whose pixels are
// thrown away: the rows of the part are then drawn as in the whole frame. Row 0 needs no apron, as the
// whole frame starts there too.

// The part grown by its apron, within the frame.
PixelRectangle withApron(const PixelRectangle& part);

// Where the pixels of a frame lie.
struct FramePixels {
    unsigned char* data;
    int stride;
};

// Keeps the frame's pixels of a part's apron while the part is drawn over them, and puts them back
// when it goes; for a part drawn on the frame itself, with no other part drawn at the same time.
class KeptApron {
public:
    KeptApron(FramePixels frame, const PixelRectangle& part);
    ~KeptApron();
    KeptApron(const KeptApron&) = delete;
    KeptApron& operator=(const KeptApron&) = delete;

private:
    FramePixels frame_;
    PixelRectangle apron_;
    std::vector<unsigned char> pixels_;
};

// Whether the apron of parts[index] lies in another of the parts, which another thread may be drawing.
bool apronInAnotherPart(std::span<const PixelRectangle> parts, std::size_t index);

// Copies the pixels of a part (of two frames of one size and stride) from one to the other.
void copyPart(FramePixels from, FramePixels to, const PixelRectangle& part);

}  // namespace view::render

#pragma once

#include <cairo.h>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/SkippedFills.h"

namespace view::render {

// Tells whether cairo can paint a pattern as a context's source. A source cairo cannot set up (a
// gradient or image under a matrix beyond the fixed-point range its image backend computes in) puts the
// surface it is drawn on into an error state for good, which would lose the whole frame. A source whose
// mapping from device pixels stays well inside that range is taken at once; any other is first painted
// on a one-pixel probe with the same matrix and device offset. One probe per renderer, made when first
// needed and made again only after a failure left it in an error state.
class SourceProbe {
public:
    // False for a source that would fail, reported once per reason to `skippedFills` (when given).
    bool canPaint(cairo_t* context, cairo_pattern_t* pattern, SkippedFills* skippedFills);

private:
    bool paintsOnProbe(cairo_t* context, cairo_pattern_t* pattern, SkippedFills* skippedFills);

    SurfaceHandle surface_;
    ContextHandle context_;
};

}  // namespace view::render

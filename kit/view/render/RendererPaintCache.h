#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

#include "kit/view/display/BitmapPixels.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/ImagePool.h"
#include "kit/view/render/LeastRecentlyUsed.h"
#include "kit/view/render/SharedPaintCache.h"
#include "kit/view/render/SourceProbe.h"

namespace view::render {

// What one renderer keeps between frames: cairo surfaces over bitmap pixels (made without copying
// them), gradient patterns, the source probe, memory for its images, and a share of the plain-pixel
// cache that several renderers (the bands of one frame) may use together. Cairo objects are not shared between threads,
// so this part belongs to one renderer and is not synchronised.
class RendererPaintCache {
public:
    explicit RendererPaintCache(std::shared_ptr<SharedPaintCache> shared = std::make_shared<SharedPaintCache>());

    SharedPaintCache& shared() { return *shared_; }
    const std::shared_ptr<SharedPaintCache>& sharedPointer() const { return shared_; }
    SourceProbe& probe() { return probe_; }
    // Memory for the images drawn into and dropped within a frame.
    ImagePool& images() { return images_; }

    // An image surface over the pixels, owned by this cache; valid while the pixels live. Null when
    // cairo cannot wrap them.
    cairo_surface_t* surfaceFor(const std::shared_ptr<const display::BitmapPixels>& pixels);
    // The gradient's pattern with its stops passed through the transform (see createGradientPattern),
    // owned by this cache; null when the gradient has no pattern.
    cairo_pattern_t* gradientPattern(const display::Gradient& gradient, const geom::ColorTransform& transform);

    // Called when a frame is done: forgets what went unused for a while and surfaces of pixels gone.
    // The shared part is swept by whoever ends frames for all renderers sharing it.
    void endFrame();

    std::size_t surfaceCount() const { return surfaces_.size(); }
    std::size_t patternCount() const { return patterns_.size(); }

private:
    struct PixelSurface {
        std::weak_ptr<const display::BitmapPixels> pixels;
        std::uint64_t version;
        SurfaceHandle surface;
    };
    struct PatternKey {
        display::Gradient gradient;
        geom::ColorTransform transform;
        friend bool operator==(const PatternKey&, const PatternKey&) = default;
    };
    struct PatternKeyHash {
        std::size_t operator()(const PatternKey& key) const;
    };

    std::shared_ptr<SharedPaintCache> shared_;
    ImagePool images_;
    LeastRecentlyUsed<const display::BitmapPixels*, PixelSurface> surfaces_;
    LeastRecentlyUsed<PatternKey, PatternHandle, PatternKeyHash> patterns_;
    SourceProbe probe_;
};

}  // namespace view::render

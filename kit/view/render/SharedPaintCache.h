#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

#include "kit/view/display/BitmapPixels.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/render/GradientTable.h"
#include "kit/view/render/LeastRecentlyUsed.h"

namespace view::render {

// The plain-pixel results that cost most to make and are worth sharing between frames and between
// renderers: bitmap pixels passed through a colour transform, and the sampled colour tables of
// gradients. Safe for use by several render threads at once (one mutex; work is done outside it, so
// two threads may make the same entry once). Bounded by bytes, least recently used first; sweep()
// also forgets entries unused for a while and tinted copies of pixels that are gone.
class SharedPaintCache {
public:
    explicit SharedPaintCache(std::size_t tintedBytes = 64u << 20, std::size_t gradientBytes = 16u << 20);

    // The pixels passed through the colour transform, made once per pixels, version and transform.
    std::shared_ptr<const display::BitmapPixels> tinted(const std::shared_ptr<const display::BitmapPixels>& pixels,
                                                        const geom::ColorTransform& transform);
    // The colour table of the gradient's stops and blending under the transform; the gradient must
    // have stops.
    std::shared_ptr<const GradientTable> gradientTable(const display::Gradient& gradient,
                                                       const geom::ColorTransform& transform);

    // Called once per rendered frame (by each renderer that uses the cache).
    void sweep();

    std::size_t tintedBytes() const;
    std::size_t gradientTableCount() const;

private:
    struct TintKey {
        const display::BitmapPixels* pixels;
        geom::ColorTransform transform;
        friend bool operator==(const TintKey&, const TintKey&) = default;
    };
    struct TintKeyHash {
        std::size_t operator()(const TintKey& key) const;
    };
    struct Tint {
        // Held weakly, so the source's memory goes when its bitmaps do; while this is kept the address
        // cannot be taken by other pixels, so the key stays unambiguous.
        std::weak_ptr<const display::BitmapPixels> source;
        std::uint64_t version;
        std::shared_ptr<const display::BitmapPixels> result;
    };
    struct TableKey {
        display::InterpolationMethod interpolation;
        std::vector<display::GradientStop> stops;
        geom::ColorTransform transform;
        friend bool operator==(const TableKey&, const TableKey&) = default;
    };
    struct TableKeyHash {
        std::size_t operator()(const TableKey& key) const;
    };

    mutable std::mutex mutex_;
    LeastRecentlyUsed<TintKey, Tint, TintKeyHash> tints_;
    LeastRecentlyUsed<TableKey, std::shared_ptr<const GradientTable>, TableKeyHash> tables_;
};

}  // namespace view::render

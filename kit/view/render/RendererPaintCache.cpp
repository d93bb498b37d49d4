#include "kit/view/render/RendererPaintCache.h"

#include "kit/view/render/CacheKeys.h"
#include "kit/view/render/FillPatterns.h"

namespace view::render {

namespace {

// Entries, not bytes: a surface over pixels or a gradient pattern is small.
constexpr std::size_t SURFACE_ENTRIES = 4096;
constexpr std::size_t PATTERN_ENTRIES = 512;
// Frames an entry may go unused before it is forgotten.
constexpr unsigned KEPT_FRAMES = 60;

SurfaceHandle wrap(const display::BitmapPixels& pixels) {
    // Only ever read: cairo takes the pixels as a source.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data()));
    SurfaceHandle surface{cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, pixels.width(),
                                                              pixels.height(), pixels.stride())};
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

}  // namespace

std::size_t RendererPaintCache::PatternKeyHash::operator()(const PatternKey& key) const {
    HashBuilder hash;
    addGradient(hash, key.gradient);
    return addColorTransform(hash, key.transform).value();
}

RendererPaintCache::RendererPaintCache(std::shared_ptr<SharedPaintCache> shared)
    : shared_(std::move(shared)), surfaces_(SURFACE_ENTRIES), patterns_(PATTERN_ENTRIES) {}

cairo_surface_t* RendererPaintCache::surfaceFor(const std::shared_ptr<const display::BitmapPixels>& pixels) {
    if (PixelSurface* kept = surfaces_.find(pixels.get())) {
        // The weak pointer holds the address, so an entry that is not expired is of these pixels.
        if (!kept->pixels.expired() && kept->version == pixels->version()) return kept->surface.get();
    }
    SurfaceHandle surface = wrap(*pixels);
    if (!surface) return nullptr;
    PixelSurface* kept = surfaces_.insert(pixels.get(), {pixels, pixels->version(), std::move(surface)}, 1);
    return kept ? kept->surface.get() : nullptr;
}

cairo_pattern_t* RendererPaintCache::gradientPattern(const display::Gradient& gradient,
                                                     const geom::ColorTransform& transform) {
    PatternKey key{gradient, transform};
    if (PatternHandle* kept = patterns_.find(key)) return kept->get();
    PatternHandle pattern = createGradientPattern(gradient, transform);
    if (!pattern) return nullptr;
    PatternHandle* kept = patterns_.insert(std::move(key), std::move(pattern), 1);
    return kept ? kept->get() : nullptr;
}

void RendererPaintCache::endFrame() {
    surfaces_.sweep(KEPT_FRAMES, [](const PixelSurface& surface) { return surface.pixels.expired(); });
    patterns_.sweep(KEPT_FRAMES, [](const PatternHandle&) { return false; });
    images_.endFrame();
}

}  // namespace view::render

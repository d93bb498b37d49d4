#include "kit/view/render/FilterPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/ColorMatrixPixels.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

// The same pixels without the image's device offset, so that filters work in pixel coordinates.
SurfaceHandle pixelView(const PixelPlane& plane) {
    return SurfaceHandle{
        cairo_image_surface_create_for_data(plane.data, CAIRO_FORMAT_ARGB32, plane.width, plane.height, plane.stride)};
}

// An image surface over scratch memory, grown to the size asked for; what it holds is left as it was.
template <typename Word>
SurfaceHandle scratchSurface(std::vector<Word>& memory, cairo_format_t format, int width, int height) {
    const int stride = cairo_format_stride_for_width(format, width);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const std::size_t words = (bytes + sizeof(Word) - 1) / sizeof(Word);
    if (memory.size() < words) memory.resize(words);
    return SurfaceHandle{cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(memory.data()), format,
                                                             width, height, stride)};
}

// The plane's alpha as an A8 image over the workspace's coverage memory.
SurfaceHandle alphaOf(const PixelPlane& plane, FilterWorkspace& workspace) {
    SurfaceHandle alpha = scratchSurface(workspace.coverage, CAIRO_FORMAT_A8, plane.width, plane.height);
    const PixelPlane target = pixelPlane(alpha.get());
    if (target.isEmpty()) return alpha;
    for (int y = 0; y < plane.height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(plane.row(y));
        std::uint8_t* row = target.row(y);
        for (int x = 0; x < plane.width; ++x) row[x] = static_cast<std::uint8_t>(source[x] >> 24);
    }
    return alpha;
}

// A shadow's coverage from the blurred alpha: scaled by the strength and clamped; an inner shadow is
// cast by what lies outside the object, so it starts from the blurred alpha's complement.
void strengthen(const PixelPlane& plane, const ShadowSetup& setup) {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const double cast = setup.inner ? 255 - value : value;
        table[value] = static_cast<std::uint8_t>(std::lround(std::min(255.0, cast * setup.strength)));
    }
    for (int y = 0; y < plane.height; ++y) {
        std::uint8_t* row = plane.row(y);
        for (int x = 0; x < plane.width; ++x) row[x] = table[row[x]];
    }
}

void paint(cairo_t* context, cairo_surface_t* source, cairo_operator_t operation) {
    cairo_set_source_surface(context, source, 0, 0);
    cairo_set_operator(context, operation);
    cairo_paint(context);
}

// Object and shadow composed into an image of the object's size over the workspace's memory.
SurfaceHandle composeShadow(cairo_surface_t* object, cairo_surface_t* coverage, const ShadowSetup& setup,
                            FilterWorkspace& workspace) {
    SurfaceHandle result =
        scratchSurface(workspace.composed, CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(object),
                       cairo_image_surface_get_height(object));
    ContextHandle context{cairo_create(result.get())};
    cairo_set_operator(context.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(context.get());
    cairo_set_operator(context.get(), CAIRO_OPERATOR_OVER);
    PatternHandle shadow{cairo_pattern_create_for_surface(coverage)};
    cairo_matrix_t offset;
    cairo_matrix_init_translate(&offset, -setup.offsetX, -setup.offsetY);
    cairo_pattern_set_matrix(shadow.get(), &offset);
    // Beyond the image an inner shadow's coverage is that of its edge: full, as nothing is there.
    cairo_pattern_set_extend(shadow.get(), setup.inner ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    const ColorValue color = colorFromRgb(setup.color, setup.alpha);

    if (setup.inner) {
        // Over the object and only where it is; knocked out or hidden, the object's colour goes.
        paint(context.get(), object, CAIRO_OPERATOR_SOURCE);
        setSourceColor(context.get(), color);
        cairo_set_operator(context.get(), setup.knockout || setup.hideObject ? CAIRO_OPERATOR_IN : CAIRO_OPERATOR_ATOP);
        cairo_mask(context.get(), shadow.get());
        return result;
    }
    setSourceColor(context.get(), color);
    cairo_mask(context.get(), shadow.get());
    if (setup.knockout)
        paint(context.get(), object, CAIRO_OPERATOR_DEST_OUT);
    else if (!setup.hideObject)
        paint(context.get(), object, CAIRO_OPERATOR_OVER);
    return result;
}

void applyShadow(const PixelPlane& plane, const ShadowSetup& setup, FilterWorkspace& workspace) {
    SurfaceHandle coverage = alphaOf(plane, workspace);
    const PixelPlane coveragePlane = pixelPlane(coverage.get());
    blurPixels(coveragePlane, setup.horizontal, setup.vertical, workspace.blur);
    strengthen(coveragePlane, setup);
    cairo_surface_mark_dirty(coverage.get());

    SurfaceHandle object = pixelView(plane);
    SurfaceHandle result = composeShadow(object.get(), coverage.get(), setup, workspace);
    ContextHandle context{cairo_create(object.get())};
    paint(context.get(), result.get(), CAIRO_OPERATOR_SOURCE);
    cairo_surface_flush(object.get());
}

void applyFilter(const PixelPlane& plane, const filters::BitmapFilter& filter, const FilterSpace& space,
                 FilterWorkspace& workspace) {
    if (const auto* blur = std::get_if<filters::BlurFilter>(&filter)) {
        blurPixels(plane, horizontalBlur(*blur, space), verticalBlur(*blur, space), workspace.blur);
    } else if (const auto* colorMatrix = std::get_if<filters::ColorMatrixFilter>(&filter)) {
        applyColorMatrix(plane, colorMatrix->matrix());
    } else if (const auto* shadow = std::get_if<filters::DropShadowFilter>(&filter)) {
        applyShadow(plane, shadowSetup(*shadow, space), workspace);
    } else {
        applyShadow(plane, shadowSetup(std::get<filters::GlowFilter>(filter), space), workspace);
    }
}

}  // namespace

void applyFilters(cairo_surface_t* imageSurface, std::span<const filters::BitmapFilter> filters,
                  const FilterSpace& space, FilterWorkspace& workspace) {
    applyFilters(imageSurface, filters, space, workspace,
                 {0, 0, cairo_image_surface_get_width(imageSurface), cairo_image_surface_get_height(imageSurface)});
}

void applyFilters(cairo_surface_t* imageSurface, std::span<const filters::BitmapFilter> filters,
                  const FilterSpace& space, FilterWorkspace& workspace, const PixelRectangle& part) {
    const PixelPlane image = pixelPlane(imageSurface);
    if (image.isEmpty() || image.channels != 4) return;
    const PixelRectangle cut = intersection(part, {0, 0, image.width, image.height});
    if (isEmpty(cut)) return;
    const PixelPlane plane{image.row(cut.y) + std::ptrdiff_t{cut.x} * 4, cut.width, cut.height, image.stride, 4};
    for (const filters::BitmapFilter& filter : filters) applyFilter(plane, filter, space, workspace);
    cairo_surface_mark_dirty(imageSurface);
}

}  // namespace view::render

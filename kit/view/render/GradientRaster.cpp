#include "kit/view/render/GradientRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

double spread(double position, display::SpreadMethod method) {
    switch (method) {
        case display::SpreadMethod::Repeat:
            return position - std::floor(position);
        case display::SpreadMethod::Reflect: {
            const double cycle = position - 2 * std::floor(position / 2);
            return cycle > 1 ? 2 - cycle : cycle;
        }
        case display::SpreadMethod::Pad:
            break;
    }
    return std::clamp(position, 0.0, 1.0);
}

// Where a point of the unit gradient square lies along the gradient: 0 at the start (the left edge, or
// the focal point), 1 at the end (the right edge, or the circle).
class GradientGeometry {
public:
    explicit GradientGeometry(const display::Gradient& gradient)
        : radial_(gradient.type == display::GradientType::Radial),
          // Kept just inside the circle, as the pattern path keeps it: on the rim the cone degenerates.
          focalX_(std::clamp(gradient.focalPointRatio, -1.0, 1.0) * GRADIENT_HALF_SIZE * 0.999),
          focalSpan_(GRADIENT_HALF_SIZE * GRADIENT_HALF_SIZE - focalX_ * focalX_) {}

    double positionAt(geom::Point point) const {
        if (!radial_) return (point.x + GRADIENT_HALF_SIZE) / (2 * GRADIENT_HALF_SIZE);
        // The largest t for which the point lies on the circle of radius t * R about (1 - t) * focus.
        const double dx = point.x - focalX_;
        const double dy = point.y;
        const double along = dx * focalX_;
        return (along + std::sqrt(along * along + focalSpan_ * (dx * dx + dy * dy))) / focalSpan_;
    }

private:
    bool radial_;
    double focalX_;
    double focalSpan_;
};

}  // namespace

bool gradientNeedsPixels(const display::Gradient& gradient, const geom::ColorTransform& transform) {
    if (gradient.interpolationMethod == display::InterpolationMethod::LinearRgb) return true;
    const auto inRange = [](double value, double top) { return value >= 0 && value <= top; };
    return std::ranges::any_of(gradient.stops, [&](const display::GradientStop& stop) {
        const ColorValue color = colorFromRgb(stop.color, stop.alpha);
        return !inRange(color.red * transform.redMultiplier + transform.redOffset, 255) ||
               !inRange(color.green * transform.greenMultiplier + transform.greenOffset, 255) ||
               !inRange(color.blue * transform.blueMultiplier + transform.blueOffset, 255) ||
               !inRange(color.alpha * 255 * transform.alphaMultiplier + transform.alphaOffset, 255);
    });
}

SurfaceHandle rasterizeGradient(const display::Gradient& gradient, const GradientTable& table,
                                const geom::Matrix& gradientToDevice, const PixelArea& area) {
    if (gradient.stops.empty() || area.width <= 0 || area.height <= 0 || !isInvertible(gradientToDevice))
        return nullptr;
    SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height)};
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const GradientGeometry geometry(gradient);
    const geom::Matrix deviceToGradient = gradientToDevice.inverted();
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int row = 0; row < area.height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * row);
        // Pixel centres step through the gradient square by the matrix's first column.
        geom::Point point = deviceToGradient.transformPoint({area.x + 0.5, area.y + row + 0.5});
        for (int column = 0; column < area.width; ++column) {
            pixels[column] = table.pixelAt(spread(geometry.positionAt(point), gradient.spreadMethod));
            point.x += deviceToGradient.a;
            point.y += deviceToGradient.b;
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

}  // namespace view::render

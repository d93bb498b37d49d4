#include "kit/view/render/CoverageReplace.h"

#include "kit/view/render/PlacedPixels.h"

namespace view::render {

namespace {

constexpr std::uint32_t RED_BLUE = 0x00FF00FFu;

// Each channel of `pixel` times `factor` / 255, rounded as pixman's MUL_UN8: two channels per step.
std::uint32_t scaled(std::uint32_t pixel, std::uint32_t factor) {
    std::uint32_t redBlue = (pixel & RED_BLUE) * factor + 0x00800080u;
    redBlue = ((redBlue + ((redBlue >> 8) & RED_BLUE)) >> 8) & RED_BLUE;
    std::uint32_t alphaGreen = ((pixel >> 8) & RED_BLUE) * factor + 0x00800080u;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & RED_BLUE)) & ~RED_BLUE;
    return redBlue | alphaGreen;
}

// Two channels (in the low bytes of each half) added, each held at 255.
std::uint32_t addedHeld(std::uint32_t first, std::uint32_t second) {
    std::uint32_t sum = first + second;
    sum |= 0x01000100u - ((sum >> 8) & RED_BLUE);
    return sum & RED_BLUE;
}

std::uint32_t sumHeld(std::uint32_t first, std::uint32_t second) {
    return addedHeld(first & RED_BLUE, second & RED_BLUE) |
           (addedHeld((first >> 8) & RED_BLUE, (second >> 8) & RED_BLUE) << 8);
}

}  // namespace

void replaceRowThroughCoverage(std::uint32_t* target, const std::uint32_t* content, const std::uint8_t* coverage,
                               int count) {
    // cairo punches the coverage out of the target (OUT_REVERSE), then adds the content through it.
    for (int index = 0; index < count; ++index) {
        const std::uint32_t covered = coverage[index];
        target[index] = sumHeld(scaled(target[index], 255 - covered), scaled(content[index], covered));
    }
}

bool replaceThroughCoverage(cairo_surface_t* target, cairo_surface_t* content, cairo_surface_t* coverage,
                            const PixelRectangle& region) {
    if (isEmpty(region)) return true;
    const PlacedPixels below = placedPixels(target);
    const PlacedPixels above = placedPixels(content);
    const PlacedPixels mask = placedPixels(coverage);
    if (below.plane.channels != 4 || above.plane.channels != 4 || mask.plane.channels != 1) return false;
    if (!below.holds(region) || !above.holds(region) || !mask.holds(region)) return false;
    for (int y = region.y; y < region.y + region.height; ++y) {
        // Rows of ARGB32 images are whole pixels apart, and cairo aligns them for 32-bit access.
        replaceRowThroughCoverage(reinterpret_cast<std::uint32_t*>(below.at(region.x, y)),
                                  reinterpret_cast<const std::uint32_t*>(above.at(region.x, y)), mask.at(region.x, y),
                                  region.width);
    }
    cairo_surface_mark_dirty_rectangle(target, region.x, region.y, region.width, region.height);
    return true;
}

}  // namespace view::render

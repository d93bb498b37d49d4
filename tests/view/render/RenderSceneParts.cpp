/*
 * Small builders shared by the render scenes: a placed shape drawn by a callback, frame setups,
 * and two test bitmaps.
 */
#include "tests/view/render/RenderSceneParts.h"

namespace view::render::testing {

using display::Graphics;

// `draw` runs before the shape is returned, so callers may capture locals by reference.
std::shared_ptr<display::Shape> shapeAt(double x, double y, const std::function<void(Graphics&)>& draw) {
    auto shape = display::Shape::create();
    shape->setX(x);
    shape->setY(y);
    draw(*shape->graphics());
    return shape;
}

// An opaque white background and a default matrix.
RenderScene sceneOf(int width, int height, std::shared_ptr<display::DisplayObject> root) {
    return {std::move(root), FrameSetup{width, height, 0xFFFFFFFF, {}}, {}};
}

FrameSetup changingSceneSetup(double scale) {
    return {CHANGING_SCENE_WIDTH, CHANGING_SCENE_HEIGHT, 0xFFF0F0E8, geom::Matrix{scale, 0, 0, scale, 0, 0}};
}

// The quarters are inset by one pixel from the outer edge and meet with no gap. For size 16, red
// covers 1..8 and green 8..15, so only pixels 0 and 15 stay dark. The bottom-right quarter has
// alpha 0x80.
std::shared_ptr<display::BitmapData> quarters(int size) {
    auto bitmapData = display::BitmapData::create(size, size, display::Transparency::Transparent, 0xFF202020);
    const double half = size / 2.0;
    bitmapData->fillRect({1, 1, half - 1, half - 1}, 0xFFE03030);
    bitmapData->fillRect({half, 1, half - 1, half - 1}, 0xFF30B030);
    bitmapData->fillRect({1, half, half - 1, half - 1}, 0xFF3050E0);
    bitmapData->fillRect({half, half, half - 1, half - 1}, 0x80F0C000);
    return bitmapData;
}

std::shared_ptr<display::BitmapData> picture(int width, int height) {
    auto bitmapData = display::BitmapData::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red ramps from 0 at x 0 to 255 at x width - 1, and blue likewise down the rows.
            // Width and height must both be at least 2.
            const auto red = static_cast<std::uint32_t>(255 * x / (width - 1));
            const auto blue = static_cast<std::uint32_t>(255 * y / (height - 1));
            const std::uint32_t green = ((x + y) / 8) % 2 ? 200 : 40;
            bitmapData->setPixel32(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return bitmapData;
}

}  // namespace view::render::testing

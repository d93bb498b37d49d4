// A frame of many tinted, scaled and turned bitmaps: each distinct tint of a bitmap's pixels is made once
// and kept while the pixels stay the same, rather than colour-transformed again every frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/FrameBench.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Sprite.h"

namespace {

using namespace view;

constexpr int SIDE = 256;
constexpr int INSTANCES = 100;

const std::array<geom::ColorTransform, 4> TINTS{{
    {0.5, 1, 1, 1, 60, 0, 0, 0},
    {1, 0.3, 0.3, 1, 0, 40, 40, 0},
    {0.2, 0.2, 0.2, 0.8, 200, 120, 20, 0},
    {1, 1, 1, 0.9, -40, 0, 80, 0},
}};

std::shared_ptr<display::BitmapData> picture() {
    auto bitmapData = display::BitmapData::create(SIDE, SIDE, display::Transparency::Transparent, 0);
    for (int y = 0; y < SIDE; y += 8) {
        bitmapData->fillRect({0, double(y), double(SIDE), 4}, 0xC0000000u | std::uint32_t(y) * 0x010203u);
    }
    return bitmapData;
}

// Instances either show one bitmap data each (made alike) or copies sharing the first one's pixels, as
// the bitmaps of one library symbol do.
enum class Pixels { OnePerInstance, Shared };

void TintedBitmapScene(benchmark::State& state, Pixels pixels) {
    auto root = display::Sprite::create();
    const auto shared = picture();
    for (int index = 0; index < INSTANCES; ++index) {
        auto bitmap = display::Bitmap::create(pixels == Pixels::Shared ? shared->clone() : picture(),
                                              display::PixelSnapping::Auto, display::Smoothing::On);
        bitmap->setScaleX(0.75);
        bitmap->setScaleY(0.75);
        bitmap->setRotation(index * 7);
        bitmap->setX(60 + (index % 10) * 70);
        bitmap->setY(40 + (index / 10) * 55);
        bitmap->setColorTransform(TINTS[std::size_t(index) % TINTS.size()]);
        root->addChild(bitmap);
    }
    bench::renderFrames(state, *root);
}
BENCHMARK_CAPTURE(TintedBitmapScene, OnePerInstance, Pixels::OnePerInstance)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TintedBitmapScene, Shared, Pixels::Shared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

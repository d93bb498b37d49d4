// The cost of a frame-sized gradient fill through cairo's patterns against the per-pixel path that
// linear-light blending and clamping colour transforms take, and of a bitmap under a tint.
#include <benchmark/benchmark.h>

#include "bench/FrameBench.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"

namespace {

using namespace view;
using bench::FRAME_HEIGHT;
using bench::FRAME_WIDTH;

const geom::ColorTransform UNCHANGED;
const geom::ColorTransform CLAMPING{1.5, 1.5, 1.5, 1, 0, 0, 0, 0};

void GradientFill(benchmark::State& state, display::GradientType type, display::InterpolationMethod interpolationMethod,
                  const geom::ColorTransform& colorTransform) {
    auto shape = display::Shape::create();
    shape->graphics()->beginGradientFill(type, {0x102040, 0xF0C020, 0x20A060}, {1, 0.6, 1}, {0, 128, 255},
                                         geom::Matrix::gradientBox(FRAME_WIDTH, FRAME_HEIGHT, 0.3),
                                         display::SpreadMethod::Pad, interpolationMethod, 0.4);
    shape->graphics()->drawRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    shape->setColorTransform(colorTransform);
    auto root = display::Sprite::create();
    root->addChild(shape);
    bench::renderFrames(state, *root);
}
BENCHMARK_CAPTURE(GradientFill, LinearThroughPattern, display::GradientType::Linear, display::InterpolationMethod::Rgb,
                  UNCHANGED)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GradientFill, LinearPerPixelClamped, display::GradientType::Linear, display::InterpolationMethod::Rgb,
                  CLAMPING)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GradientFill, LinearPerPixelLinearLight, display::GradientType::Linear,
                  display::InterpolationMethod::LinearRgb, UNCHANGED)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GradientFill, RadialThroughPattern, display::GradientType::Radial, display::InterpolationMethod::Rgb,
                  UNCHANGED)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GradientFill, RadialPerPixelClamped, display::GradientType::Radial, display::InterpolationMethod::Rgb,
                  CLAMPING)
    ->Unit(benchmark::kMicrosecond);

void TintedBitmap(benchmark::State& state) {
    auto bitmapData =
        display::BitmapData::create(FRAME_WIDTH, FRAME_HEIGHT, display::Transparency::Transparent, 0xFF406080);
    auto bitmap = display::Bitmap::create(bitmapData);
    bitmap->setColorTransform({0.5, 1, 1, 1, 60, 0, 0, 0});
    auto root = display::Sprite::create();
    root->addChild(bitmap);
    bench::renderFrames(state, *root);
}
BENCHMARK(TintedBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

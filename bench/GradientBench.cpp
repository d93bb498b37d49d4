// The cost of a frame-sized gradient fill through cairo's patterns against the per-pixel path that
// linear-light blending and clamping colour transforms take, and of a bitmap under a tint.
#include <benchmark/benchmark.h>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"

namespace {

using namespace view;

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;

void renderFrames(benchmark::State& state, const display::DisplayObject& root) {
    render::CairoRenderer renderer;
    render::DisplayListWalker walker(renderer);
    const render::FrameSetup setup{FRAME_WIDTH, FRAME_HEIGHT, 0xFFFFFFFF, {}};
    for (auto _ : state) {
        walker.renderFrame(root, setup);
        benchmark::DoNotOptimize(renderer.surface());
    }
    state.SetItemsProcessed(state.iterations() * FRAME_WIDTH * FRAME_HEIGHT);
}

std::shared_ptr<display::Sprite> frameGradient(display::GradientType type,
                                               display::InterpolationMethod interpolationMethod,
                                               const geom::ColorTransform& colorTransform) {
    auto shape = display::Shape::create();
    shape->graphics()->beginGradientFill(type, {0x102040, 0xF0C020, 0x20A060}, {1, 0.6, 1}, {0, 128, 255},
                                         geom::Matrix::gradientBox(FRAME_WIDTH, FRAME_HEIGHT, 0.3),
                                         display::SpreadMethod::Pad, interpolationMethod, 0.4);
    shape->graphics()->drawRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    shape->setColorTransform(colorTransform);
    auto root = display::Sprite::create();
    root->addChild(shape);
    return root;
}

const geom::ColorTransform CLAMPING{1.5, 1.5, 1.5, 1, 0, 0, 0, 0};

void LinearGradientThroughPattern(benchmark::State& state) {
    renderFrames(state, *frameGradient(display::GradientType::Linear, display::InterpolationMethod::Rgb, {}));
}
BENCHMARK(LinearGradientThroughPattern)->Unit(benchmark::kMicrosecond);

void LinearGradientPerPixelClamped(benchmark::State& state) {
    renderFrames(state, *frameGradient(display::GradientType::Linear, display::InterpolationMethod::Rgb, CLAMPING));
}
BENCHMARK(LinearGradientPerPixelClamped)->Unit(benchmark::kMicrosecond);

void LinearGradientPerPixelLinearLight(benchmark::State& state) {
    renderFrames(state, *frameGradient(display::GradientType::Linear, display::InterpolationMethod::LinearRgb, {}));
}
BENCHMARK(LinearGradientPerPixelLinearLight)->Unit(benchmark::kMicrosecond);

void RadialGradientThroughPattern(benchmark::State& state) {
    renderFrames(state, *frameGradient(display::GradientType::Radial, display::InterpolationMethod::Rgb, {}));
}
BENCHMARK(RadialGradientThroughPattern)->Unit(benchmark::kMicrosecond);

void RadialGradientPerPixelClamped(benchmark::State& state) {
    renderFrames(state, *frameGradient(display::GradientType::Radial, display::InterpolationMethod::Rgb, CLAMPING));
}
BENCHMARK(RadialGradientPerPixelClamped)->Unit(benchmark::kMicrosecond);

void TintedBitmap(benchmark::State& state) {
    auto bitmapData =
        display::BitmapData::create(FRAME_WIDTH, FRAME_HEIGHT, display::Transparency::Transparent, 0xFF406080);
    auto bitmap = display::Bitmap::create(bitmapData);
    bitmap->setColorTransform({0.5, 1, 1, 1, 60, 0, 0, 0});
    auto root = display::Sprite::create();
    root->addChild(bitmap);
    renderFrames(state, *root);
}
BENCHMARK(TintedBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

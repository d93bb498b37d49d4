// Frame rendering cost against the floor of one plain full-surface paint of the same frame size.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/FrameBench.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"

namespace {

using namespace view;

using bench::FRAME_HEIGHT;
using bench::FRAME_WIDTH;
using bench::renderFrames;

// By kind: a translucent solid rectangle, a linear gradient ellipse, a radial gradient circle
// whose second colour is half transparent with focal ratio 0.5, or a stroked open path with no
// fill. Both sizes are drawn first for every kind, then the colours.
void drawMixedShape(display::Graphics& g, int kind, std::mt19937& random) {
    std::uniform_real_distribution<double> size(10, 60);
    std::uniform_int_distribution<std::uint32_t> colour(0, 0xFFFFFF);
    const double width = size(random);
    const double height = size(random);
    switch (kind) {
        case 0:
            g.beginFill(colour(random), 0.8);
            g.drawRect(0, 0, width, height);
            break;
        case 1:
            g.beginGradientFill(display::GradientType::Linear,
                                {std::int32_t(colour(random)), std::int32_t(colour(random))}, {1, 1}, {0, 255},
                                geom::Matrix::gradientBox(width, height, 0.7));
            g.drawEllipse(0, 0, width, height);
            break;
        case 2:
            g.beginGradientFill(display::GradientType::Radial,
                                {std::int32_t(colour(random)), std::int32_t(colour(random))}, {1, 0.5}, {0, 255},
                                geom::Matrix::gradientBox(width, height), display::SpreadMethod::Pad,
                                display::InterpolationMethod::Rgb, 0.5);
            // The circle uses width alone, filling a width-by-width box from the shape's origin.
            g.drawCircle(width / 2, width / 2, width / 2);
            break;
        default:
            g.lineStyle({.thickness = 3, .color = colour(random), .joints = display::JointStyle::Miter});
            g.moveTo(0, 0);
            g.lineTo(width, height / 2);
            g.curveTo(width, height, 0, height);
            break;
    }
    // Ends every kind, the stroke-only one included.
    g.endFill();
}

std::shared_ptr<display::Sprite> mixedShapes() {
    // A fixed seed, so every run draws the same thousand shapes.
    std::mt19937 random(7);
    // Holding back 60 pixels keeps the box each shape is drawn in, at most 60 a side, on the
    // frame.
    std::uniform_real_distribution<double> x(0, FRAME_WIDTH - 60);
    std::uniform_real_distribution<double> y(0, FRAME_HEIGHT - 60);
    auto root = display::Sprite::create();
    for (int index = 0; index < 1000; ++index) {
        auto shape = display::Shape::create();
        shape->setX(x(random));
        shape->setY(y(random));
        // Kinds cycle, 250 of each.
        drawMixedShape(*shape->graphics(), index % 4, random);
        root->addChild(shape);
    }
    return root;
}

std::shared_ptr<display::Sprite> scaledBitmap() {
    constexpr double scale = 1.25;
    // The bitmap is the frame divided by the scale, and the sprite's scale stretches it back over
    // about the whole frame, so each frame resamples it with smoothing on.
    const int width = int(FRAME_WIDTH / scale);
    const int height = int(FRAME_HEIGHT / scale);
    auto bitmapData = display::BitmapData::create(width, height);
    for (int y = 0; y < height; y += 4)
        bitmapData->fillRect({0, double(y), double(width), 2}, 0xFF000000u | std::uint32_t(y) * 0x010203u);
    auto root = display::Sprite::create();
    root->addChild(display::Bitmap::create(bitmapData, display::PixelSnapping::Auto, display::Smoothing::On));
    root->setScaleX(scale);
    root->setScaleY(scale);
    return root;
}

void PlainPaint(benchmark::State& state) {
    // Created once; each iteration only paints it.
    render::SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FRAME_WIDTH, FRAME_HEIGHT)};
    for (auto _ : state) {
        // A fresh context per iteration, as a rendered frame takes.
        render::ContextHandle context{cairo_create(surface.get())};
        cairo_set_source_rgb(context.get(), 0.2, 0.4, 0.6);
        cairo_paint(context.get());
        // Flushing and passing the data pointer to DoNotOptimize keep the paint from being dropped
        // as unused.
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
}
BENCHMARK(PlainPaint)->Unit(benchmark::kMicrosecond);

void MixedShapes(benchmark::State& state) {
    // The tree is built once, before renderFrames receives the state.
    const auto root = mixedShapes();
    renderFrames(state, *root);
}
BENCHMARK(MixedShapes)->Unit(benchmark::kMicrosecond);

void ScaledBitmap(benchmark::State& state) {
    const auto root = scaledBitmap();
    renderFrames(state, *root);
}
BENCHMARK(ScaledBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

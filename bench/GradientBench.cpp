// The cost of a frame-sized gradient fill through cairo's patterns against the per-pixel path that
// linear-light blending and clamping colour transforms take, and of a bitmap under a tint; and a radial
// fill painted from our own pixels against cairo's radial pattern, per pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/FrameBench.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/FillPatterns.h"
#include "kit/view/render/GradientRaster.h"
#include "kit/view/render/GradientTable.h"

namespace {

using namespace view;
using bench::FRAME_HEIGHT;
using bench::FRAME_WIDTH;

// Default-constructed transform, given to the captures that should stay on cairo's pattern path.
const geom::ColorTransform UNCHANGED;
// The three 1.5 factors push bright channels past the top: the 0xF0 of the middle stop would
// become 360, beyond 255, so this transform needs clamping.
const geom::ColorTransform CLAMPING{1.5, 1.5, 1.5, 1, 0, 0, 0, 0};

// Fills the whole frame with one three-stop gradient; the captures below vary only the type,
// interpolation and colour transform, so each difference in time comes from the path those select.
void GradientFill(benchmark::State& state, display::GradientType type, display::InterpolationMethod interpolationMethod,
                  const geom::ColorTransform& colorTransform) {
    auto shape = display::Shape::create();
    // Stops sit at ratios 0, 128 and 255 of a frame-sized box rotated by 0.3, with the middle stop
    // at alpha 0.6.
    shape->graphics()->beginGradientFill(type, {0x102040, 0xF0C020, 0x20A060}, {1, 0.6, 1}, {0, 128, 255},
                                         geom::Matrix::gradientBox(FRAME_WIDTH, FRAME_HEIGHT, 0.3),
                                         display::SpreadMethod::Pad, interpolationMethod, 0.4);
    shape->graphics()->drawRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    shape->setColorTransform(colorTransform);
    auto root = display::Sprite::create();
    root->addChild(shape);
    bench::renderFrames(state, *root);
}
// Each capture differs from its ThroughPattern counterpart in one argument: CLAMPING in place of
// UNCHANGED, or LinearRgb in place of Rgb.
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

// Seconds per pixel of a fill of that size, shown as "7.5n" for 7.5 ns.
benchmark::Counter perPixel(int width, int height) {
    // The counter's value is the pixel count; the rate flag multiplies it by the iterations and
    // divides by the time, and kInvert turns pixels per second into seconds per pixel: 160,000
    // pixels of a 400 x 400 fill at 1.2 ms per iteration give 7.5 ns.
    return benchmark::Counter(double(width) * height,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A focal radial gradient filling a rectangle of the given size, painted as the renderer paints it.
enum class RadialPainter { Ours, Cairo };

// The table and cairo pattern are built once before the loop, so Ours times rasterizing and
// painting a fresh image every iteration while Cairo times only setting and filling its pattern.
void RadialFill(benchmark::State& state, RadialPainter painter) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    display::Gradient gradient;
    gradient.type = display::GradientType::Radial;
    gradient.stops = {{0xFFF0A0, 1, 0}, {0xF0A020, 0.8, 120}, {0x402010, 0, 255}};
    gradient.matrix = geom::Matrix::gradientBox(width, height, 0.3);
    gradient.focalPointRatio = 0.4;
    const render::GradientTable table(gradient, {});
    const render::PatternHandle pattern = render::createGradientPattern(gradient, {});
    const render::SurfaceHandle frame{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    const render::ContextHandle context{cairo_create(frame.get())};
    // Lives across iterations and is handed to every rasterizeGradient call, so whatever it holds
    // is kept between them.
    render::ImagePool images;
    for (auto _ : state) {
        // The rectangle is added each time because cairo_fill clears the current path.
        cairo_rectangle(context.get(), 0, 0, width, height);
        if (painter == RadialPainter::Cairo) {
            cairo_set_source(context.get(), pattern.get());
        } else {
            const render::SurfaceHandle image =
                render::rasterizeGradient(gradient, table, gradient.matrix, {0, 0, width, height}, images);
            cairo_set_source_surface(context.get(), image.get(), 0, 0);
        }
        cairo_fill(context.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame.get()));
    }
    state.counters["per_pixel"] = perPixel(width, height);
}
// Args give width then height, read back through state.range(0) and state.range(1).
BENCHMARK_CAPTURE(RadialFill, Ours, RadialPainter::Ours)
    ->Args({400, 400})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RadialFill, Cairo, RadialPainter::Cairo)
    ->Args({400, 400})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// Our pixels alone, without painting them.
void RadialRaster(benchmark::State& state, display::SpreadMethod spreadMethod) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    display::Gradient gradient;
    gradient.type = display::GradientType::Radial;
    gradient.stops = {{0xFFF0A0, 1, 0}, {0xF0A020, 0.8, 120}, {0x402010, 0, 255}};
    // A box of half the surface, moved by a quarter, sits in the centre: at 1920 x 1080 it is 960
    // x 540 from (480, 270), so the outer pixels show the spread method.
    gradient.matrix = geom::Matrix::gradientBox(width / 2.0, height / 2.0, 0.3, width / 4.0, height / 4.0);
    gradient.spreadMethod = spreadMethod;
    gradient.focalPointRatio = 0.4;
    const render::GradientTable table(gradient, {});
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    // Rows are width * 4 bytes apart, one 32-bit pixel each, 7,680 bytes at 1920; this overload
    // writes straight into the vector without cairo.
    const render::PixelRows rows{reinterpret_cast<unsigned char*>(pixels.data()), std::ptrdiff_t(width) * 4};
    for (auto _ : state) {
        render::rasterizeGradient(gradient, table, gradient.matrix, {0, 0, width, height}, rows);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["per_pixel"] = perPixel(width, height);
}
BENCHMARK_CAPTURE(RadialRaster, Pad, display::SpreadMethod::Pad)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RadialRaster, Reflect, display::SpreadMethod::Reflect)
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// Times one frame-sized bitmap, filled with a single colour, drawn under a colour transform with a
// 0.5 factor and an offset of 60.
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

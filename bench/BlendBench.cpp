// A full-frame layer composited onto an opaque frame in each separable blend mode (multiply, screen,
// overlay, darken, lighten, difference, hard light): the renderer's compositing, which runs our own
// row loops for these modes, against cairo's operator of the same name; at 800 x 600 and 1920 x 1080,
// painted whole and with alpha 0.5. Before timing, each case checks that both give the same bytes, and
// stops the run if not.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/PairedBenchmarks.h"
#include "kit/view/render/BlendModes.h"
#include "kit/view/render/CairoHandles.h"

namespace {

using namespace view;
using display::BlendMode;

struct Size {
    int width;
    int height;
};

struct Case {
    BlendMode mode;
    Size size;
    double alpha;
};

// An image of valid premultiplied pixels: opaque ones, or (for a layer) mostly opaque with every
// fourth pixel of a random alpha, as a layer's soft edges and translucent fills are.
render::SurfaceHandle randomImage(const Size& size, bool translucent, unsigned seed) {
    render::SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height)};
    cairo_surface_flush(image.get());
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::uint32_t> byte(0, 255);
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < size.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{stride} * y);
        for (int x = 0; x < size.width; ++x) {
            const std::uint32_t alpha = translucent && x % 4 == 0 ? byte(random) : 255;
            const auto channel = [&] { return byte(random) * alpha / 255; };
            row[x] = alpha << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

struct Scene {
    render::SurfaceHandle frame;
    render::SurfaceHandle layer;
    render::ContextHandle context;
};

Scene sceneFor(const Size& size) {
    Scene scene{randomImage(size, false, 1), randomImage(size, true, 2), {}};
    scene.context.reset(cairo_create(scene.frame.get()));
    return scene;
}

void compositeOurs(Scene& scene, const Case& blend) {
    geom::ColorTransform transform;
    transform.alphaMultiplier = blend.alpha;
    render::compositeLayer(scene.context.get(), scene.layer.get(), {blend.mode, transform}, render::Backdrop::Frame);
}

void compositeByCairo(Scene& scene, const Case& blend) {
    cairo_t* context = scene.context.get();
    cairo_save(context);
    cairo_set_operator(context, render::blendOperator(blend.mode));
    cairo_set_source_surface(context, scene.layer.get(), 0, 0);
    if (blend.alpha < 1)
        cairo_paint_with_alpha(context, blend.alpha);
    else
        cairo_paint(context);
    cairo_restore(context);
}

// Each composite blends onto the frame the last one left, which costs either way what blending a
// fresh one would.
template <void (*Composite)(Scene&, const Case&)>
void composite(benchmark::State& state, Case blend) {
    Scene scene = sceneFor(blend.size);
    for (auto _ : state) {
        Composite(scene, blend);
        cairo_surface_flush(scene.frame.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(scene.frame.get()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{blend.size.width} * blend.size.height);
}

void expectSameBytes(const Case& blend) {
    Scene ours = sceneFor(blend.size);
    Scene cairos = sceneFor(blend.size);
    compositeOurs(ours, blend);
    compositeByCairo(cairos, blend);
    cairo_surface_flush(ours.frame.get());
    cairo_surface_flush(cairos.frame.get());
    const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(ours.frame.get())) * blend.size.height;
    if (std::memcmp(cairo_image_surface_get_data(ours.frame.get()), cairo_image_surface_get_data(cairos.frame.get()),
                    bytes) == 0)
        return;
    std::fprintf(stderr, "%s with alpha %g at %dx%d differs from cairo's operator\n",
                 std::string(blend.mode.toString()).c_str(), blend.alpha, blend.size.width, blend.size.height);
    std::exit(1);
}

void registerCases() {
    for (const BlendMode mode : {BlendMode::Multiply, BlendMode::Screen, BlendMode::Overlay, BlendMode::Darken,
                                 BlendMode::Lighten, BlendMode::Difference, BlendMode::Hardlight}) {
        for (const Size size : {Size{800, 600}, Size{1920, 1080}}) {
            for (const double alpha : {1.0, 0.5}) {
                const Case blend{mode, size, alpha};
                expectSameBytes(blend);
                std::string name = "Blend/";
                name += mode.toString();
                name += "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
                name += alpha < 1 ? "/alpha0.5" : "/alpha1";
                benchmark::RegisterBenchmark((name + "/Ours").c_str(), composite<compositeOurs>, blend)
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark((name + "/Cairo").c_str(), composite<compositeByCairo>, blend)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "Ours", "Cairo", registerCases);
}

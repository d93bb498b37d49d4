// A realistic scene (shapes of every fill kind, bitmaps, nested tinted sprites, one shared mask, everything
// moving) rendered through the display list, paired with the same frame drawn by plain cairo calls: the
// rasterising work the frame cannot do without. Each case runs as CASE/DisplayList and CASE/Plain, and
// the report ends with the ratio of each pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/PlainScenePainter.h"
#include "bench/PairedBenchmarks.h"
#include "bench/RealisticScene.h"
#include "bench/SceneDisplayList.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"

namespace {

using bench::SceneMask;
using view::render::ContextHandle;
using view::render::SurfaceHandle;

// The motion repeats after this many frames, so both members of a pair draw the same frames.
constexpr int LOOP_FRAMES = 240;
// Frame pixels whose channels differ by more than this count as drawn differently.
constexpr int CHANNEL_TOLERANCE = 24;

struct FrameSize {
    int width;
    int height;
};

view::render::FrameSetup frameSetup(FrameSize size) {
    return {size.width, size.height, 0xFFFFFFFF, bench::stageToFrame(size.width, size.height)};
}

void drawPlainFrame(const bench::PlainScenePainter& painter, cairo_surface_t* surface, FrameSize size, int frame) {
    ContextHandle context{cairo_create(surface)};
    painter.draw(context.get(), bench::stageToFrame(size.width, size.height), frame);
    context.reset();
    cairo_surface_flush(surface);
}

// The share of pixels where the two frames differ by more than the tolerance in some channel: both
// members of a pair must draw the same picture for their ratio to mean anything.
double differingShare(cairo_surface_t* first, cairo_surface_t* second) {
    const int width = cairo_image_surface_get_width(first);
    const int height = cairo_image_surface_get_height(first);
    const int stride = cairo_image_surface_get_stride(first);
    const unsigned char* firstData = cairo_image_surface_get_data(first);
    const unsigned char* secondData = cairo_image_surface_get_data(second);
    std::int64_t differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * 4; x += 4) {
            const int offset = y * stride + x;
            for (int channel = 0; channel < 4; ++channel) {
                if (std::abs(firstData[offset + channel] - secondData[offset + channel]) > CHANNEL_TOLERANCE) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return double(differing) / (double(width) * height);
}

// How much of one frame the two members of a pair draw differently; reported beside both.
double pairDifference(FrameSize size, SceneMask mask) {
    constexpr int frame = LOOP_FRAMES / 3;
    bench::SceneDisplayList scene(bench::realisticScene(mask));
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker walker(renderer);
    scene.showFrame(frame);
    walker.renderFrame(scene.root(), frameSetup(size));
    const bench::PlainScenePainter painter(bench::realisticScene(mask));
    SurfaceHandle plain{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height)};
    drawPlainFrame(painter, plain.get(), size, frame);
    return differingShare(renderer.surface(), plain.get());
}

void renderDisplayList(benchmark::State& state, FrameSize size, SceneMask mask) {
    bench::SceneDisplayList scene(bench::realisticScene(mask));
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker walker(renderer);
    const view::render::FrameSetup setup = frameSetup(size);
    state.counters["differing"] = pairDifference(size, mask);
    int frame = 0;
    for (auto _ : state) {
        scene.showFrame(frame++ % LOOP_FRAMES);
        walker.renderFrame(scene.root(), setup);
        benchmark::DoNotOptimize(renderer.surface());
    }
}

void drawPlain(benchmark::State& state, FrameSize size, SceneMask mask) {
    const bench::PlainScenePainter painter(bench::realisticScene(mask));
    SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height)};
    state.counters["differing"] = pairDifference(size, mask);
    int frame = 0;
    for (auto _ : state) {
        drawPlainFrame(painter, surface.get(), size, frame++ % LOOP_FRAMES);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
}

void registerScenes() {
    for (const FrameSize size : {FrameSize{800, 600}, FrameSize{1920, 1080}, FrameSize{3840, 2160}}) {
        for (const SceneMask mask : {SceneMask::Without, SceneMask::With}) {
            const std::string name = "Scene/" + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     (mask == SceneMask::With ? "/Masked" : "/Unmasked");
            benchmark::RegisterBenchmark((name + "/DisplayList").c_str(), renderDisplayList, size, mask)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/Plain").c_str(), drawPlain, size, mask)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "DisplayList", "Plain", registerScenes);
}

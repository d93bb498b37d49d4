// What the render tool does per frame: render a frame of a moving scene and write it as a PNG file,
// once with cairo's own PNG encoder and once with the renderer's libpng writer. Counters: the share of
// the time spent writing, and the file size per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/RealisticScene.h"
#include "bench/SceneDisplayList.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PngWriter.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Encoder { Cairo, Libpng };

bool write(Encoder encoder, cairo_surface_t* frame, const std::string& path) {
    if (encoder == Encoder::Cairo) return cairo_surface_write_to_png(frame, path.c_str()) == CAIRO_STATUS_SUCCESS;
    return view::render::writePng(view::render::pixelPlane(frame), path);
}

void RenderAndWrite(benchmark::State& state, Encoder encoder) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    bench::SceneDisplayList scene(bench::realisticScene(bench::SceneMask::With));
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker walker(renderer);
    const view::render::FrameSetup setup{width, height, 0xFFFFFFFF, bench::stageToFrame(width, height)};
    const test_support::TemporaryDirectory directory;
    Clock::duration writing{};
    Clock::duration total{};
    std::uintmax_t bytes = 0;
    int frame = 0;
    for (auto _ : state) {
        const std::string path = directory.file("frame-" + std::to_string(frame % 24) + ".png");
        const Clock::time_point start = Clock::now();
        scene.showFrame(frame++);
        walker.renderFrame(scene.root(), setup);
        const Clock::time_point rendered = Clock::now();
        if (!write(encoder, renderer.surface(), path)) state.SkipWithError("cannot write the frame");
        const Clock::time_point written = Clock::now();
        writing += written - rendered;
        total += written - start;
        bytes += std::filesystem::file_size(path);
    }
    state.counters["writeShare"] = std::chrono::duration<double>(writing) / std::chrono::duration<double>(total);
    state.counters["bytesPerFrame"] = double(bytes) / double(frame);
}

void CairoEncoder(benchmark::State& state) {
    RenderAndWrite(state, Encoder::Cairo);
}
void LibpngWriter(benchmark::State& state) {
    RenderAndWrite(state, Encoder::Libpng);
}

BENCHMARK(CairoEncoder)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(LibpngWriter)->Args({800, 600})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

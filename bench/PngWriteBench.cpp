// What the render tool does per frame: render a frame and write it as a PNG file, once with cairo's own
// encoder and once with the renderer's libpng writer. The frames are every 12th of the shipped movie
// at the tool's size (800 x 600), and frames of the realistic scene at 800 x 600 and 1920 x 1080.
// Counters: the share of the time spent writing, and the file size per frame; the report ends with
// how many times the libpng writer's run the cairo encoder's takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/PairedBenchmarks.h"
#include "bench/RealisticScene.h"
#include "bench/SceneDisplayList.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PngWriter.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string CONTENT = MERROWIN_CONTENT;
constexpr int MOVIE_FRAME_STEP = 12;

enum class Encoder { Cairo, Libpng };

// Draws the next frame and gives its pixels.
using FrameSource = std::function<cairo_surface_t*()>;

bool write(Encoder encoder, cairo_surface_t* frame, const std::string& path) {
    if (encoder == Encoder::Cairo) return cairo_surface_write_to_png(frame, path.c_str()) == CAIRO_STATUS_SUCCESS;
    return view::render::writePng(view::render::pixelPlane(frame), path);
}

void renderAndWrite(benchmark::State& state, const FrameSource& nextFrame, Encoder encoder) {
    const test_support::TemporaryDirectory directory;
    Clock::duration writing{};
    Clock::duration total{};
    std::uintmax_t bytes = 0;
    int frames = 0;
    for (auto _ : state) {
        const std::string path = directory.file("frame-" + std::to_string(frames++ % 24) + ".png");
        const Clock::time_point start = Clock::now();
        cairo_surface_t* frame = nextFrame();
        const Clock::time_point rendered = Clock::now();
        if (!write(encoder, frame, path)) state.SkipWithError("cannot write the frame");
        const Clock::time_point written = Clock::now();
        writing += written - rendered;
        total += written - start;
        bytes += std::filesystem::file_size(path);
    }
    state.counters["writeShare"] = std::chrono::duration<double>(writing) / std::chrono::duration<double>(total);
    state.counters["bytesPerFrame"] = double(bytes) / frames;
}

void shippedMovie(benchmark::State& state, Encoder encoder) {
    const auto library = render_tool::openBundle(CONTENT + "/lib/merrowin.zip");
    const auto clip = render_tool::rootClip(*library);
    render_tool::ClipRenderer renderer(clip, 800, 600, 1);
    int frame = 1;
    const FrameSource nextFrame = [&] {
        cairo_surface_t* pixels = renderer.render(frame);
        frame = frame + MOVIE_FRAME_STEP > clip->totalFrames() ? 1 : frame + MOVIE_FRAME_STEP;
        return pixels;
    };
    renderAndWrite(state, nextFrame, encoder);
}

void realisticScene(benchmark::State& state, int width, int height, Encoder encoder) {
    bench::SceneDisplayList scene(bench::realisticScene(bench::SceneMask::With));
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker walker(renderer);
    const view::render::FrameSetup setup{width, height, 0xFFFFFFFF, bench::stageToFrame(width, height)};
    int frame = 0;
    const FrameSource nextFrame = [&] {
        scene.showFrame(frame++);
        walker.renderFrame(scene.root(), setup);
        return renderer.surface();
    };
    renderAndWrite(state, nextFrame, encoder);
}

void registerRuns() {
    for (const auto& [name, encoder] : {std::pair{"Cairo", Encoder::Cairo}, std::pair{"Libpng", Encoder::Libpng}}) {
        benchmark::RegisterBenchmark((std::string("ShippedMovie/") + name).c_str(), shippedMovie, encoder)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{1920, 1080}}) {
        for (const auto& [name, encoder] : {std::pair{"Cairo", Encoder::Cairo}, std::pair{"Libpng", Encoder::Libpng}}) {
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            benchmark::RegisterBenchmark(("Scene/" + size + "/" + name).c_str(), realisticScene, width, height, encoder)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "Cairo", "Libpng", registerRuns);
}

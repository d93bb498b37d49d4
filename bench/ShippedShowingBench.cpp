// The shipped showing's costs: its movie played at 800 x 600 and at 1920 x 1080 on one, two and four
// drawing threads, as the player plays it, beside a plain paint of a surface of the same size; and the
// time from starting the player to its start button beside the bare reading and inflating of the two
// bundles.
//
// Frame times are reported as counters: median_ms, p95_ms and p99_ms over the movie's frames; and the
// processor time the frames took on all threads: cpu_ms_per_frame, and cores_at_30fps, how many cores
// the movie keeps busy playing at 30 frames per second; and the layers drawn afresh and those composited
// from an image kept from an earlier frame, per frame (a layer drawn in several bands counts in each),
// and of those drawn, the ones made only where their band needs them.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetlib/AssetBundle.h"
#include "kit/core/app/Clock.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/FrameRenderer.h"
#include "tools/merrowin-render/BundleOpening.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string CONTENT = MERROWIN_CONTENT;
constexpr double DESIGN_WIDTH = 800;
constexpr double DESIGN_HEIGHT = 600;
// The step the player's loop hands its stage each frame while it keeps up: one frame at 30 fps.
constexpr std::int64_t FRAME_STEP_MS = 33;
constexpr double FRAME_BUDGET_MS = 1000.0 / 30;

struct FrameSize {
    int width;
    int height;
};
constexpr FrameSize SIZES[] = {{800, 600}, {1920, 1080}};
constexpr std::size_t THREADS[] = {1, 2, 4};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Processor time of the whole process, all its threads together, in milliseconds.
double processMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// The sample below which `percent` of the sorted samples lie (nearest rank).
double percentile(const std::vector<double>& sorted, double percent) {
    const auto rank = static_cast<std::size_t>(std::ceil(percent / 100 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Median, 95th and 99th percentile of the samples, as counters of the benchmark.
void reportPercentiles(benchmark::State& state, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = percentile(samples, 50);
    state.counters["p95_ms"] = percentile(samples, 95);
    state.counters["p99_ms"] = percentile(samples, 99);
}

// The movie on a stage of the frame's size, fitted and centred the way the player fits it (by the
// window's height when it is at least as wide as high), playing from its first frame. Each frame is
// one step of the stage by the loop's step and one render, timed together, on a fresh renderer.
void ShippedMoviePlayed(benchmark::State& state, FrameSize size, std::size_t threads) {
    const auto library = render_tool::openBundle(CONTENT + "/lib/merrowin.zip");
    const auto stage =
        view::display::Stage::create(std::make_shared<core::app::ManualClock>(), size.width, size.height);
    const double scale = size.width < size.height ? size.width / DESIGN_WIDTH : size.height / DESIGN_HEIGHT;
    const auto fitted = view::display::Sprite::create();
    fitted->setScaleX(scale);
    fitted->setScaleY(scale);
    fitted->setX((size.width - DESIGN_WIDTH * scale) * 0.5);
    fitted->setY((size.height - DESIGN_HEIGHT * scale) * 0.5);
    stage->addChild(fitted);
    std::vector<double> samples;
    double processorTime = 0;
    view::render::CairoRenderer::LayerStatistics layers;
    for (auto _ : state) {
        const auto clip = render_tool::rootClip(*library);
        fitted->addChild(clip);
        clip->gotoAndPlay(core::Value(1));
        view::render::FrameRenderer renderer(view::render::FrameThreading{threads});
        const double processorStart = processMilliseconds();
        for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
            const Clock::time_point start = Clock::now();
            if (frame > 1) stage->step(FRAME_STEP_MS);
            renderer.render(*stage, view::render::stageFrameSetup(*stage, 1));
            benchmark::DoNotOptimize(cairo_image_surface_get_data(renderer.surface()));
            samples.push_back(milliseconds(Clock::now() - start));
            layers += renderer.layerStatistics();
        }
        processorTime += processMilliseconds() - processorStart;
        fitted->removeChild(clip);
    }
    const double processorPerFrame = processorTime / static_cast<double>(samples.size());
    state.counters["cpu_ms_per_frame"] = processorPerFrame;
    state.counters["cores_at_30fps"] = processorPerFrame / FRAME_BUDGET_MS;
    const auto frames = static_cast<double>(samples.size());
    state.counters["layers_drawn_per_frame"] = layers.layersDrawn / frames;
    state.counters["layers_drawn_in_part_per_frame"] = layers.layersDrawnInPart / frames;
    state.counters["layers_reused_per_frame"] = layers.layersReused / frames;
    reportPercentiles(state, std::move(samples));
}

void PlainFullSurfacePaint(benchmark::State& state) {
    const FrameSize size = SIZES[state.range(0)];
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height), cairo_surface_destroy);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    std::vector<double> samples;
    for (auto _ : state) {
        for (int frame = 1; frame <= 720; ++frame) {
            const Clock::time_point start = Clock::now();
            cairo_set_source_rgb(context.get(), (frame % 256) / 255.0, 0.5, 0.5);
            cairo_paint(context.get());
            cairo_surface_flush(surface.get());
            samples.push_back(milliseconds(Clock::now() - start));
        }
    }
    reportPercentiles(state, std::move(samples));
}

// The player started in content/ with the dummy video and audio drivers; the time until it writes the
// trace line of the start button's scene.
void PlayerStartToStartButton(benchmark::State& state) {
    const std::string readyLine = "Source/Main:198: [SecneLoading_ok]";
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
        const Clock::time_point start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            if (chdir(CONTENT.c_str()) != 0) _exit(127);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(MERROWIN_PLAYER, MERROWIN_PLAYER, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        FILE* output = fdopen(pipeEnds[0], "r");
        char line[4096];
        bool ready = false;
        while (!ready && std::fgets(line, sizeof line, output)) ready = std::string(line).starts_with(readyLine);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        kill(child, SIGTERM);
        std::fclose(output);
        waitpid(child, nullptr, 0);
        if (!ready) state.SkipWithError("the player ended before its start button");
    }
}

void ReadAndInflateBundles(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::utils::AssetBundle::fromFile(CONTENT + "/lib/loading.zip"));
        benchmark::DoNotOptimize(core::utils::AssetBundle::fromFile(CONTENT + "/lib/merrowin.zip"));
    }
}

}  // namespace

BENCHMARK(PlainFullSurfacePaint)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlayerStartToStartButton)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadAndInflateBundles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    for (const FrameSize size : SIZES) {
        for (const std::size_t threads : THREADS) {
            const std::string name = "ShippedMoviePlayed/" + std::to_string(size.width) + "x" +
                                     std::to_string(size.height) + "/threads:" + std::to_string(threads);
            benchmark::RegisterBenchmark(name.c_str(), ShippedMoviePlayed, size, threads)
                ->Unit(benchmark::kSecond)
                ->Iterations(1)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

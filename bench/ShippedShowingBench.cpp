// The shipped showing's costs: every frame of its movie drawn at 800 x 600 and at 1920 x 1080, each
// beside a plain paint of a surface of the same size; and the time from starting the player to its
// start button beside the bare reading and inflating of the two bundles.
//
// Frame times are reported as counters: median_ms and p95_ms over the movie's frames.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetlib/AssetBundle.h"
#include "kit/view/display/MovieClip.h"
#include "tools/merrowin-render/BundleOpening.h"
#include "tools/merrowin-render/ClipRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string CONTENT = MERROWIN_CONTENT;
constexpr double DESIGN_HEIGHT = 600;

struct FrameSize {
    int width;
    int height;
};
constexpr FrameSize SIZES[] = {{800, 600}, {1920, 1080}};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Median and 95th percentile of the samples, as counters of the benchmark.
void reportPercentiles(benchmark::State& state, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

void ShippedMovieFrames(benchmark::State& state) {
    const FrameSize size = SIZES[state.range(0)];
    const auto library = render_tool::openBundle(CONTENT + "/lib/merrowin.zip");
    const auto clip = render_tool::rootClip(*library);
    // Fitted the way the player fits it: by the window's height when it is at least as wide as high.
    render_tool::ClipRenderer renderer(clip, size.width, size.height, size.height / DESIGN_HEIGHT);
    std::vector<double> samples;
    for (auto _ : state) {
        for (int frame = 1; frame <= clip->totalFrames(); ++frame) {
            const Clock::time_point start = Clock::now();
            benchmark::DoNotOptimize(renderer.render(frame));
            samples.push_back(milliseconds(Clock::now() - start));
        }
    }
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

BENCHMARK(ShippedMovieFrames)->DenseRange(0, 1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(PlainFullSurfacePaint)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlayerStartToStartButton)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadAndInflateBundles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

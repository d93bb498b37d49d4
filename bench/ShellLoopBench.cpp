// The main loop's cost in real time (each case runs the real loop for a while, on the system clock):
//   - a still stage for 10 s (after 2 s of warm-up): the processor time the process used against the wall time (the
//   loop
//     sleeps between frames and draws nothing when nothing changed);
//   - a clip of an animation library playing at 30 frames per second for 10 s: the intervals between
//     successive frames (median and 95th percentile, in ms) and the frames shown.
// Run it on SDL's dummy video driver, or in an X server (SDL_VIDEODRIVER=x11 under Xvfb) to include
// showing the frames:
//   SDL_VIDEODRIVER=dummy build/bin/ShellLoopBench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "animation/AnimLibrary.h"
#include "assetlib/AssetBundle.h"
#include "assetlib/AssetLibrary.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/ui/Window.h"
#include "kit/view/display/Application.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/LibraryData.h"
#include "tests/support/WindowRecord.h"
#include "viewassets/AssetLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto WARM_UP = std::chrono::seconds(2);
constexpr auto RUN_TIME = std::chrono::seconds(10);

struct ProcessorTime {
    double user = 0;
    double system = 0;
};

ProcessorTime processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto toMilliseconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
    };
    return {toMilliseconds(usage.ru_utime), toMilliseconds(usage.ru_stime)};
}

// Runs the loop for WARM_UP (window set-up, the first frame drawn), then for RUN_TIME, checked at each
// frame; records the start of each frame after the warm-up, and calls `measure` when the warm-up ends
// and when the run ends.
void runFor(
    view::display::Application& application, std::vector<Clock::time_point>& frameTimes,
    const std::function<void()>& measure = [] {}) {
    const auto warmUpEnd = Clock::now() + WARM_UP;
    std::optional<Clock::time_point> end;
    application.stage()->addEventListener(view::events::Event::ENTER_FRAME, [&](view::events::Event&) {
        const auto now = Clock::now();
        if (now < warmUpEnd) return;
        if (!end) {
            end = now + RUN_TIME;
            measure();
        }
        frameTimes.push_back(now);
        if (now >= *end) {
            measure();
            application.quit(0);
        }
    });
    application.exec();
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void BM_StillStageProcessorTime(benchmark::State& state) {
    for (auto _ : state) {
        view::display::Application application;
        application.createWindow(test_support::windowRecord("ShellLoopBench", 800, 600, 0xFFFFFF));
        auto sprite = view::display::Sprite::create();
        sprite->graphics()->beginFill(0x3366CC);
        sprite->graphics()->drawRect(100, 100, 600, 400);
        sprite->graphics()->endFill();
        application.stage()->addChild(sprite);

        std::vector<Clock::time_point> frames;
        std::vector<std::pair<Clock::time_point, ProcessorTime>> samples;  // (wall, processor) at start and end
        runFor(application, frames, [&] { samples.emplace_back(Clock::now(), processorMilliseconds()); });
        const double user = samples.at(1).second.user - samples.at(0).second.user;
        const double system = samples.at(1).second.system - samples.at(0).second.system;
        const double processor = user + system;
        const double wall =
            std::chrono::duration<double, std::milli>(samples.at(1).first - samples.at(0).first).count();
        state.counters["wall_ms"] = wall;
        state.counters["cpu_ms"] = processor;
        state.counters["user_ms"] = user;
        state.counters["system_ms"] = system;
        state.counters["cpu_percent"] = 100 * processor / wall;
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["frames_shown"] = static_cast<double>(application.window->framesPresented());
    }
}
BENCHMARK(BM_StillStageProcessorTime)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A library whose root timeline moves a rectangle across the stage over 30 frames, looping.
std::shared_ptr<view::display::MovieClip> playingClip() {
    using namespace test_support;
    LibraryData data;
    data.frameRate(30);
    data.shape(1, ShapeCommands::filledRectangle(0, 0, 200, 150, 0xCC3333));
    std::vector<FrameData> frames{FrameData({FrameObjectData::place(1, 1, 1)})};
    for (int frame = 1; frame < 30; ++frame)
        frames.push_back(FrameData({FrameObjectData::update(1).at(frame * 20, frame * 15)}));
    data.rootSprite(2, frames);
    anim::registerAnimLibraryClasses();
    const auto bundle = core::utils::AssetBundle::fromBytes(BundleBuilder().libraryData(data).toBytes());
    auto library = std::dynamic_pointer_cast<view::utils::AssetLibrary>(core::utils::AssetLibrary::fromBundle(bundle));
    auto loading = library->load();
    core::app::MainQueue::instance().drainUntil([&] { return loading.isFinished(); }, std::chrono::seconds(30));
    auto clip = library->getMovieClip("");
    clip->play();
    return clip;
}

void BM_PlayingClipFrameInterval(benchmark::State& state) {
    for (auto _ : state) {
        view::display::Application application;
        application.createWindow(test_support::windowRecord("ShellLoopBench", 800, 600, 0xFFFFFF));
        application.stage()->addChild(playingClip());

        std::vector<Clock::time_point> frames;
        runFor(application, frames);
        std::vector<double> intervals;
        for (std::size_t index = 1; index < frames.size(); ++index) {
            intervals.push_back(std::chrono::duration<double, std::milli>(frames[index] - frames[index - 1]).count());
        }
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["frames_shown"] = static_cast<double>(application.window->framesPresented());
        state.counters["interval_median_ms"] = percentile(intervals, 0.5);
        state.counters["interval_p95_ms"] = percentile(intervals, 0.95);
        state.counters["interval_max_ms"] = percentile(intervals, 1.0);
    }
}
BENCHMARK(BM_PlayingClipFrameInterval)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

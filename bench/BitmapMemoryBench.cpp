// Peak resident memory of 200 bitmap instances of 512 x 512 pixels, loaded from a bundle, built into a
// clip and drawn once, against the decoded pixels and the frame. Each case runs in a child process of
// its own (so what one case freed cannot serve the next), whose peak is reset to its resident size
// once it starts (/proc/self/clear_refs), so the peak counts only what the case itself added.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "animation/AnimLibrary.h"
#include "bench/FrameBench.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/display/MovieClip.h"
#include "tests/animation/support/BundleBuilder.h"

namespace {

using namespace test_support;

constexpr int SIDE = 512;
constexpr int INSTANCES = 200;

// Symbols for `images` distinct pictures, and a root placing INSTANCES bitmaps of them in turn.
core::utils::BytesPtr bundleOf(int images) {
    BundleBuilder bundle;
    LibraryData data;
    for (int image = 0; image < images; ++image) {
        const std::string path = "image" + std::to_string(image) + ".png";
        bundle.image(path, encodePng(SIDE, SIDE, [image](int x, int y) {
                         return 0xFF000000u | std::uint32_t((x / 16 + y / 16 + image) % 256) * 0x010101u;
                     }));
        data.bitmap(image + 1, path);
    }
    std::vector<FrameObjectData> objects;
    for (int instance = 0; instance < INSTANCES; ++instance) {
        objects.push_back(FrameObjectData::place(instance + 1, instance % images + 1, instance + 1)
                              .at((instance % 20) * 40, (instance / 20) * 60));
    }
    data.rootSprite(10'000, {FrameData{objects}});
    bundle.libraryData(data);
    return bundle.toBytes();
}

long statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// In the child: the growth of the peak while the bundle loads, its clip is built and drawn; -1 when
// something failed.
long peakGrowthKilobytes(const core::utils::BytesPtr& bundle) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long start = statusKilobytes("VmRSS");
    anim::registerAnimLibraryClasses();
    const auto load = anim::AnimLibrary::loadFromBytes(bundle);
    core::app::MainQueue::instance().drainUntil([&] { return load.isFinished(); }, std::chrono::seconds(120));
    if (!load.isComplete()) return -1;
    auto library = std::dynamic_pointer_cast<anim::AnimLibrary>(load.value());
    auto clip = library ? library->getMovieClip("") : nullptr;
    if (!clip || clip->numChildren() != INSTANCES) return -1;
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker(renderer).renderFrame(*clip,
                                                          {bench::FRAME_WIDTH, bench::FRAME_HEIGHT, 0xFFFFFFFF, {}});
    return statusKilobytes("VmHWM") - start;
}

void BitmapInstancesPeakMemory(benchmark::State& state) {
    const int images = static_cast<int>(state.range(0));
    const core::utils::BytesPtr bundle = bundleOf(images);
    long growth = -1;
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) break;
        const pid_t child = fork();
        if (child == 0) {
            const long measured = peakGrowthKilobytes(bundle);
            const auto written = write(channel[1], &measured, sizeof measured);
            _exit(written == sizeof measured ? 0 : 1);
        }
        close(channel[1]);
        if (read(channel[0], &growth, sizeof growth) != sizeof growth) growth = -1;
        close(channel[0]);
        waitpid(child, nullptr, 0);
    }
    if (growth < 0) {
        state.SkipWithError("the case failed in its process");
        return;
    }
    const double decoded = double(images) * SIDE * SIDE * 4 / 1024;
    const double frame = double(bench::FRAME_WIDTH) * bench::FRAME_HEIGHT * 4 / 1024;
    state.counters["peak_growth_MiB"] = double(growth) / 1024;
    state.counters["decoded_MiB"] = decoded / 1024;
    state.counters["frame_MiB"] = frame / 1024;
    state.counters["peak_over_decoded_and_frame"] = double(growth) / (decoded + frame);
}
// 200 distinct pictures shown once each, and one picture shown 200 times.
BENCHMARK(BitmapInstancesPeakMemory)->Arg(INSTANCES)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

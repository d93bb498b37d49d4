// The realistic scene, every object moving, drawn by the frame renderer at large frame sizes on one
// thread and in bands on four. Each case runs as CASE/FourThreads and CASE/OneThread, and the report
// ends with the ratio of each pair.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/PairedBenchmarks.h"
#include "bench/RealisticScene.h"
#include "bench/SceneDisplayList.h"
#include "kit/view/render/FrameRenderer.h"

namespace {

using bench::SceneMask;

// The motion repeats after this many frames.
constexpr int LOOP_FRAMES = 240;

struct FrameSize {
    int width;
    int height;
};

void renderBanded(benchmark::State& state, FrameSize size, SceneMask mask, std::size_t threads) {
    bench::SceneDisplayList scene(bench::realisticScene(mask));
    view::render::FrameRenderer renderer(view::render::FrameThreading{threads});
    const view::render::FrameSetup setup{size.width, size.height, 0xFFFFFFFF,
                                         bench::stageToFrame(size.width, size.height)};
    int frame = 0;
    for (auto _ : state) {
        scene.showFrame(frame++ % LOOP_FRAMES);
        renderer.render(scene.root(), setup);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(renderer.surface()));
    }
}

void registerScenes() {
    for (const FrameSize size : {FrameSize{1920, 1080}, FrameSize{3840, 2160}}) {
        for (const SceneMask mask : {SceneMask::Without, SceneMask::With}) {
            const std::string name = "Banded/" + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                     (mask == SceneMask::With ? "/Masked" : "/Unmasked");
            benchmark::RegisterBenchmark((name + "/FourThreads").c_str(), renderBanded, size, mask, 4)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark((name + "/OneThread").c_str(), renderBanded, size, mask, 1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "FourThreads", "OneThread", registerScenes);
}

// One mask (a circle) over small square children of one sprite, as a clip-depth mask over a run of
// depths gives: every child names the same mask. Arguments: the number of children, the frame height
// (600: an 800 x 600 frame, 2160: 3840 x 2160). The scene scales with the frame, so the children cover
// the same share of it at both sizes. The unmasked run draws the same children alone, without the mask.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"

namespace {

using view::display::Shape;
using view::display::Sprite;

enum class Masking { Masked, Unmasked };

struct Frame {
    int width;
    int height;
};

Frame frameOfHeight(std::int64_t height) {
    return height == 2160 ? Frame{3840, 2160} : Frame{800, 600};
}

std::shared_ptr<Sprite> squaresUnderCircle(int childCount, Frame frame, Masking masking) {
    const auto root = Sprite::create();
    const auto mask = Shape::create();
    mask->graphics()->beginFill(0x000000);
    mask->graphics()->drawCircle(frame.width / 2.0, frame.height / 2.0, frame.height * 0.4);
    if (masking == Masking::Masked) root->addChild(mask);
    const double side = frame.height / 30.0;
    for (int index = 0; index < childCount; ++index) {
        const auto child = Shape::create();
        child->graphics()->beginFill(static_cast<unsigned>(index * 2654435761u) & 0xFFFFFF);
        child->graphics()->drawRect((index * 37) % int(frame.width - side), (index * 53) % int(frame.height - side),
                                    side, side);
        if (masking == Masking::Masked) child->setMask(mask);
        root->addChild(child);
    }
    return root;
}

void renderFrames(benchmark::State& state, Masking masking) {
    const int childCount = static_cast<int>(state.range(0));
    const Frame frame = frameOfHeight(state.range(1));
    const auto root = squaresUnderCircle(childCount, frame, masking);
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker walker(renderer);
    const view::render::FrameSetup setup{frame.width, frame.height, 0xFFFFFFFF, {}};
    for (auto _ : state) {
        walker.renderFrame(*root, setup);
        benchmark::DoNotOptimize(renderer.surface());
    }
    state.SetItemsProcessed(state.iterations() * childCount);
    // Seconds per child.
    state.counters["perChild"] = benchmark::Counter(static_cast<double>(state.iterations() * childCount),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MaskOverChildren(benchmark::State& state) {
    renderFrames(state, Masking::Masked);
}

void UnmaskedChildren(benchmark::State& state) {
    renderFrames(state, Masking::Unmasked);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"children", "height"});
    for (const int height : {600, 2160}) {
        for (const int children : {1, 5, 100, 2'000}) benchmark->Args({children, height});
    }
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(MaskOverChildren)->Apply(sizes);
BENCHMARK(UnmaskedChildren)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();

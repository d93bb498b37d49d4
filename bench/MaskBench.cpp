// One mask over small square children of one sprite, as a clip-depth mask over a run of depths gives:
// every child names the same mask. Arguments: the number of children, the frame height (600: an 800 x
// 600 frame, 2160: 3840 x 2160). The scene scales with the frame, so the children cover the same share
// of it at both sizes. Masks: a circle in the middle (children inside it, outside it and across its
// edge), a circle covering the whole frame (every child fully covered), and thin stripes (every child
// partly covered), the last also over children that blend with what lies below. The unmasked run draws
// the same children alone, without the mask.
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

enum class Masking { Circle, Covering, Stripes, Unmasked };
enum class Blending { Normal, Multiply };

struct Frame {
    int width;
    int height;
};

Frame frameOfHeight(std::int64_t height) {
    return height == 2160 ? Frame{3840, 2160} : Frame{800, 600};
}

std::shared_ptr<Shape> maskShape(Masking masking, Frame frame) {
    const auto mask = Shape::create();
    mask->graphics()->beginFill(0x000000);
    if (masking == Masking::Covering) {
        mask->graphics()->drawCircle(frame.width / 2.0, frame.height / 2.0, frame.width);
    } else if (masking == Masking::Stripes) {
        const double step = frame.height / 100.0;
        for (double y = 0.3; y < frame.height; y += step) mask->graphics()->drawRect(0, y, frame.width, step * 0.55);
    } else {
        mask->graphics()->drawCircle(frame.width / 2.0, frame.height / 2.0, frame.height * 0.4);
    }
    return mask;
}

std::shared_ptr<Sprite> squaresUnderMask(int childCount, Frame frame, Masking masking, Blending blending) {
    const auto root = Sprite::create();
    const auto mask = maskShape(masking, frame);
    if (masking != Masking::Unmasked) root->addChild(mask);
    const double side = frame.height / 30.0;
    for (int index = 0; index < childCount; ++index) {
        const auto child = Shape::create();
        child->graphics()->beginFill(static_cast<unsigned>(index * 2654435761u) & 0xFFFFFF);
        child->graphics()->drawRect((index * 37) % int(frame.width - side), (index * 53) % int(frame.height - side),
                                    side, side);
        if (blending == Blending::Multiply) child->setBlendMode(view::display::BlendMode::Multiply);
        if (masking != Masking::Unmasked) child->setMask(mask);
        root->addChild(child);
    }
    return root;
}

void renderFrames(benchmark::State& state, Masking masking, Blending blending = Blending::Normal) {
    const int childCount = static_cast<int>(state.range(0));
    const Frame frame = frameOfHeight(state.range(1));
    const auto root = squaresUnderMask(childCount, frame, masking, blending);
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
    renderFrames(state, Masking::Circle);
}

void CoveringMaskOverChildren(benchmark::State& state) {
    renderFrames(state, Masking::Covering);
}

void StripedMaskOverChildren(benchmark::State& state) {
    renderFrames(state, Masking::Stripes);
}

void StripedMaskOverBlendedChildren(benchmark::State& state) {
    renderFrames(state, Masking::Stripes, Blending::Multiply);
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
BENCHMARK(CoveringMaskOverChildren)->Apply(sizes);
BENCHMARK(StripedMaskOverChildren)->Apply(sizes);
BENCHMARK(StripedMaskOverBlendedChildren)->Apply(sizes);
BENCHMARK(UnmaskedChildren)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();

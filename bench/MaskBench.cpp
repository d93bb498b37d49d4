// One mask (a circle) over many small square children of one sprite, rendered into an 800 x 600 frame.
#include <benchmark/benchmark.h>

#include "bench/FrameBench.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"

namespace {

using view::display::Shape;
using view::display::Sprite;

void MaskOverManyChildren(benchmark::State& state) {
    const int childCount = static_cast<int>(state.range(0));
    const auto root = Sprite::create();
    const auto mask = Shape::create();
    mask->graphics()->beginFill(0x000000);
    mask->graphics()->drawCircle(400, 300, 250);
    root->addChild(mask);
    for (int index = 0; index < childCount; ++index) {
        const auto child = Shape::create();
        child->graphics()->beginFill(static_cast<unsigned>(index * 2654435761u) & 0xFFFFFF);
        child->graphics()->drawRect((index * 37) % 780, (index * 53) % 580, 20, 20);
        child->setMask(mask);
        root->addChild(child);
    }
    bench::renderFrames(state, *root);
    state.SetItemsProcessed(state.iterations() * childCount);
}

BENCHMARK(MaskOverManyChildren)->Arg(100)->Arg(2'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

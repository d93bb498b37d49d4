/*
 * Gives the benchmarks one shared way to time the drawing of a display tree into a fixed-size
 * frame.
 */
#pragma once

#include <benchmark/benchmark.h>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"

namespace bench {

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;

// Renders the tree into an 800 x 600 frame once per iteration.
inline void renderFrames(benchmark::State& state, const view::display::DisplayObject& root) {
    // The renderer and walker are made before the loop, so their setup is never timed.
    view::render::CairoRenderer renderer;
    view::render::DisplayListWalker walker(renderer);
    const view::render::FrameSetup setup{FRAME_WIDTH, FRAME_HEIGHT, 0xFFFFFFFF, {}};
    for (auto _ : state) {
        walker.renderFrame(root, setup);
        // Keeps the rendered surface observable, so the compiler cannot drop the render as unused.
        benchmark::DoNotOptimize(renderer.surface());
    }
}

}  // namespace bench

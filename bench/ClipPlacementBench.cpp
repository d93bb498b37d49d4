// Building large frames of a sprite timeline: one frame placing many children (each its own symbol and
// depth, placed in falling depth order so the stack is built from scattered positions), and the same
// frame with every tenth child a mask over the next nine; and twenty levels of sprites each placing the
// next twice, which the construction budget cuts short.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/animation/SpriteTestLibrary.h"

namespace {

constexpr int SPRITE_ID = 1;
constexpr int FIRST_SHAPE_ID = 10;

void buildFrame(benchmark::State& state, int maskEvery) {
    const int objectCount = static_cast<int>(state.range(0));
    sprite_test::SpriteTestLibrary data;
    std::vector<std::string> objects;
    objects.reserve(static_cast<std::size_t>(objectCount));
    for (int index = 0; index < objectCount; ++index) {
        const int symbol = FIRST_SHAPE_ID + index;
        data.addShape(symbol);
        const int depth = objectCount - index;
        const bool isMask = maskEvery > 0 && index % maskEvery == 0;
        const std::string more = isMask ? ",\"clipDepth\":" + std::to_string(depth + maskEvery - 1) : "";
        objects.push_back(sprite_test::place(index + 1, symbol, depth, more));
    }
    data.addSprite(sprite_test::sprite(SPRITE_ID, {sprite_test::frame(objects)}));

    for (auto _ : state) {
        const auto clip = data.clip(SPRITE_ID);
        benchmark::DoNotOptimize(clip->numChildren());
    }
    state.SetItemsProcessed(state.iterations() * objectCount);
}

void OneFramePlacing(benchmark::State& state) {
    buildFrame(state, 0);
}

void OneFramePlacingWithMasks(benchmark::State& state) {
    buildFrame(state, 10);
}

void NestedDoubling(benchmark::State& state) {
    constexpr int LEVELS = 20;
    constexpr int FIRST_SPRITE_ID = 100;
    sprite_test::SpriteTestLibrary data;
    data.addShape(FIRST_SHAPE_ID);
    for (int level = 0; level < LEVELS; ++level) {
        const int inner = level + 1 < LEVELS ? FIRST_SPRITE_ID + level + 1 : FIRST_SHAPE_ID;
        data.addSprite(sprite_test::sprite(
            FIRST_SPRITE_ID + level,
            {sprite_test::frame({sprite_test::place(1, inner, 1), sprite_test::place(2, inner, 2)})}));
    }
    for (auto _ : state) {
        const auto clip = data.clip(FIRST_SPRITE_ID);
        benchmark::DoNotOptimize(clip->numChildren());
    }
}

BENCHMARK(OneFramePlacing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneFramePlacingWithMasks)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(NestedDoubling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

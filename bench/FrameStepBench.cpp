// The frame step at the scale of a busy scene:
//   - a clip of 1,000 children playing on, each frame moving ten of them (the stack stays as it is), or
//     taking five away and placing five others at scattered depths (the stack changes every frame);
//   - a stage of 10,000 objects of which 10 listen to "enterFrame", stepped once per frame.
// Items are frames stepped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/core/app/Clock.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/Event.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace {

constexpr int CLIP_ID = 1;
constexpr int FIRST_SHAPE_ID = 10;
constexpr int CHILD_COUNT = 1000;
constexpr int FRAME_COUNT = 240;
constexpr int MOVES_PER_FRAME = 10;
constexpr int SWAPS_PER_FRAME = 5;
constexpr int FRAME_MS = 33;

std::string movedTo(int frame, int child) {
    return R"(,"matrix":[1,0,0,1,)" + std::to_string(child % 40 * 20 + frame % 7) + "," +
           std::to_string(child / 40 * 20) + "]";
}

// Frame 1 places CHILD_COUNT children, one symbol each, at depths 1, 2, ... in a scattered order.
std::vector<std::string> firstFrame(sprite_test::SpriteTestLibrary& data) {
    std::vector<std::string> objects;
    for (int child = 0; child < CHILD_COUNT; ++child) {
        data.addShape(FIRST_SHAPE_ID + child);
        const int depth = 1 + (child * 7919) % CHILD_COUNT;
        objects.push_back(sprite_test::place(child + 1, FIRST_SHAPE_ID + child, depth, movedTo(0, child)));
    }
    return objects;
}

std::shared_ptr<view::display::MovieClip> movingClip(sprite_test::SpriteTestLibrary& data) {
    std::vector<std::string> frames{sprite_test::frame(firstFrame(data))};
    for (int frame = 2; frame <= FRAME_COUNT; ++frame) {
        std::vector<std::string> objects;
        for (int move = 0; move < MOVES_PER_FRAME; ++move) {
            const int child = (frame * MOVES_PER_FRAME + move * 97) % CHILD_COUNT;
            objects.push_back(sprite_test::update(child + 1, movedTo(frame, child)));
        }
        frames.push_back(sprite_test::frame(objects));
    }
    data.addSprite(sprite_test::sprite(CLIP_ID, frames));
    return data.clip(CLIP_ID);
}

// Each frame takes away the five children placed longest ago (ids from 1 up) and places five new
// objects of the same symbols at depths past the first frame's, scattered among one another.
std::shared_ptr<view::display::MovieClip> changingClip(sprite_test::SpriteTestLibrary& data) {
    std::vector<std::string> frames{sprite_test::frame(firstFrame(data))};
    int nextId = CHILD_COUNT + 1;
    int oldest = 1;
    for (int frame = 2; frame <= FRAME_COUNT; ++frame) {
        std::vector<std::string> objects;
        for (int swap = 0; swap < SWAPS_PER_FRAME; ++swap) {
            objects.push_back(sprite_test::remove(oldest));
            const int symbol = FIRST_SHAPE_ID + (oldest - 1) % CHILD_COUNT;
            const int depth = CHILD_COUNT + 1 + (nextId * 7919) % (CHILD_COUNT * FRAME_COUNT);
            objects.push_back(sprite_test::place(nextId, symbol, depth, movedTo(frame, nextId)));
            ++oldest;
            ++nextId;
        }
        frames.push_back(sprite_test::frame(objects));
    }
    data.addSprite(sprite_test::sprite(CLIP_ID, frames));
    return data.clip(CLIP_ID);
}

void stepFrames(benchmark::State& state, const std::shared_ptr<view::display::MovieClip>& clip) {
    if (!clip || clip->numChildren() != CHILD_COUNT) {
        state.SkipWithError("the clip does not show its 1,000 children");
        return;
    }
    for (auto _ : state) {
        clip->_enterFrame(FRAME_MS);
        benchmark::DoNotOptimize(clip->numChildren());
    }
    state.SetItemsProcessed(state.iterations());
}

void ClipOf1000ChildrenMovingTen(benchmark::State& state) {
    sprite_test::SpriteTestLibrary data;
    stepFrames(state, movingClip(data));
}

void ClipOf1000ChildrenSwappingFive(benchmark::State& state) {
    sprite_test::SpriteTestLibrary data;
    stepFrames(state, changingClip(data));
}

// 100 sprites of 99 shapes each (10,000 objects with the sprites) on a stage; the first shape of
// every tenth sprite listens to "enterFrame".
void StageOf10000ObjectsTenListening(benchmark::State& state) {
    constexpr int SPRITES = 100;
    constexpr int SHAPES_PER_SPRITE = 99;
    constexpr int LISTENER_EVERY = 10;
    const auto clock = std::make_shared<core::app::ManualClock>();
    const auto stage = view::display::Stage::create(clock, 800, 600);
    int heard = 0;
    for (int index = 0; index < SPRITES; ++index) {
        const auto sprite = view::display::Sprite::create();
        for (int shapeIndex = 0; shapeIndex < SHAPES_PER_SPRITE; ++shapeIndex) {
            const auto shape = view::display::Shape::create();
            shape->graphics()->beginFill(0x336699);
            shape->graphics()->drawRect(shapeIndex, index, 4, 4);
            sprite->addChild(shape);
        }
        if (index % LISTENER_EVERY == 0) {
            sprite->getChildAt(0)->addEventListener(view::events::Event::ENTER_FRAME,
                                                    [&heard](view::events::Event&) { ++heard; });
        }
        stage->addChild(sprite);
    }
    for (auto _ : state) {
        clock->advance(FRAME_MS);
        stage->step();
    }
    if (heard != static_cast<int>(state.iterations()) * SPRITES / LISTENER_EVERY) {
        state.SkipWithError("not every listener heard every step");
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(ClipOf1000ChildrenMovingTen)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClipOf1000ChildrenSwappingFive)->Unit(benchmark::kMicrosecond);
BENCHMARK(StageOf10000ObjectsTenListening)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

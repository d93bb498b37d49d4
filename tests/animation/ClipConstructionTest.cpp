#include "animation/ClipConstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kit/view/display/MovieClip.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using sprite_test::frame;
using sprite_test::place;
using sprite_test::sprite;
using view::display::DisplayObject;
using view::display::DisplayObjectContainer;
using view::display::MovieClip;

constexpr int SHAPE_ID = 1;
constexpr int FIRST_SPRITE_ID = 100;

// Sprites FIRST_SPRITE_ID .. + levels - 1, each placing the next `copies` times; the last places a shape.
void addNestedSprites(sprite_test::SpriteTestLibrary& data, int levels, int copies) {
    data.addShape(SHAPE_ID);
    for (int level = 0; level < levels; ++level) {
        const int inner = level + 1 < levels ? FIRST_SPRITE_ID + level + 1 : SHAPE_ID;
        std::vector<std::string> objects;
        for (int copy = 1; copy <= copies; ++copy) objects.push_back(place(copy, inner, copy));
        data.addSprite(sprite(FIRST_SPRITE_ID + level, {frame(objects)}));
    }
}

// How many levels of containers with children lie below `object`, following the first child.
int filledLevels(const std::shared_ptr<DisplayObject>& object) {
    int levels = 0;
    for (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
         container && container->numChildren() > 0;
         container = std::dynamic_pointer_cast<DisplayObjectContainer>(container->getChildAt(0))) {
        ++levels;
    }
    return levels;
}

std::size_t countBelow(const DisplayObjectContainer& container) {
    std::size_t count = 0;
    std::vector<const DisplayObjectContainer*> pending{&container};
    while (!pending.empty()) {
        const DisplayObjectContainer* current = pending.back();
        pending.pop_back();
        for (int index = 0; index < current->numChildren(); ++index) {
            const auto child = current->getChildAt(index);
            ++count;
            if (const auto* inner = dynamic_cast<const DisplayObjectContainer*>(child.get())) pending.push_back(inner);
        }
    }
    return count;
}

std::string buildWithCapturedLog(const std::function<void()>& build) {
    testing::internal::CaptureStdout();
    build();
    return testing::internal::GetCapturedStdout();
}

struct HostileNesting {
    const char* name;
    int levels;
    int copies;
    ClipConstruction bounds;
    // Expected: levels of containers with children, from the root down; objects below the root; the log.
    int filled;
    std::size_t objects;
    std::string log;
};

TEST(ClipConstruction, HostileNestingStopsAtTheBoundsWithOneWarning) {
    const std::string tooDeep = "[anim.AnimTimeline] WARNING: Clips nested deeper than 256 levels are left empty\n";
    const std::vector<HostileNesting> cases = {
        // Within the bounds, everything is built and nothing is said.
        {"valid", 5, 2, ClipConstruction(), 5, 62, ""},
        // A chain deep enough to overflow the stack if followed; the levels past the limit are empty clips.
        {"deep chain", 10'000, 1, ClipConstruction(), 256, 256, tooDeep},
        {"chain at the limit", 256, 1, ClipConstruction(), 256, 256, ""},
        {"chain one past the limit", 257, 1, ClipConstruction(), 256, 256, tooDeep},
        // Doubling at every level: the budget cuts the tree after the first 1,000 objects.
        {"doubling", 20, 2, ClipConstruction(ClipConstruction::NESTING_LIMIT, 1000), 20, 1000,
         "[anim.AnimTimeline] WARNING: A clip may create at most 1000 display objects; the rest are left out\n"},
    };
    for (const HostileNesting& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        sprite_test::SpriteTestLibrary data;
        data.library->_clipConstruction = hostile.bounds;
        addNestedSprites(data, hostile.levels, hostile.copies);

        std::shared_ptr<MovieClip> clip;
        EXPECT_EQ(buildWithCapturedLog([&] { clip = data.clip(FIRST_SPRITE_ID); }), hostile.log);
        ASSERT_TRUE(clip);
        EXPECT_EQ(filledLevels(clip), hostile.filled);
        EXPECT_EQ(countBelow(*clip), hostile.objects);

        // Each clip has bounds of its own: the next one is built the same way and warns again.
        std::shared_ptr<MovieClip> next;
        EXPECT_EQ(buildWithCapturedLog([&] { next = data.clip(FIRST_SPRITE_ID); }), hostile.log);
        EXPECT_EQ(countBelow(*next), hostile.objects);
    }
}

TEST(ClipConstruction, TheBudgetCountsEveryObjectOfOneClip) {
    ClipConstruction construction(ClipConstruction::NESTING_LIMIT, 2);
    {
        const ClipConstruction::Level outer(construction);
        EXPECT_TRUE(construction.takeObject());
        {
            const ClipConstruction::Level inner(construction);
            EXPECT_TRUE(construction.takeObject());
        }
        // The inner level's objects stay counted until the whole clip is done.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(construction.takeObject());
        EXPECT_FALSE(construction.takeObject());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "[anim.AnimTimeline] WARNING: A clip may create at most 2 display objects; the rest are left out\n");
    }
    const ClipConstruction::Level fresh(construction);
    EXPECT_TRUE(construction.takeObject());
}

// Masks of one frame checked against their definition: a child is masked by the first mask in
// frame-object order whose range (above its depth, up to its clip depth) holds the child's depth.
TEST(ClipConstruction, ManyOverlappingMasksMatchTheirDefinition) {
    constexpr int OBJECTS = 400;
    std::mt19937 random(13);
    std::uniform_int_distribution<int> depths(1, 200);
    std::uniform_int_distribution<int> reach(0, 40);
    std::bernoulli_distribution isMask(0.2);

    sprite_test::SpriteTestLibrary data;
    struct Placed {
        int depth;
        int clipDepth;
    };
    std::map<int, Placed> bySymbol;  // every object its own symbol
    std::vector<std::string> objects;
    std::vector<int> maskSymbols;  // in frame-object id order
    for (int id = 1; id <= OBJECTS; ++id) {
        const int symbol = 1000 + id;
        data.addShape(symbol);
        const int depth = depths(random);
        const int clipDepth = isMask(random) ? depth + reach(random) : 0;
        bySymbol[symbol] = {depth, clipDepth};
        if (clipDepth > 0) maskSymbols.push_back(symbol);
        objects.push_back(place(id, symbol, depth, clipDepth > 0 ? ",\"clipDepth\":" + std::to_string(clipDepth) : ""));
    }
    data.addSprite(sprite(FIRST_SPRITE_ID, {frame(objects)}));
    const auto clip = data.clip(FIRST_SPRITE_ID);

    std::map<int, std::shared_ptr<DisplayObject>> childBySymbol;
    ASSERT_EQ(clip->numChildren(), OBJECTS);
    for (int index = 0; index < clip->numChildren(); ++index) {
        childBySymbol[static_cast<int>(clip->getChildAt(index)->width())] = clip->getChildAt(index);
    }
    int masked = 0;
    for (const auto& [symbol, placed] : bySymbol) {
        const auto expected = std::ranges::find_if(maskSymbols, [&](int mask) {
            return bySymbol[mask].depth < placed.depth && placed.depth <= bySymbol[mask].clipDepth;
        });
        const auto expectedMask = expected == maskSymbols.end() ? nullptr : childBySymbol[*expected];
        EXPECT_EQ(childBySymbol[symbol]->mask(), expectedMask) << "symbol " << symbol;
        masked += expectedMask ? 1 : 0;
    }
    // The data exercises both outcomes.
    EXPECT_GT(masked, OBJECTS / 4);
    EXPECT_LT(masked, OBJECTS);
}

}  // namespace
}  // namespace anim

/*
 * Drives AnimTimeline through MovieClips made from sprite records, mostly with the clips stopped
 * and moved by gotoAndStop. Each expectation is a bottom-to-top list of child widths, standing for
 * shape symbol ids, with 0 for shapes the test adds itself. The tests fix how placements, updates
 * and removals build the depth-sorted child stack, and how masks come from clip depths. They also
 * cover when a frame's objects are applied again and how children added from outside are kept
 * above the timeline's own. The rest cover scale-9 sprites, scripts, labels and instance fields.
 */
#include "animation/AnimTimeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimSpriteSymbol.h"
#include "animation/DisplayClass.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Shape.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using sprite_test::frame;
using sprite_test::place;
using sprite_test::remove;
using sprite_test::sprite;
using sprite_test::update;
using view::display::DisplayObject;
using view::display::MovieClip;

// Tests step by multiples of this and expect that many frames: 3 * FRAME_MS moves a 30 fps clip
// from frame 1 to frame 4.
constexpr int FRAME_MS = 33;  // one frame at 30 frames per second

// Three shape symbols (10, 11, 12, ...) for children, and clips made from sprite records.
class AnimTimelineTest : public testing::Test {
protected:
    void SetUp() override {
        // Adds shape symbols 10 to 16, so children drawn from them measure 10 to 16 wide.
        for (int id = 10; id <= 16; ++id) data.addShape(id);
    }

    std::shared_ptr<MovieClip> clipOf(const std::vector<std::string>& frames, const std::string& more = "") {
        data.addSprite(sprite(1, frames, more));
        auto clip = data.clip(1);
        // Every call registers its record as sprite 1. The clip is stopped at once, so only
        // gotoAndStop moves it and time does not.
        clip->stop();
        return clip;
    }

    // The children in index order, by the width of their drawing (the shape symbol's id).
    static std::vector<int> childSymbols(const MovieClip& clip) {
        std::vector<int> symbols;
        for (int index = 0; index < clip.numChildren(); ++index) {
            // Bounds are taken in the child's own space, so the child's position does not change
            // the measured width.
            symbols.push_back(static_cast<int>(clip.getChildAt(index)->getBounds(*clip.getChildAt(index)).width));
        }
        return symbols;
    }

    using Names = std::vector<std::string>;
    static Names childNames(const MovieClip& clip) {
        Names names;
        for (int index = 0; index < clip.numChildren(); ++index) names.push_back(clip.getChildAt(index)->name());
        return names;
    }

    static std::shared_ptr<DisplayObject> childOfSymbol(const MovieClip& clip, int symbol) {
        for (int index = 0; index < clip.numChildren(); ++index) {
            const auto child = clip.getChildAt(index);
            // Returns the first child whose width matches, or null when that symbol is not on the
            // stack.
            if (static_cast<int>(child->getBounds(*child).width) == symbol) return child;
        }
        return nullptr;
    }

    sprite_test::SpriteTestLibrary data;
};

TEST_F(AnimTimelineTest, ChildrenAreCreatedOnceAndStackedByDepth) {
    const auto clip = clipOf({
        frame({place(1, 10, 5), place(2, 11, 1), place(3, 12, 3)}),
        frame({place(4, 13, 2)}),
        frame({remove(2)}),
    });
    // Stacking follows depth, not placement order: depths 1, 3 and 5 hold 11, 12 and 10.
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{11, 12, 10}));
    // Every child of every frame exists from the start.
    const auto& timeline = dynamic_cast<AnimTimeline&>(*clip->timeline());
    // Instances for all four ids exist on frame 1. The entry at index 3, the fourth placement,
    // records initFrame 2, the frame that places it.
    EXPECT_EQ(timeline._activeInstances->size(), 4u);
    EXPECT_EQ(timeline._activeInstances->at(3)->initFrame, 2);

    clip->gotoAndStop(2);
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{11, 13, 12, 10}));
    clip->gotoAndStop(3);
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{13, 12, 10}));
    clip->gotoAndStop(1);
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{11, 12, 10}));
    // Going forward and back never makes a second object: each shape symbol reports a single
    // creation.
    for (int id = 10; id <= 13; ++id) {
        EXPECT_EQ(std::dynamic_pointer_cast<sprite_test::ShapeStandIn>(data.library->symbols->at(id))->created, 1);
    }
}

TEST_F(AnimTimelineTest, MasksByClipDepth) {
    const auto clip = clipOf({
        // The mask (depth 2, clip depth 5) covers depths 3 to 5.
        frame({place(1, 10, 2, R"(,"clipDepth":5)"), place(2, 11, 3), place(3, 12, 5), place(4, 13, 6)}),
        // A frame without masks leaves the masks set earlier.
        frame({remove(1)}),
        // A frame whose only mask matches none of them clears theirs.
        frame({place(5, 14, 10, R"(,"clipDepth":12)")}),
    });
    // The mask sits at depth 2 with clip depth 5, so it masks the children at depths 3 and 5 (11
    // and 12). It does not mask 13 at depth 6, nor itself.
    const auto mask = childOfSymbol(*clip, 10);
    ASSERT_TRUE(mask);
    EXPECT_EQ(childOfSymbol(*clip, 11)->mask(), mask);
    EXPECT_EQ(childOfSymbol(*clip, 12)->mask(), mask);
    EXPECT_EQ(childOfSymbol(*clip, 13)->mask(), nullptr);
    EXPECT_EQ(mask->mask(), nullptr);
    // The mask is an ordinary child of the stack.
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{10, 11, 12, 13}));

    clip->gotoAndStop(2);
    EXPECT_EQ(childOfSymbol(*clip, 10), nullptr);
    // Removing the mask child does not unset the mask that 11 already carries.
    EXPECT_EQ(childOfSymbol(*clip, 11)->mask(), mask);

    // The frame-3 mask, at depth 10 with clip depth 12, covers no remaining child, yet the masks
    // of 11 and 12 are cleared.
    clip->gotoAndStop(3);
    EXPECT_EQ(childOfSymbol(*clip, 11)->mask(), nullptr);
    EXPECT_EQ(childOfSymbol(*clip, 12)->mask(), nullptr);
}

TEST_F(AnimTimelineTest, PlacementResetsTheTintAndAReplacedChildIsTheSameObject) {
    const std::string tint = R"(,"colorTransform":[10,20,20,20,100,0,0,0])";
    const auto clip = clipOf({
        frame({place(1, 10, 1, tint + R"(,"name":"hat")")}),
        frame({update(1, R"(,"matrix":[1,0,0,1,200,0])")}),
        frame({remove(1)}),
        // Placed again under a new id, with the same symbol and depth.
        frame({place(7, 10, 1, R"(,"matrix":[1,0,0,1,400,0])")}),
    });
    // The first placement gives the name "hat" and a tint whose red multiplier reads 10 / 20 =
    // 0.5.
    const auto child = clip->getChildAt(0);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->name(), "hat");
    EXPECT_DOUBLE_EQ(child->colorTransform().redMultiplier, 0.5);

    clip->gotoAndStop(2);
    // The update's translation of 200 twentieths gives x = 10.
    EXPECT_DOUBLE_EQ(child->x(), 10);
    EXPECT_DOUBLE_EQ(child->colorTransform().redMultiplier, 0.5) << "an update keeps the tint";

    clip->gotoAndStop(3);
    EXPECT_EQ(clip->numChildren(), 0);

    clip->gotoAndStop(4);
    ASSERT_EQ(clip->numChildren(), 1);
    // Id 7, with the same symbol at the same depth, gets the object id 1 used, now at x = 400 / 20
    // = 20. The name set by the first placement is kept.
    EXPECT_EQ(clip->getChildAt(0), child);
    EXPECT_DOUBLE_EQ(child->x(), 20);
    EXPECT_TRUE(child->colorTransform().isIdentity()) << "a placement without a tint resets it";
    EXPECT_EQ(child->name(), "hat");

    // Backwards rebuilds from frame 1: its placement applies again.
    clip->gotoAndStop(2);
    EXPECT_DOUBLE_EQ(child->x(), 10);
    EXPECT_DOUBLE_EQ(child->colorTransform().redMultiplier, 0.5);
}

TEST_F(AnimTimelineTest, AFrameObjectAppliesOnlyOnceInARow) {
    const auto clip = clipOf({frame({place(1, 10, 1, R"(,"matrix":[1,0,0,1,100,0])")}), frame({})});
    const auto child = clip->getChildAt(0);
    // A change made from outside, after frame 1 set x to 100 / 20 = 5.
    child->setX(77);
    clip->gotoAndStop(2);
    // The rebuild of frame 1 meets the placement already last applied to the child.
    clip->gotoAndStop(1);
    // That placement was the last one applied to the child, so it is not applied again and the
    // outside value 77 survives.
    EXPECT_DOUBLE_EQ(child->x(), 77);
}

TEST_F(AnimTimelineTest, AStepOverSeveralFramesAppliesEachOfThem) {
    data.library->frameRate = 30;
    data.addSprite(sprite(1, {
                                 frame({place(1, 10, 1)}),
                                 frame({place(2, 11, 2)}),
                                 frame({update(2, R"(,"matrix":[1,0,0,1,200,0])")}),
                                 frame({}),
                                 frame({}),
                             }));
    const auto clip = data.clip(1);
    ASSERT_TRUE(clip->isPlaying());
    // One 99 ms step goes from frame 1 to frame 4. Frame 3's update is still applied on the way,
    // moving child 11 to x = 200 / 20 = 10.
    clip->_enterFrame(3 * FRAME_MS);
    EXPECT_EQ(clip->currentFrame(), 4);
    const auto second = childOfSymbol(*clip, 11);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->x(), 10);
}

TEST_F(AnimTimelineTest, LoopBackToAStaticFirstFrameTouchesNoChild) {
    struct Case {
        std::string name;
        std::vector<std::string> frames;
        int childrenAfterWrap;
    };
    const std::vector<Case> cases = {
        // Only frame 1 changes anything: the wrap leaves the display list as it is.
        {"static", {frame({place(1, 10, 1)}), frame({}), frame({})}, 0},
        // A later frame changes something: the wrap rebuilds frame 1.
        {"changing", {frame({place(1, 10, 1)}), frame({update(1, R"(,"visible":true)")}), frame({})}, 1},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto clip = clipOf(testCase.frames);
        clip->gotoAndStop(3);
        // Other code takes the child away; only a rebuild puts it back.
        clip->removeChildAt(0);
        // In the static case frames 2 and 3 change nothing, so the wrap to frame 1 rebuilds
        // nothing and the removed child stays away.
        clip->gotoAndStop(1);
        EXPECT_EQ(clip->numChildren(), testCase.childrenAfterWrap);
    }
}

TEST_F(AnimTimelineTest, NestedClipRestartsWhenItLeaves) {
    data.addSprite(sprite(2, {frame({place(1, 10, 1)}), frame({}), frame({})}));
    const auto clip = clipOf({frame({place(1, 2, 1)}), frame({remove(1)})});
    const auto nested = std::dynamic_pointer_cast<MovieClip>(clip->getChildAt(0));
    ASSERT_TRUE(nested);
    // The nested clip is stopped on its frame 3 before it leaves.
    nested->gotoAndStop(3);

    clip->gotoAndStop(2);
    EXPECT_EQ(clip->numChildren(), 0);
    // Once the parent's frame 2 takes it off, it is back at frame 1 and playing.
    EXPECT_EQ(nested->currentFrame(), 1);
    EXPECT_TRUE(nested->isPlaying());
}

TEST_F(AnimTimelineTest, ForeignChildrenStayAboveTheTimelinesOwn) {
    const auto clip = clipOf({frame({place(1, 10, 1)}), frame({remove(1), place(2, 11, 1), place(3, 12, 2)})});
    const auto foreign = view::display::Shape::create();
    // The foreign shape is added after the timeline's child, so it starts on top.
    clip->addChild(foreign);

    // Frame 2 swaps in two timeline children, and the foreign shape stays at the top, index 2.
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->numChildren(), 3);
    EXPECT_EQ(clip->getChildAt(2), foreign);
    clip->gotoAndStop(1);
    EXPECT_EQ(clip->numChildren(), 2);
    EXPECT_EQ(clip->getChildAt(1), foreign);
}

TEST_F(AnimTimelineTest, ForeignChildrenKeepTheirOrderAboveTheTimelinesOwn) {
    const auto clip = clipOf({frame({place(1, 10, 1)}), frame({place(2, 11, 2)}), frame({remove(1)})});
    childOfSymbol(*clip, 10)->setName("a");
    const auto foreign1 = view::display::Shape::create();
    const auto foreign2 = view::display::Shape::create();
    foreign1->setName("foreign1");
    foreign2->setName("foreign2");
    // foreign1 is put below the timeline's child "a", at index 0.
    clip->addChildAt(foreign1, 0);
    clip->addChild(foreign2);
    ASSERT_EQ(childNames(*clip), (Names{"foreign1", "a", "foreign2"}));

    clip->gotoAndStop(2);
    childOfSymbol(*clip, 11)->setName("b");
    // After the frame change both foreign children sit above a and b, in the order they had in the
    // list.
    EXPECT_EQ(childNames(*clip), (Names{"a", "b", "foreign1", "foreign2"}));
    clip->gotoAndStop(3);
    EXPECT_EQ(childNames(*clip), (Names{"b", "foreign1", "foreign2"}));
    clip->gotoAndStop(1);
    EXPECT_EQ(childNames(*clip), (Names{"a", "foreign1", "foreign2"}));

    // Moved below the timeline's children, with one of those leaving at the next frame.
    clip->gotoAndStop(2);
    // foreign2 is moved to index 0, below the timeline's children, just before a frame that
    // removes one of them.
    clip->setChildIndex(foreign2, 0);
    clip->gotoAndStop(3);
    // foreign2 comes out above b but below foreign1: the foreign children keep the relative order
    // they had when the frame changed.
    EXPECT_EQ(childNames(*clip), (Names{"b", "foreign2", "foreign1"}));
}

TEST_F(AnimTimelineTest, AChildPlacedUnderTwoIdsIsStackedOnce) {
    // Frame 2 places symbol 10 at depth 1 again under id 3 while id 1 still holds it: one child.
    const auto clip = clipOf({frame({place(1, 10, 1), place(2, 11, 2)}), frame({place(3, 10, 1)})});
    const auto foreign = view::display::Shape::create();
    clip->addChild(foreign);

    clip->gotoAndStop(2);
    ASSERT_EQ(clip->numChildren(), 3);
    // Symbol 10 appears once, below 11, and the foreign shape reads width 0 on top.
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{10, 11, 0}));
    EXPECT_EQ(clip->getChildAt(2), foreign);
}

TEST_F(AnimTimelineTest, AChildUnderTwoIdsKeepsItsFirstIdsPlaceAmongEqualDepths) {
    // Ids 1 and 3 hold one child (10); id 2 holds another (11) at the same depth, between them. The
    // mask (12) is also held under two ids.
    const auto clip = clipOf({frame({place(1, 10, 4), place(2, 11, 4), place(4, 12, 1, R"(,"clipDepth":5)")}),
                              frame({place(3, 10, 4), place(5, 12, 1, R"(,"clipDepth":5)")})});
    clip->gotoAndStop(2);
    // 12 comes first at depth 1. At depth 4, child 10 comes before 11 because id 1 came before id
    // 2. The mask held under two ids still masks both.
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{12, 10, 11}));
    const auto mask = childOfSymbol(*clip, 12);
    EXPECT_EQ(childOfSymbol(*clip, 10)->mask(), mask);
    EXPECT_EQ(childOfSymbol(*clip, 11)->mask(), mask);
}

TEST_F(AnimTimelineTest, TheStackFollowsPlacementsAsFramesComeAndGo) {
    // Ids 1 and 3 hold child 10; id 2 holds child 11 at the same depth. When id 1 goes, child 10
    // stacks where id 3 puts it, above child 11. Children leaving from the bottom and one arriving
    // between the others keep the rest in order.
    const auto clip = clipOf({
        frame({place(1, 10, 4), place(2, 11, 4), place(4, 12, 1), place(5, 13, 2), place(6, 14, 9)}),
        frame({place(3, 10, 4)}),
        frame({remove(1)}),
        frame({remove(4), remove(5), place(7, 15, 6)}),
        frame({update(6, R"(,"matrix":[1,0,0,1,5,0])")}),
    });
    const auto foreign = view::display::Shape::create();
    clip->addChild(foreign);
    // Expected stacks for frames 1 to 5, with 0 the foreign shape. Frame 3 swaps 10 and 11 once id
    // 1 is gone. Frame 4 drops 12 and 13 from the bottom and puts 15, at depth 6, between depth 4
    // and 14 at depth 9. Frame 5 only moves id 6.
    const std::vector<std::vector<int>> expected = {
        {12, 13, 10, 11, 14, 0}, {12, 13, 10, 11, 14, 0}, {12, 13, 11, 10, 14, 0}, {11, 10, 15, 14, 0}, {11, 10, 15, 14, 0}};
    for (int frameNumber = 1; frameNumber <= 5; ++frameNumber) {
        clip->gotoAndStop(frameNumber);
        EXPECT_EQ(childSymbols(*clip), expected[static_cast<std::size_t>(frameNumber - 1)]) << "frame " << frameNumber;
    }
    // Going back to frame 1 rebuilds from the start and gives the same stack as the first visit.
    clip->gotoAndStop(1);
    EXPECT_EQ(childSymbols(*clip), expected[0]) << "back at frame 1";
}

TEST_F(AnimTimelineTest, AFrameThatChangesNoPlacementStillMendsWhatOtherCodeChanged) {
    struct Case {
        std::string name;
        std::function<void(MovieClip&)> change;
    };
    // Each case disturbs frame 1's stack, where 10 at depth 1 with clip depth 2 masks 11 and 12
    // sits at depth 3.
    const std::vector<Case> cases = {
        {"child taken away", [](MovieClip& clip) { clip.removeChildAt(0); }},
        {"child moved up", [](MovieClip& clip) { clip.setChildIndex(clip.getChildAt(0), 2); }},
        {"foreign child put below", [](MovieClip& clip) { clip.addChildAt(view::display::Shape::create(), 0); }},
        {"mask taken off", [](MovieClip& clip) { clip.getChildAt(1)->setMask(nullptr); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto clip = clipOf({frame({place(1, 10, 1, R"(,"clipDepth":2)"), place(2, 11, 2), place(3, 12, 3)}),
                                  frame({update(3, R"(,"matrix":[1,0,0,1,5,0])")})});
        testCase.change(*clip);
        clip->gotoAndStop(2);
        const std::vector<int> symbols = childSymbols(*clip);
        // Frame 2 only moves id 3, yet the first three children come back as 10, 11, 12 and 11 is
        // masked again. Only three are compared because a foreign shape may follow.
        EXPECT_EQ(std::vector<int>(symbols.begin(), symbols.begin() + 3), (std::vector<int>{10, 11, 12}));
        EXPECT_EQ(clip->getChildAt(1)->mask(), clip->getChildAt(0));
    }
}

TEST_F(AnimTimelineTest, Scale9SpriteCopiesItsLowestShapeAndKeepsItsChildren) {
    const auto clip = clipOf({frame({place(1, 12, 2), place(2, 11, 1)}), frame({remove(2)}), frame({remove(1)})},
                             R"(,"scale9Grid":[0,0,100,100])");
    // The lowest child by depth is shape 11 at depth 1, and the clip's own graphics hold a copy of
    // its commands.
    const auto lowest = childOfSymbol(*clip, 11);
    ASSERT_TRUE(lowest);
    EXPECT_EQ(clip->graphics()->commands(),
              std::dynamic_pointer_cast<view::display::Shape>(lowest)->graphics()->commands());

    // After id 2 leaves, 12 is the lowest child and its drawing is copied instead.
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->graphics()->commands(),
              std::dynamic_pointer_cast<view::display::Shape>(childOfSymbol(*clip, 12))->graphics()->commands());
    EXPECT_EQ(clip->numChildren(), 2) << "children are never removed from a scale-9 sprite";

    // With no placements left, the clip's own drawing is empty.
    clip->gotoAndStop(3);
    EXPECT_TRUE(clip->graphics()->isEmpty());
}

TEST_F(AnimTimelineTest, Scale9SpriteWhoseLowestChildIsNoShapeDrawsNothing) {
    data.addSprite(sprite(2, {frame({place(1, 10, 1)})}));
    // On frame 1 the lowest child is shape 11, so something is drawn.
    const auto clip = clipOf({frame({place(1, 11, 2)}), frame({place(2, 2, 1)})}, R"(,"scale9Grid":[0,0,100,100])");
    ASSERT_FALSE(clip->graphics()->isEmpty());

    // Frame 2 puts sprite 2 at depth 1, below 11. The lowest child is now a clip, not a shape, so
    // the drawing is cleared although shape 11 remains.
    clip->gotoAndStop(2);
    ASSERT_TRUE(std::dynamic_pointer_cast<MovieClip>(clip->getChildAt(0)));
    EXPECT_TRUE(clip->graphics()->isEmpty());
    EXPECT_EQ(clip->numChildren(), 2);
}

TEST_F(AnimTimelineTest, ScriptsAndLabelsSeeBuiltFrames) {
    auto symbol = data.addSprite(sprite(1, {
                                               frame({place(1, 10, 1)}, R"(,"label":"start")"),
                                               frame({place(2, 11, 2)}),
                                               frame({place(3, 12, 3)}, R"(,"labels":["stop","end"])"),
                                           }));
    std::vector<int> childrenSeen;
    // The symbol's script for frame 2 (index 1) runs with the clip and records the child count at
    // that moment.
    symbol->frames[1].script = [&childrenSeen](const std::shared_ptr<MovieClip>& clip) {
        childrenSeen.push_back(clip->numChildren());
    };
    const auto clip = data.clip(1);
    // addFrameScript counts from 0, so 2 is frame 3. The result {2, 3} shows each script runs
    // after its frame's children are built, and this one stops the clip on frame 3.
    clip->addFrameScript(2, [&clip, &childrenSeen] {
        childrenSeen.push_back(clip->numChildren());
        clip->stop();
    });

    // A 1 ms step stays on frame 1.
    clip->_enterFrame(1);
    EXPECT_EQ(clip->currentFrameLabel(), "start");
    // Two frames' worth of time, from frame 1 to frame 3.
    clip->_enterFrame(2 * FRAME_MS);
    EXPECT_EQ(childrenSeen, (std::vector<int>{2, 3}));
    EXPECT_EQ(clip->currentFrame(), 3);
    // Frame 3 has two labels and the current label reads the last one, "end"; the clip lists all
    // three labels.
    EXPECT_EQ(clip->currentFrameLabel(), "end");
    EXPECT_EQ(clip->currentLabels().size(), 3u);
    clip->gotoAndStop("start");
    EXPECT_EQ(clip->numChildren(), 1);
}

TEST_F(AnimTimelineTest, FrameObjectsWithoutAChildAreSkipped) {
    const auto clip = clipOf({
        frame({place(1, 99, 1), place(2, 10, 2), R"({"type":7,"id":2})"}),
        frame({update(1, R"(,"name":"x")"), remove(99)}),
    });
    // Symbol 99 is not in the library. The type 7 object, the update of id 1 and the removal of 99
    // find no child, so all are passed over and only 10 is stacked.
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{10}));
    clip->gotoAndStop(2);
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{10}));
}

TEST_F(AnimTimelineTest, PropertiesOfAFrameObject) {
    const auto clip = clipOf({
        frame({place(1, 10, 1, R"(,"visible":false,"blendMode":"screen","cacheAsBitmap":1)")}),
        frame({update(1, R"(,"visible":"1")")}),
    });
    const auto child = clip->getChildAt(0);
    // visible false reads through, the blend mode "screen" is taken, and a cacheAsBitmap of 1
    // reads as true.
    EXPECT_FALSE(child->visible());
    EXPECT_EQ(child->blendMode(), view::display::BlendMode::Screen);
    EXPECT_TRUE(child->cacheAsBitmap());
    // Filters are set from outside to see whether the next frame object keeps them.
    child->setFilters({view::filters::BlurFilter{}});
    clip->gotoAndStop(2);
    // The string "1" reads as visible. The blend mode is absent from the update and stays screen.
    EXPECT_TRUE(child->visible());
    EXPECT_EQ(child->blendMode(), view::display::BlendMode::Screen);
    EXPECT_TRUE(child->filters().empty()) << "a frame object without filters clears them";
}

// A clip class with members that follow named children.
class FieldClip : public MovieClip, public InstanceFields {
public:
    static std::shared_ptr<FieldClip> create() { return construct<FieldClip>(); }

    // The field names the timeline may try to bind; "play" is refused by setInstanceField.
    std::vector<std::string> instanceFieldNames() const override { return {"hat", "play", "coat"}; }
    // Receives a named child and returns whether it could be stored. coat keeps only shapes and
    // gets null otherwise.
    bool setInstanceField(const std::string& name, const std::shared_ptr<DisplayObject>& child) override {
        if (name == "hat") hat = child;
        if (name == "coat") coat = std::dynamic_pointer_cast<view::display::Shape>(child);
        // "play" names a method here: nothing can be stored in it.
        return name != "play";
    }

    std::shared_ptr<DisplayObject> hat;
    std::shared_ptr<view::display::Shape> coat;
};

TEST_F(AnimTimelineTest, NamedChildrenAreBoundToMembers) {
    registerDisplayClass<FieldClip>("test.timeline.FieldClip");
    data.addSprite(
        sprite(1,
               {frame({place(1, 10, 1, R"(,"name":"play")"), place(2, 11, 2, R"(,"name":"hat")")}),
                frame({remove(2), place(3, 12, 3, R"(,"name":"hat")"), place(4, 13, 4, R"(,"name":"coat")")})},
               R"(,"className":"test.timeline.FieldClip")"));
    const auto clip = std::dynamic_pointer_cast<FieldClip>(data.clip(1));
    ASSERT_TRUE(clip);
    // After frame 1, hat is child 11 and coat is unset because no child is named coat yet. The
    // refused "play" does not stop the other binding.
    EXPECT_EQ(clip->hat, childOfSymbol(*clip, 11));
    EXPECT_EQ(clip->coat, nullptr);
    clip->gotoAndStop(2);
    // After id 2 leaves, hat follows the new child named hat, 12, and coat binds to 13.
    EXPECT_EQ(clip->hat, childOfSymbol(*clip, 12));
    EXPECT_EQ(clip->coat, childOfSymbol(*clip, 13));
}

TEST_F(AnimTimelineTest, ExtremeDepthsSortWithoutOverflow) {
    const auto clip = clipOf({frame({place(1, 10, 2147483647), place(2, 11, -2147483647 - 1), place(3, 12, 0)})});
    // The lowest and highest int depths still order as 11 (minimum), 12 (0), 10 (maximum).
    EXPECT_EQ(childSymbols(*clip), (std::vector<int>{11, 12, 10}));
}

}  // namespace
}  // namespace anim

/*
 * Checks that a FrameRenderer kept across frames, which redraws only where the tree changed, ends
 * with the same pixels as a fresh renderer drawing the whole frame. A seeded ChangingScene applies
 * random edits to a varied display tree. After each step the kept renderer's surface is compared
 * with a new single-thread renderer's, once on one thread and once in four bands. Further tests
 * check the damage rectangles that a move or a hide reports, that each change below still
 * containers is drawn once and then leaves no damage, a corner lying just below a band boundary,
 * and how DamageRegion merges and clips its rectangles.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/DamageRegion.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/text/TextField.h"
#include "tests/support/render/ClippedEdges.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render {
namespace {

using testing::CLIPPED_EDGE_TOLERANCE;
using testing::picture;
using testing::shapeAt;

const FrameSetup SETUP = testing::changingSceneSetup();

// Content of every kind the renderer draws, which a seeded random walk keeps changing: shapes with
// miter joints, square caps and hinted lines, gradients, a bitmap and a bitmap fill, a text field,
// containers with filters, blend modes inside and outside layers, a mask and a scale-9 grid.
class ChangingScene {
public:
    // Every random value comes from random_ in a fixed order: first while building, then in each
    // change. The same seed therefore gives the same scene and the same sequence of edits, which
    // lets a failure reported by seed and step be replayed.
    explicit ChangingScene(unsigned seed) : random_(seed) {
        root = display::Sprite::create();
        pixels_ = picture(40, 30);
        // Six top-level shapes at random places, each with one of the four random drawings.
        for (int index = 0; index < 6; ++index) addShape(*root);
        auto bitmap = display::Bitmap::create(pixels_);
        bitmap->setX(150);
        bitmap->setY(20);
        root->addChild(bitmap);
        field_ = text::TextField::create();
        field_->setText("Damaged frames");
        field_->setBorder(true);
        field_->setBackground(true);
        field_->setX(30);
        field_->setY(180);
        root->addChild(field_);
        auto filtered = display::Sprite::create();
        filtered->setFilters({filters::GlowFilter{}, filters::DropShadowFilter{}});
        for (int index = 0; index < 3; ++index) addShape(*filtered);
        root->addChild(filtered);
        auto blurred = display::Sprite::create();
        blurred->setFilters({filters::BlurFilter{6, 3, 2}});
        addShape(*blurred);
        // An Erase shape inside a blurred container, so erasing happens within that container's
        // filtered layer.
        auto erased = shapeAt(20, 20, [](auto& graphics) {
            graphics.beginFill(0);
            graphics.drawCircle(0, 0, 15);
        });
        erased->setBlendMode(display::BlendMode::Erase);
        blurred->addChild(erased);
        root->addChild(blurred);
        auto masked = display::Sprite::create();
        for (int index = 0; index < 2; ++index) addShape(*masked);
        mask_ = shapeAt(100, 100, [](auto& graphics) {
            graphics.beginFill(0);
            graphics.drawCircle(0, 0, 60);
        });
        // The mask is added to the tree, and collect leaves it out of objects_, so change never
        // moves or edits it directly.
        root->addChild(mask_);
        masked->setMask(mask_);
        root->addChild(masked);
        auto gridded = display::Sprite::create();
        gridded->graphics()->beginFill(0x3060C0);
        gridded->graphics()->drawRect(0, 0, 60, 40);
        gridded->setScale9Grid(geom::Rectangle{10, 10, 40, 20});
        gridded->setX(220);
        gridded->setY(150);
        root->addChild(gridded);
        // objects_ is filled once here; later reparenting keeps the same objects in the list,
        // since change creates no new display objects.
        collect(*root);
    }

    // One change of a random kind to a random object.
    void change() {
        // objects_ is never empty here, because the constructor adds many children, so pick's
        // bound cannot wrap.
        const auto& object = objects_[pick(objects_.size())];
        // Twelve kinds of edit, numbered 0 to 11.
        switch (pick(12)) {
            case 0:
                object->setX(object->x() + between(-40, 40));
                break;
            case 1:
                object->setY(object->y() + between(-30, 30));
                break;
            case 2:
                object->setRotation(between(-180, 180));
                break;
            case 3:
                object->setScaleX(between(0.3, 1.8));
                break;
            case 4:
                object->setAlpha(between(0, 1));
                break;
            case 5:
                // A toggle, so picking this case twice for the same object makes it visible again.
                object->setVisible(!object->visible());
                break;
            case 6:
                // Random multipliers and offsets for some colour channels; the remaining fields
                // stay at 1 and 0.
                object->setColorTransform(
                    {between(0.2, 1), 1, between(0.5, 1.5), 1, between(-80, 80), 0, 0, between(-50, 60)});
                break;
            case 7:
                object->setBlendMode(pick(2) ? display::BlendMode::Multiply : display::BlendMode::Normal);
                break;
            case 8:
                // Only shapes get a new drawing; when the pick is a sprite, bitmap or text field,
                // this case changes nothing.
                if (auto shape = std::dynamic_pointer_cast<display::Shape>(object)) {
                    shape->graphics()->clear();
                    drawSomething(*shape->graphics());
                }
                break;
            case 9:
                // Edits the shared pixels_, which feed the bitmap and every bitmap fill, and the
                // text, whatever object was picked. The rectangle always fits: x + 10 is at most
                // 40 and y + 8 at most 28 on the 40 by 30 picture. The colour is opaque with
                // random RGB.
                pixels_->fillRect({between(0, 30), between(0, 20), 10, 8}, 0xFF000000u | std::uint32_t(pick(0xFFFFFF)));
                field_->setText(pick(2) ? "Changed text" : "Other words here");
                break;
            case 10:
                moveAmongSiblings(object);
                break;
            case 11:
                // Half the time the object loses every filter; otherwise it gets a single blur of
                // random width.
                object->setFilters(pick(2)
                                       ? std::vector<filters::BitmapFilter>{}
                                       : std::vector<filters::BitmapFilter>{filters::BlurFilter{between(1, 8), 2, 1}});
                break;
        }
    }

    std::shared_ptr<display::Sprite> root;

private:
    // Uniform over 0 to count - 1 inclusive; with count 0 the unsigned bound would wrap, and every
    // caller passes at least 1.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    // Uniform real in the half-open range from low to high.
    double between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    // Puts the shape's origin anywhere in the frame; its drawing is placed around that origin.
    void addShape(display::Sprite& parent) {
        parent.addChild(shapeAt(between(0, testing::CHANGING_SCENE_WIDTH), between(0, testing::CHANGING_SCENE_HEIGHT),
                                [&](auto& graphics) { drawSomething(graphics); }));
    }

    // One of four drawings around the shape's origin: a translucent rectangle, a radial gradient
    // circle, a stroked open path or a bitmap-filled ellipse.
    void drawSomething(display::Graphics& graphics) {
        switch (pick(4)) {
            case 0:
                graphics.beginFill(std::uint32_t(pick(0xFFFFFF)), between(0.3, 1));
                graphics.drawRect(-between(5, 30), -between(5, 30), between(10, 60), between(10, 60));
                break;
            case 1:
                graphics.beginGradientFill(display::GradientType::Radial, {0xFF0000, 0x0000FF}, {1, 0.5}, {0, 255},
                                           geom::Matrix{0.03, 0, 0, 0.03, 0, 0});
                graphics.drawCircle(0, 0, between(8, 40));
                break;
            case 2:
                // A random width with square caps and miter joints; the flag taken from pick(2) is
                // set for about half the strokes.
                graphics.lineStyle({between(1, 9), 0x208020, 1, pick(2) == 0, display::LineScaleMode::Normal,
                                    display::CapsStyle::Square, display::JointStyle::Miter, 8});
                // Two segments meeting at a sharp corner, so the miter joint and the square caps
                // both reach past the path.
                graphics.moveTo(0, 0);
                graphics.lineTo(between(10, 50), between(2, 6));
                graphics.lineTo(0, between(4, 12));
                break;
            case 3:
                graphics.beginBitmapFill(pixels_);
                graphics.drawEllipse(-20, -10, between(20, 50), between(15, 40));
                break;
        }
    }

    // One time in three the object goes to root at a random index, where the bound includes
    // numChildren so appending at the end is possible. Otherwise it is reordered within its own
    // parent. An object with no parent is left alone.
    void moveAmongSiblings(const std::shared_ptr<display::DisplayObject>& object) {
        const auto parent = object->parent();
        if (!parent) return;
        if (pick(3) == 0) {
            parent->removeChild(object);
            // numChildren is read after the removal, so when the object came from root the index
            // range matches root's new size.
            root->addChildAt(object, int(pick(std::size_t(root->numChildren()) + 1)));
        } else {
            parent->setChildIndex(object, int(pick(std::size_t(parent->numChildren()))));
        }
    }

    // Depth-first and in drawing order, recursing into every child. Only mask_ itself is skipped;
    // the recursion still goes into it.
    void collect(const display::DisplayObject& container) {
        for (const auto& child : container.displayedChildren()) {
            if (child != mask_) objects_.push_back(child);
            collect(*child);
        }
    }

    std::mt19937 random_;
    std::shared_ptr<display::BitmapData> pixels_;
    std::shared_ptr<text::TextField> field_;
    std::shared_ptr<display::Shape> mask_;
    std::vector<std::shared_ptr<display::DisplayObject>> objects_;
};

// Where two frames of the same size differ at all.
PixelRectangle differingPixels(cairo_surface_t* first, cairo_surface_t* second) {
    PixelRectangle differing;
    for (int y = 0; y < cairo_image_surface_get_height(first); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(first); ++x) {
            if (testing::pixelAt(first, x, y) != testing::pixelAt(second, x, y))
                differing = united(differing, {x, y, 1, 1});
        }
    }
    return differing;
}

// On failure, reports the seed and step along with the bounding box of the differing pixels. The
// ASSERT returns only from this helper, which is why the caller checks HasFailure.
void expectSamePixels(cairo_surface_t* actual, cairo_surface_t* expected, unsigned seed, int step) {
    const testing::ComparisonResult result = testing::compareImages(actual, expected, CLIPPED_EDGE_TOLERANCE, "");
    ASSERT_TRUE(result.sizesMatch);
    // The full-surface scan runs only when the tolerant comparison has already found differences.
    if (result.pixelsOverTolerance == 0) return;
    const PixelRectangle differing = differingPixels(actual, expected);
    ADD_FAILURE() << "seed " << seed << ", step " << step << ": " << result.pixelsOverTolerance
                  << " pixels differ by up to " << result.largestDifference << " within (" << differing.x << ", "
                  << differing.y << ") " << differing.width << " x " << differing.height;
}

// Test parameter; name becomes the suffix of the instantiated test's name.
struct Drawing {
    const char* name;
    FrameThreading threading;
};

class DamageRenderTest : public ::testing::TestWithParam<Drawing> {};

// Three seeds of 120 steps each, with 1, 2 and 3 changes per step in turn, so several changes
// often fall into one frame.
TEST_P(DamageRenderTest, FramesDrawnInPartsMatchWholeFreshFrames) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        ChangingScene scene(seed);
        // Lives through every step of a seed, so after its first frame it draws only the damage;
        // fresh is rebuilt each step and always draws the whole frame on one thread.
        FrameRenderer kept(GetParam().threading);
        for (int step = 0; step < 120; ++step) {
            const int changes = 1 + step % 3;
            for (int index = 0; index < changes; ++index) scene.change();
            kept.render(*scene.root, SETUP);
            FrameRenderer fresh(FrameThreading{1, 0});
            fresh.render(*scene.root, SETUP);
            expectSamePixels(kept.surface(), fresh.surface(), seed, step);
            // Ends the whole test at the first mismatch, including a size assertion failure inside
            // expectSamePixels. The report then names the first failing seed and step.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Runs the walk on one thread and in four bands; the lambda turns Drawing::name into the test-name
// suffix.
INSTANTIATE_TEST_SUITE_P(Threads, DamageRenderTest,
                         ::testing::Values(Drawing{"OneThread", {1, 0}}, Drawing{"FourBands", {4, 0}}),
                         [](const auto& parameter) { return std::string(parameter.param.name); });

// The notch of a star whose corner lies 8/256 of a pixel below the row where the lower of two bands
// starts (a frame of 176 rows in two bands is cut at row 88): cairo's rasterizer, starting at a row
// where such a corner lies, filled all of that row's notch pixel. Drawn on the frame, in a layer (a
// blend mode) and under a mask, two bands give the frame drawn whole.
TEST(DamageTest, ACornerJustBelowWhereABandStartsIsDrawnAsInAWholeFrame) {
    // A five-point path that endFill closes; its corner at (188.75, 88.03125) lies 0.03125, that
    // is 8/256, of a pixel below row 88.
    const auto notchedStar = [](display::Graphics& graphics) {
        graphics.beginFill(0x6080A0);
        graphics.moveTo(190.65056360116282, 87.11564889580588);
        graphics.lineTo(191.26813835171492, 90.82896816686545);
        graphics.lineTo(188.75, 88.03125);
        graphics.lineTo(186.23186164828508, 90.82896816686545);
        graphics.lineTo(190.26684597562866, 85.40118893673777);
        graphics.endFill();
    };
    // Each entry places the star differently under a new root: directly, in a Multiply layer, or
    // clipped by a rectangle mask that covers it.
    const struct {
        const char* name;
        std::function<void(display::Sprite&, const std::shared_ptr<display::Shape>&)> place;
    } placings[] = {
        {"on the frame", [](display::Sprite& root, const auto& star) { root.addChild(star); }},
        {"in a layer",
         [](display::Sprite& root, const auto& star) {
             star->setBlendMode(display::BlendMode::Multiply);
             root.addChild(star);
         }},
        {"under a mask",
         [](display::Sprite& root, const auto& star) {
             auto mask = shapeAt(0, 0, [](display::Graphics& graphics) {
                 graphics.beginFill(0);
                 graphics.drawRect(150, 60, 80, 60);
             });
             root.addChild(mask);
             star->setMask(mask);
             root.addChild(star);
         }},
    };
    // 176 rows, so two bands are cut at row 88, right above the star's corner.
    const FrameSetup setup{240, 176, 0xFFF4F0E6, {}};
    for (const auto& placing : placings) {
        SCOPED_TRACE(placing.name);
        auto root = display::Sprite::create();
        placing.place(*root, shapeAt(0, 0, notchedStar));
        // The only difference between the two renderers is the band count, so any mismatch comes
        // from splitting the frame.
        FrameRenderer banded(FrameThreading{2, 0});
        banded.render(*root, setup);
        FrameRenderer whole(FrameThreading{1, 0});
        whole.render(*root, setup);
        const testing::ComparisonResult result =
            testing::compareImages(banded.surface(), whole.surface(), CLIPPED_EDGE_TOLERANCE, "");
        EXPECT_EQ(result.pixelsOverTolerance, 0)
            << "up to " << result.largestDifference << " levels at (" << result.worstX << ", " << result.worstY << ")";
    }
}

// Fifty 10 by 10 squares on a diagonal; child 20 sits at (120, 80).
TEST(DamageTest, AChangeDamagesOnlyWhereTheObjectWasAndIs) {
    auto root = display::Sprite::create();
    for (int index = 0; index < 50; ++index) {
        root->addChild(shapeAt(index * 6, index * 4, [](auto& graphics) {
            graphics.beginFill(0x808080);
            graphics.drawRect(0, 0, 10, 10);
        }));
    }
    auto moving = root->getChildAt(20);
    FrameRenderer renderer(FrameThreading{1, 0});
    ASSERT_TRUE(renderer.render(*root, SETUP));
    // A renderer's first frame damages every pixel of the frame.
    EXPECT_EQ(renderer.damage().area(), testing::CHANGING_SCENE_WIDTH * testing::CHANGING_SCENE_HEIGHT);

    // Moves from x 120 to 220. Damage covers the old and new places, each the 10 by 10 square
    // grown by one pixel on every side: (119, 79) and (219, 79), 12 by 12.
    moving->setX(moving->x() + 100);
    ASSERT_TRUE(renderer.render(*root, SETUP));
    const auto& rectangles = renderer.damage().rectangles();
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_EQ(rectangles[0], (PixelRectangle{119, 79, 12, 12}));
    EXPECT_EQ(rectangles[1], (PixelRectangle{219, 79, 12, 12}));

    // Hidden and moved in the same frame: only the place where it was drawn, at x 220, is damaged,
    // not its new, unseen place at x 0.
    moving->setVisible(false);
    moving->setX(0);
    ASSERT_TRUE(renderer.render(*root, SETUP));
    EXPECT_EQ(renderer.damage().rectangles(), std::vector<PixelRectangle>{(PixelRectangle{219, 79, 12, 12})});

    // Moving an object that is not shown changes no pixels, so render reports that nothing was
    // drawn and leaves no damage.
    moving->setY(0);
    EXPECT_FALSE(renderer.render(*root, SETUP)) << "an invisible object moved";
    EXPECT_TRUE(renderer.damage().isEmpty());
}

// Containers nested a few deep, most of which stay still while one object changes, with content
// whose changes are only counted (bitmap pixels, a bitmap fill), masks in and outside the tree and a
// filtered container.
struct NestedScene {
    // Builds the tree once per scene; the fields keep the objects that the changes below act on.
    NestedScene() {
        root = display::Sprite::create();
        root->addChild(shapeAt(10, 10, square(0xC08040, 300)));
        auto outer = display::Sprite::create();
        outer->setX(20);
        root->addChild(outer);
        inner = display::Sprite::create();
        inner->setY(30);
        outer->addChild(inner);
        deep = shapeAt(40, 20, square(0x2040A0, 30));
        inner->addChild(deep);
        other = display::Sprite::create();
        other->setX(150);
        root->addChild(other);
        pixels = picture(30, 20);
        auto bitmap = display::Bitmap::create(pixels);
        bitmap->setY(100);
        inner->addChild(bitmap);
        fillPixels = picture(16, 16);
        inner->addChild(shapeAt(100, 100, [&](auto& graphics) {
            graphics.beginBitmapFill(fillPixels);
            graphics.drawRect(0, 0, 40, 30);
        }));
        // Never added to the tree; it clips masked from outside the display list.
        outsideMask = shapeAt(80, 190, circle(40));
        masked = display::Sprite::create();
        masked->addChild(shapeAt(20, 120, square(0x40A040, 80)));
        masked->setMask(outsideMask);
        inner->addChild(masked);
        maskHolder = display::Sprite::create();
        // insideMask is assigned and added under maskHolder in one step, so moving maskHolder
        // moves this mask.
        maskHolder->addChild(insideMask = shapeAt(220, 60, circle(35)));
        root->addChild(maskHolder);
        auto clipped = shapeAt(30, 20, square(0xA02060, 90));
        clipped->setMask(insideMask);
        other->addChild(clipped);
        // Has no filter at first; one of the changes adds one.
        filtered = display::Sprite::create();
        filtered->addChild(shapeAt(200, 160, square(0x208080, 40)));
        outer->addChild(filtered);
    }

    // Returns a drawing callback that copies color and side, so it stays usable after this call
    // returns.
    static std::function<void(display::Graphics&)> square(std::uint32_t color, double side) {
        return [=](display::Graphics& graphics) {
            graphics.beginFill(color);
            graphics.drawRect(0, 0, side, side);
        };
    }
    static std::function<void(display::Graphics&)> circle(double radius) {
        return [=](display::Graphics& graphics) {
            graphics.beginFill(0);
            graphics.drawCircle(0, 0, radius);
        };
    }

    std::shared_ptr<display::Sprite> root, inner, other, masked, maskHolder, filtered;
    std::shared_ptr<display::Shape> deep, outsideMask, insideMask;
    std::shared_ptr<display::BitmapData> pixels, fillPixels;
};

// Each change is drawn as a fresh frame draws it, and once drawn leaves nothing to draw.
TEST(DamageTest, ChangesBelowStillContainersAreFoundOnce) {
    const struct {
        const char* what;
        std::function<void(NestedScene&)> change;
    } changes[] = {
        {"a shape deep in still containers moves", [](auto& scene) { scene.deep->setX(120); }},
        {"its drawing changes", [](auto& scene) { scene.deep->graphics()->drawCircle(0, 0, 25); }},
        {"bitmap pixels change",
         [](auto& scene) {
             scene.pixels->fillRect({0, 0, 20, 10}, 0xFF000000u);
         }},
        {"a bitmap fill's pixels change",
         [](auto& scene) {
             scene.fillPixels->fillRect({0, 0, 8, 8}, 0xFF00FF00u);
         }},
        {"a shape moves to another parent",
         [](auto& scene) {
             scene.inner->removeChild(scene.deep);
             scene.other->addChild(scene.deep);
         }},
        {"a mask outside the tree is redrawn",
         [](auto& scene) { scene.outsideMask->graphics()->drawCircle(-40, 0, 30); }},
        {"a mask outside the tree moves", [](auto& scene) { scene.outsideMask->setX(60); }},
        {"the parent of a mask in the tree moves", [](auto& scene) { scene.maskHolder->setY(50); }},
        {"a container gains a filter", [](auto& scene) { scene.filtered->setFilters({filters::GlowFilter{}}); }},
        {"a drawn shape starts clipping an object elsewhere", [](auto& scene) { scene.other->setMask(scene.deep); }},
        {"a mask stops clipping", [](auto& scene) { scene.masked->setMask(nullptr); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        NestedScene scene;
        FrameRenderer kept(FrameThreading{1, 0});
        // The first frame draws, and a repeated frame with no change must draw nothing.
        ASSERT_TRUE(kept.render(*scene.root, SETUP));
        EXPECT_FALSE(kept.render(*scene.root, SETUP)) << "nothing changed yet";
        change.change(scene);
        // The change must be seen and drawn, match a whole fresh frame, and then leave no damage
        // behind.
        EXPECT_TRUE(kept.render(*scene.root, SETUP));
        FrameRenderer fresh(FrameThreading{1, 0});
        fresh.render(*scene.root, SETUP);
        // Seed 0 and step 1 only label a failure report.
        expectSamePixels(kept.surface(), fresh.surface(), 0, 1);
        EXPECT_FALSE(kept.render(*scene.root, SETUP)) << "the change was drawn";
        EXPECT_TRUE(kept.damage().isEmpty());
    }
}

// Rectangles 10 pixels apart merge into one 30 by 10 rectangle, while (100, 100) stays separate.
// Ten more far apart must keep the count within MAXIMUM_RECTANGLES. Clipping to 150 by 150 then
// drops every rectangle at y 300 and leaves the first two unchanged.
TEST(DamageTest, RegionsMergeWhatLiesCloseAndStayFew) {
    DamageRegion region;
    region.add({0, 0, 10, 10});
    region.add({20, 0, 10, 10});
    EXPECT_EQ(region.rectangles(), std::vector<PixelRectangle>{(PixelRectangle{0, 0, 30, 10})});
    region.add({100, 100, 5, 5});
    EXPECT_EQ(region.rectangles().size(), 2u);
    for (int index = 0; index < 10; ++index) region.add({200 + 40 * index, 300, 4, 4});
    EXPECT_LE(region.rectangles().size(), DamageRegion::MAXIMUM_RECTANGLES);
    region.clipTo(150, 150);
    EXPECT_EQ(region.rectangles(), (std::vector<PixelRectangle>{{0, 0, 30, 10}, {100, 100, 5, 5}}));
}

}  // namespace
}  // namespace view::render

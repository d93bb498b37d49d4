#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/text/TextField.h"
#include "tests/support/render/FullFrameMasks.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render::testing {
namespace {

using display::Graphics;
using display::Sprite;

std::shared_ptr<display::Shape> circleAt(double x, double y, double radius) {
    return shapeAt(x, y, [radius](Graphics& g) {
        g.beginFill(0x000000);
        g.drawCircle(0, 0, radius);
    });
}

std::shared_ptr<display::Shape> squareAt(double x, double y, double side, std::uint32_t color) {
    return shapeAt(x, y, [=](Graphics& g) {
        g.beginFill(color, 0.8);
        g.drawRect(0, 0, side, side);
    });
}

// Squares in rows and columns over the frame and a little past its edges, each clipped by `mask`.
void addMaskedSquares(Sprite& parent, const std::shared_ptr<display::DisplayObject>& mask, int width, int height) {
    int index = 0;
    for (int y = -10; y < height; y += 23) {
        for (int x = -10; x < width; x += 29) {
            auto square = squareAt(x, y, 18, 0x204060 + static_cast<std::uint32_t>(index++) * 0x0B1713);
            square->setMask(mask);
            parent.addChild(square);
        }
    }
}

RenderScene maskSharedByManySquares() {
    auto root = Sprite::create();
    auto mask = circleAt(80, 60, 45);
    root->addChild(mask);
    addMaskedSquares(*root, mask, 160, 120);
    return sceneOf(160, 120, root);
}

RenderScene maskOffTheFrame() {
    auto root = Sprite::create();
    auto mask = circleAt(-200, 60, 45);
    root->addChild(mask);
    addMaskedSquares(*root, mask, 160, 120);
    return sceneOf(160, 120, root);
}

RenderScene maskPartlyOutsideTheFrame() {
    auto root = Sprite::create();
    auto mask = circleAt(150, -5, 50);
    root->addChild(mask);
    addMaskedSquares(*root, mask, 160, 120);
    return sceneOf(160, 120, root);
}

// A rotated, skewed-by-scaling mask in a rotated parent, under a stage scale.
RenderScene rotatedMask() {
    auto root = Sprite::create();
    auto holder = Sprite::create();
    holder->setX(70);
    holder->setY(20);
    holder->setRotation(20);
    root->addChild(holder);
    auto mask = shapeAt(10, 5, [](Graphics& g) {
        g.beginFill(0x000000);
        g.drawRect(0, 0, 60, 25);
        g.drawCircle(60, 12, 14);
    });
    mask->setRotation(35);
    mask->setScaleX(1.4);
    mask->setScaleY(0.7);
    holder->addChild(mask);
    addMaskedSquares(*root, mask, 120, 100);
    RenderScene scene = sceneOf(180, 150, root);
    scene.setup.rootMatrix = {1.5, 0, 0, 1.5, 0, 0};
    return scene;
}

// Masked content inside masked content, a mask made of a sprite's children (one hidden, one masked:
// neither changes the shape), and the inner mask clipping a second object outside the outer one.
RenderScene nestedMasks() {
    auto root = Sprite::create();
    auto outerMask = circleAt(70, 60, 50);
    root->addChild(outerMask);
    auto innerMask = Sprite::create();
    innerMask->addChild(squareAt(30, 20, 50, 0));
    auto hidden = squareAt(0, 0, 160, 0);
    hidden->setVisible(false);
    innerMask->addChild(hidden);
    auto stripe = shapeAt(20, 80, [](Graphics& g) {
        g.beginFill(0);
        g.drawRect(0, 0, 120, 8);
    });
    stripe->setMask(circleAt(10, 10, 5));
    innerMask->addChild(stripe);
    root->addChild(innerMask);

    auto outer = Sprite::create();
    outer->setMask(outerMask);
    root->addChild(outer);
    outer->addChild(squareAt(10, 10, 100, 0xC04020));
    auto inner = Sprite::create();
    inner->setMask(innerMask);
    outer->addChild(inner);
    addMaskedSquares(*inner, outerMask, 160, 120);
    auto beside = squareAt(60, 70, 90, 0x20A040);
    beside->setMask(innerMask);
    root->addChild(beside);
    return sceneOf(160, 120, root);
}

// Strokes reach past their outlines: a mitred line whose width does not scale down with its tiny
// shape, square caps, a hairline and a hinted line.
RenderScene strokesReachingPastTheirOutlines() {
    auto root = Sprite::create();
    auto mask = shapeAt(20, 20, [](Graphics& g) {
        display::LineStyle wide;
        wide.thickness = 30;
        wide.scaleMode = display::LineScaleMode::None;
        wide.joints = display::JointStyle::Miter;
        wide.miterLimit = 10;
        g.lineStyle(wide);
        g.moveTo(0, 0);
        g.lineTo(600, 40);
        g.lineTo(0, 80);
    });
    mask->setScaleX(0.1);
    mask->setScaleY(0.1);
    root->addChild(mask);
    auto lines = shapeAt(10, 12, [](Graphics& g) {
        display::LineStyle square;
        square.thickness = 12;
        square.caps = display::CapsStyle::Square;
        g.lineStyle(square);
        g.moveTo(10, 10);
        g.lineTo(60, 10);
        g.lineStyle(display::LineStyle{});
        g.moveTo(0, 14);
        g.lineTo(70, 14);
        display::LineStyle hinted;
        hinted.thickness = 3.4;
        hinted.pixelHinting = true;
        g.lineStyle(hinted);
        g.moveTo(0, 3.3);
        g.lineTo(70, 3.3);
    });
    lines->setMask(mask);
    root->addChild(lines);
    return sceneOf(100, 60, root);
}

// A masked object with a shadow, inside a layer (a blended parent whose image starts off the frame's
// origin), and the same mask clipping an object outside that layer.
RenderScene maskInsideAndOutsideALayer() {
    auto root = Sprite::create();
    root->addChild(squareAt(0, 0, 160, 0x808080));
    auto mask = circleAt(80, 60, 55);
    root->addChild(mask);
    auto layer = Sprite::create();
    layer->setBlendMode(display::BlendMode::Multiply);
    root->addChild(layer);
    auto shadowed = squareAt(60, 40, 30, 0xE0C040);
    shadowed->setFilters({filters::DropShadowFilter{8, 45, 0x000000, 0.8, 4, 4, 1, 1, false, false, false}});
    shadowed->setMask(mask);
    layer->addChild(shadowed);
    auto photo = display::Bitmap::create(picture(40, 30));
    photo->setX(95);
    photo->setY(65);
    photo->setRotation(10);
    photo->setMask(mask);
    root->addChild(photo);
    return sceneOf(160, 120, root);
}

// Gradients and pictures reaching far past a small mask, sampled through scaling, rotating and plain
// moving matrices, smoothed and not, under a stage scale that puts every edge off whole pixels.
RenderScene patternsReachingPastTheMask() {
    auto root = Sprite::create();
    auto mask = circleAt(90, 70, 22);
    root->addChild(mask);
    auto gradients = shapeAt(3.3, 2.7, [](Graphics& g) {
        g.beginGradientFill(display::GradientType::Linear, {0xFF0000, 0x00FF80, 0x0000FF}, {1, 0.7, 1}, {0, 90, 255},
                            geom::Matrix::gradientBox(170, 110, 0.4, 0, 0));
        g.drawRect(0, 0, 170, 60);
        g.beginGradientFill(display::GradientType::Radial, {0xFFFF00, 0x400040}, {1, 1}, {0, 255},
                            geom::Matrix::gradientBox(120, 90, 0, 30, 40), display::SpreadMethod::Reflect,
                            display::InterpolationMethod::Rgb, 0.5);
        g.drawRect(0, 60, 170, 70);
    });
    gradients->setMask(mask);
    root->addChild(gradients);
    for (const display::Smoothing smoothing : {display::Smoothing::Off, display::Smoothing::On}) {
        auto tiles = shapeAt(smoothing == display::Smoothing::On ? 41.6 : -7.2, 11.1, [smoothing](Graphics& g) {
            geom::Matrix placement{2.3, 0.4, -0.5, 1.9, 3.7, 1.3};
            g.beginBitmapFill(picture(13, 11), placement, display::BitmapRepeat::Repeat, smoothing);
            g.drawRect(0, 0, 140, 120);
        });
        tiles->setMask(mask);
        root->addChild(tiles);
    }
    auto turned = display::Bitmap::create(picture(60, 45));
    turned->setX(20.3);
    turned->setY(15.8);
    turned->setRotation(17);
    turned->setScaleX(2.6);
    turned->setScaleY(2.2);
    turned->setMask(mask);
    root->addChild(turned);
    auto moved = display::Bitmap::create(picture(150, 110));
    moved->setX(-10.4);
    moved->setY(3.6);
    moved->setSmoothing(true);
    moved->setMask(mask);
    root->addChild(moved);
    RenderScene scene = sceneOf(180, 140, root);
    scene.setup.rootMatrix = {1.25, 0, 0, 1.25, 0.5, 0.25};
    return scene;
}

// A text field with its box and border, wider than the mask over it.
RenderScene maskedText() {
    auto root = Sprite::create();
    auto mask = circleAt(70, 30, 24);
    root->addChild(mask);
    auto field = text::TextField::create();
    field->setText("Words under a round mask, written past its edge");
    field->setBorder(true);
    field->setBackground(true);
    field->setX(4.6);
    field->setY(17.3);
    field->setWidth(150);
    field->setMask(mask);
    root->addChild(field);
    return sceneOf(160, 60, root);
}

// A blurred sprite holding a turned picture, a blended child and a gradient, all under one mask that
// covers a little of them: the filters see content outside the mask.
RenderScene filtersInsideAMask() {
    auto root = Sprite::create();
    root->addChild(squareAt(0, 0, 160, 0x606060));
    auto mask = circleAt(80, 60, 18);
    root->addChild(mask);
    auto blurred = Sprite::create();
    blurred->setFilters({filters::BlurFilter{9, 5, 2}});
    auto photo = display::Bitmap::create(picture(50, 40));
    photo->setX(40);
    photo->setY(30);
    photo->setRotation(-12);
    photo->setScaleX(1.7);
    blurred->addChild(photo);
    blurred->addChild(shapeAt(10, 50, [](Graphics& g) {
        g.beginGradientFill(display::GradientType::Linear, {0x0040FF, 0xFFC000}, {1, 1}, {0, 255},
                            geom::Matrix::gradientBox(140, 30, 0, 0, 0));
        g.drawRect(0, 0, 140, 30);
    }));
    auto container = Sprite::create();
    container->addChild(blurred);
    auto screened = squareAt(60, 20, 70, 0xE08020);
    screened->setBlendMode(display::BlendMode::Screen);
    container->addChild(screened);
    container->setMask(mask);
    root->addChild(container);
    return sceneOf(160, 120, root);
}

// A movie placed as the stage's resize rule places it (scaled and moved), whose round mask sits in a
// turned holder and clips squares in the movie and a picture in another container of the stage.
struct MovieWithAMask {
    MovieWithAMask() {
        stage->addChild(movie);
        movie->setX(40);
        movie->setY(10);
        movie->setScaleX(1.25);
        movie->setScaleY(1.25);
        holder->setX(30);
        holder->setY(-8);
        holder->setRotation(15);
        movie->addChild(holder);
        holder->addChild(mask);
        addMaskedSquares(*movie, mask, 150, 120);
        beside->setX(170);
        beside->setY(60);
        stage->addChild(beside);
        auto photo = display::Bitmap::create(picture(40, 30));
        photo->setMask(mask);
        beside->addChild(photo);
    }

    // The mask leaves the display list; the squares keep it as their mask.
    void maskLeaves() { holder->removeChild(mask); }
    RenderScene scene() const { return sceneOf(240, 180, stage); }

    std::shared_ptr<Sprite> stage = Sprite::create();
    std::shared_ptr<Sprite> movie = Sprite::create();
    std::shared_ptr<Sprite> holder = Sprite::create();
    std::shared_ptr<display::Shape> mask = circleAt(60, 50, 55);
    std::shared_ptr<Sprite> beside = Sprite::create();
};

RenderScene maskThatLeftAMovedMovie() {
    auto movie = std::make_shared<MovieWithAMask>();
    movie->maskLeaves();
    RenderScene scene = movie->scene();
    scene.keepAlive.push_back(movie);
    return scene;
}

struct MaskScene {
    std::string name;
    std::function<RenderScene()> build;
};

void PrintTo(const MaskScene& scene, std::ostream* stream) {
    *stream << scene.name;
}

class MaskPixelTest : public ::testing::TestWithParam<MaskScene> {};

void renderWith(Renderer& renderer, const RenderScene& scene) {
    DisplayListWalker(renderer).renderFrame(*scene.root, scene.setup);
}

// Masks sized to their content and shared between the objects they clip give exactly the pixels of
// each mask drawn over the whole frame for each object, content drawn through images alike. Content
// that a mask covers fully may go straight into the frame instead, which rounds as the content does
// unmasked: a level apart at most.
TEST_P(MaskPixelTest, MatchesMasksDrawnOverTheWholeFrameForEachObject) {
    using FullyCoveredContent = CairoRenderer::FullyCoveredContent;
    const RenderScene scene = GetParam().build();
    CairoRenderer plain;
    plain.setFullyCoveredContent(FullyCoveredContent::DrawnThroughImage);
    FullFrameMasks fullFrame(plain);
    renderWith(fullFrame, scene);
    const struct {
        FullyCoveredContent way;
        int levels;
    } ways[] = {{FullyCoveredContent::DrawnThroughImage, 0}, {FullyCoveredContent::DrawnStraight, 1}};
    for (const auto& [way, levels] : ways) {
        SCOPED_TRACE(levels == 0 ? "through images" : "straight where fully covered");
        CairoRenderer sized;
        sized.setFullyCoveredContent(way);
        renderWith(sized, scene);
        const ComparisonResult result = compareImages(sized.surface(), plain.surface(), levels, "");
        EXPECT_TRUE(result.sizesMatch);
        EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
        EXPECT_LE(sized.maskStatistics().coveragePixels, plain.maskStatistics().coveragePixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MaskPixelTest,
                         ::testing::Values(MaskScene{"shared_by_many", maskSharedByManySquares},
                                           MaskScene{"off_the_frame", maskOffTheFrame},
                                           MaskScene{"partly_outside", maskPartlyOutsideTheFrame},
                                           MaskScene{"rotated", rotatedMask}, MaskScene{"nested", nestedMasks},
                                           MaskScene{"strokes", strokesReachingPastTheirOutlines},
                                           MaskScene{"layer", maskInsideAndOutsideALayer},
                                           MaskScene{"patterns", patternsReachingPastTheMask},
                                           MaskScene{"text", maskedText},
                                           MaskScene{"filters", filtersInsideAMask},
                                           MaskScene{"left_a_moved_movie", maskThatLeftAMovedMovie}),
                         [](const ::testing::TestParamInfo<MaskScene>& parameter) { return parameter.param.name; });

TEST(MaskSharing, AMaskOverTwentyThousandObjectsIsDrawnOnceOverItsOwnArea) {
    auto root = Sprite::create();
    auto mask = circleAt(200, 150, 100);
    root->addChild(mask);
    for (int index = 0; index < 20'000; ++index) {
        auto square = squareAt((index * 37) % 390, (index * 53) % 290, 10, 0x3060C0);
        square->setMask(mask);
        root->addChild(square);
    }
    CairoRenderer renderer;
    DisplayListWalker(renderer).renderFrame(*root, {400, 300, 0xFFFFFFFF, {}});

    const CairoRenderer::MaskStatistics& statistics = renderer.maskStatistics();
    EXPECT_EQ(statistics.coveragesDrawn, 1);
    EXPECT_LE(statistics.coveragePixels, 204 * 204);  // the circle's square and its antialiased edge
    EXPECT_LE(statistics.largestContent, 12 * 12);    // one square and its antialiased edge
    EXPECT_NE(pixelAt(renderer.surface(), 200, 150), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(renderer.surface(), 105, 55), 0xFFFFFFFFu);
}

// Two squares of a mask at opposite corners of its bounds, at whole pixels, and squares under it: one
// across the first, one in the empty middle, one across the second. Only the parts the coverage
// covers are drawn through images; the one in the middle draws nothing at all.
TEST(MaskSharing, ContentIsDrawnOnlyWhereTheCoverageCoversAnything) {
    auto root = Sprite::create();
    auto mask = shapeAt(0, 0, [](Graphics& g) {
        g.beginFill(0x000000);
        g.drawRect(0, 0, 20, 20);
        g.drawRect(60, 60, 20, 20);
    });
    root->addChild(mask);
    for (const double at : {0.0, 25.0, 50.0}) {
        auto square = squareAt(at, at, 30, 0x3060C0);
        square->setMask(mask);
        root->addChild(square);
    }
    CairoRenderer renderer;
    renderer.setFullyCoveredContent(CairoRenderer::FullyCoveredContent::DrawnThroughImage);
    DisplayListWalker(renderer).renderFrame(*root, {80, 80, 0xFFFFFFFF, {}});

    const CairoRenderer::MaskStatistics& statistics = renderer.maskStatistics();
    EXPECT_EQ(statistics.coveragesDrawn, 1);
    EXPECT_EQ(statistics.contentPixels, 2 * 20 * 20);
    EXPECT_EQ(statistics.largestContent, 20 * 20);
    EXPECT_NE(pixelAt(renderer.surface(), 10, 10), 0xFFFFFFFFu);
    EXPECT_NE(pixelAt(renderer.surface(), 70, 70), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(renderer.surface(), 40, 40), 0xFFFFFFFFu);
}

// A widely blurred picture under a rectangle mask at whole pixels, which covers fully inside and not
// at all outside: inside, the frame is the frame of the picture unmasked, blurred from all of it that
// the blur reaches even though only the mask's part of the layer is filtered; outside, the frame
// without the picture. So whether it goes straight or through an image of its own.
TEST(MaskedFilters, AreRightAllOverTheMasksPartWhereverTheyReachFrom) {
    constexpr int WIDTH = 120, HEIGHT = 90;
    constexpr int LEFT = 50, TOP = 30, SIDE = 24;
    // The blurred picture under the mask, without it, or left out.
    enum class Picture { Masked, Unmasked, LeftOut };
    const auto sceneWith = [](Picture picture) {
        auto root = Sprite::create();
        root->addChild(squareAt(30, 20, 60, 0xE08020));
        auto mask = shapeAt(LEFT, TOP, [](Graphics& g) {
            g.beginFill(0x000000);
            g.drawRect(0, 0, SIDE, SIDE);
        });
        if (picture == Picture::Masked) root->addChild(mask);
        auto blurred = Sprite::create();
        blurred->setFilters({filters::BlurFilter{14, 9, 3}});
        auto photo = display::Bitmap::create(testing::picture(100, 70));
        photo->setX(8.5);
        photo->setY(6.25);
        blurred->addChild(photo);
        if (picture == Picture::Masked) blurred->setMask(mask);
        if (picture != Picture::LeftOut) root->addChild(blurred);
        return sceneOf(WIDTH, HEIGHT, root);
    };
    const RenderScene unmasked = sceneWith(Picture::Unmasked);
    const RenderScene without = sceneWith(Picture::LeftOut);
    CairoRenderer unmaskedFrame, withoutFrame;
    renderWith(unmaskedFrame, unmasked);
    renderWith(withoutFrame, without);
    using FullyCoveredContent = CairoRenderer::FullyCoveredContent;
    for (const FullyCoveredContent way : {FullyCoveredContent::DrawnStraight, FullyCoveredContent::DrawnThroughImage}) {
        SCOPED_TRACE(way == FullyCoveredContent::DrawnStraight ? "straight" : "through an image");
        const RenderScene scene = sceneWith(Picture::Masked);
        CairoRenderer masked;
        masked.setFullyCoveredContent(way);
        renderWith(masked, scene);
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const bool inside = x >= LEFT && x < LEFT + SIDE && y >= TOP && y < TOP + SIDE;
                const std::uint32_t expected = pixelAt((inside ? unmaskedFrame : withoutFrame).surface(), x, y);
                wrong += pixelAt(masked.surface(), x, y) == expected ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MaskSharing, NothingIsDrawnOrAllocatedForAMaskOffTheFrame) {
    const RenderScene scene = maskOffTheFrame();
    CairoRenderer renderer;
    renderWith(renderer, scene);
    EXPECT_EQ(renderer.maskStatistics().coveragesDrawn, 0);
    EXPECT_EQ(renderer.maskStatistics().contentPixels, 0);
}

// A coverage serves one frame: in the next the same mask, in the same place, may draw a new shape.
TEST(MaskSharing, TheNextFrameDrawsTheMaskAsItIsThen) {
    auto root = Sprite::create();
    auto mask = circleAt(60, 50, 30);
    root->addChild(mask);
    addMaskedSquares(*root, mask, 120, 100);
    const RenderScene scene = sceneOf(120, 100, root);
    CairoRenderer renderer;
    renderWith(renderer, scene);
    mask->graphics()->clear();
    mask->graphics()->beginFill(0);
    mask->graphics()->drawCircle(0, 0, 15);
    renderWith(renderer, scene);

    CairoRenderer plain;
    FullFrameMasks fullFrame(plain);
    renderWith(fullFrame, scene);
    EXPECT_EQ(compareImages(renderer.surface(), plain.surface(), 0, "").pixelsOverTolerance, 0);
    EXPECT_EQ(renderer.maskStatistics().coveragesDrawn, 1);
}

// How a frame is drawn for comparing a mask that left with one in place.
struct FrameDrawing {
    const char* name;
    FrameThreading threading;
};

// Draws frames of a scene with a renderer kept from frame to frame (so later frames draw only their
// damage) and compares each with a fresh whole frame of a twin scene.
class KeptAgainstFresh {
public:
    explicit KeptAgainstFresh(const FrameThreading& threading) : kept_(threading) {}

    void expectSame(MovieWithAMask& drawn, MovieWithAMask& twin) {
        const RenderScene scene = drawn.scene();
        kept_.render(*scene.root, scene.setup);
        FrameRenderer fresh(FrameThreading{1, 0});
        const RenderScene twinScene = twin.scene();
        fresh.render(*twinScene.root, twinScene.setup);
        const ComparisonResult result = compareImages(kept_.surface(), fresh.surface(), 0, "");
        EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
    }

private:
    FrameRenderer kept_;
};

class MaskThatLeftTest : public ::testing::TestWithParam<FrameDrawing> {};

// A mask that left the display list is drawn where the parent it last had puts it now, whole frames,
// damage-only and banded alike: the same pixels as the mask still in place, also after that parent or
// the movie moves on (as a window's resize moves the movie).
TEST_P(MaskThatLeftTest, IsDrawnWhereItsFormerParentPutsItNow) {
    const struct {
        const char* what;
        std::function<void(MovieWithAMask&)> change;
    } changes[] = {
        {"nothing else", [](auto&) {}},
        {"its former parent moves", [](auto& movie) { movie.holder->setX(60); }},
        {"the movie is scaled and moved",
         [](auto& movie) {
             movie.movie->setScaleX(0.8);
             movie.movie->setScaleY(0.8);
             movie.movie->setX(-20);
         }},
        {"its former parent leaves too", [](auto& movie) { movie.movie->removeChild(movie.holder); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        MovieWithAMask left;
        MovieWithAMask inPlace;
        KeptAgainstFresh frames(GetParam().threading);
        frames.expectSame(left, inPlace);
        left.maskLeaves();
        frames.expectSame(left, inPlace);
        change.change(left);
        change.change(inPlace);
        frames.expectSame(left, inPlace);
    }
}

// With the parent it last had gone, a mask stands where its own matrix puts it on the stage, as a mask
// held by the stage itself does.
TEST_P(MaskThatLeftTest, StandsOnTheStageOnceItsFormerParentIsGone) {
    MovieWithAMask left;
    MovieWithAMask onStage;
    onStage.stage->addChild(onStage.mask);
    KeptAgainstFresh frames(GetParam().threading);
    left.maskLeaves();
    left.movie->removeChild(left.holder);
    left.holder.reset();
    frames.expectSame(left, onStage);
}

INSTANTIATE_TEST_SUITE_P(Drawings, MaskThatLeftTest,
                         ::testing::Values(FrameDrawing{"OneThread", {1, 0}}, FrameDrawing{"Banded", {4, 0}}),
                         [](const auto& parameter) { return std::string(parameter.param.name); });

}  // namespace
}  // namespace view::render::testing

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/PlacedPixels.h"
#include "kit/view/text/TextField.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

// Content whose mask covers all of where it shows is drawn straight into what lies below: the frame it
// gives is the frame of the same content drawn into an image of its own and composited through the
// coverage, whole or drawn in parts.
namespace view::render::testing {
namespace {

using display::BlendMode;
using display::Graphics;
using display::Sprite;
using FullyCoveredContent = CairoRenderer::FullyCoveredContent;

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

std::shared_ptr<display::Shape> box(double x, double y, double width, double height, std::uint32_t color,
                                    double alpha) {
    return shapeAt(x, y, [=](Graphics& g) {
        g.beginFill(color, alpha);
        g.drawRect(0, 0, width, height);
    });
}

std::shared_ptr<display::Shape> disc(double x, double y, double radius, std::uint32_t color, double alpha) {
    return shapeAt(x, y, [=](Graphics& g) {
        g.beginFill(color, alpha);
        g.drawCircle(0, 0, radius);
    });
}

// Whether a scene's masks are set on the objects they clip (and added to the display list).
enum class Masking { On, Off };

// A scene and how many of its masked objects its masks cover fully where they show.
struct CoveredScene {
    RenderScene scene;
    int fullyCovered = 0;
};

// Stripes to draw over, a layer over them, and the objects of a scene added to one or the other with
// their mask, or without it.
class SceneBuilder {
public:
    explicit SceneBuilder(Masking masking) : masking_(masking) {
        const std::uint32_t colors[] = {0xE03020, 0x20A050, 0x3050D0, 0xF0E040};
        for (int index = 0; index < 4; ++index) root_->addChild(box(index * 40, 0, 40, HEIGHT, colors[index], 0.9));
        layer_->setBlendMode(BlendMode::Layer);
    }

    // A mask in the display list, when masks are on.
    std::shared_ptr<display::DisplayObject> mask(std::shared_ptr<display::DisplayObject> shape) {
        if (masking_ == Masking::On) root_->addChild(shape);
        return shape;
    }
    void add(const std::shared_ptr<display::DisplayObject>& object,
             const std::shared_ptr<display::DisplayObject>& mask) {
        root_->addChild(masked(object, mask));
    }
    void addInLayer(const std::shared_ptr<display::DisplayObject>& object,
                    const std::shared_ptr<display::DisplayObject>& mask) {
        layer_->addChild(masked(object, mask));
    }
    CoveredScene scene(int fullyCovered) {
        root_->addChild(layer_);
        return {sceneOf(WIDTH, HEIGHT, root_), fullyCovered};
    }

private:
    const std::shared_ptr<display::DisplayObject>& masked(const std::shared_ptr<display::DisplayObject>& object,
                                                          const std::shared_ptr<display::DisplayObject>& mask) {
        if (masking_ == Masking::On) object->setMask(mask);
        return object;
    }

    Masking masking_;
    std::shared_ptr<Sprite> root_ = Sprite::create();
    std::shared_ptr<Sprite> layer_ = Sprite::create();
};

// A round mask reaching past every edge of the frame.
std::shared_ptr<display::Shape> coveringDisc() {
    return disc(80, 60, 110, 0, 1);
}

// Each object one draw, under a mask covering the frame: solid fills (one half transparent) with
// antialiased edges, a half-transparent gradient reaching past the frame, a turned picture (its image
// would start at the frame's corner), a blend and an erase (whose content starts from what lies below),
// the last two in a layer.
CoveredScene singleDraws(Masking masking) {
    SceneBuilder builder(masking);
    const auto covering = builder.mask(coveringDisc());
    builder.add(box(10.3, 8.6, 50, 30, 0x8040C0, 1), covering);
    builder.add(disc(40.5, 70.2, 25, 0x40C0E0, 0.6), covering);
    builder.add(shapeAt(-20.7, 80.4,
                        [](Graphics& g) {
                            g.beginGradientFill(display::GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 0.5}, {0, 255},
                                                geom::Matrix::gradientBox(200, 30, 0.3, 0, 0));
                            g.drawRect(0, 0, 200, 30);
                        }),
                covering);
    auto turned = display::Bitmap::create(picture(40, 30));
    turned->setX(60.2);
    turned->setY(5.9);
    turned->setRotation(12);
    turned->setScaleX(1.3);
    builder.add(turned, covering);
    auto blended = box(70, 40, 50, 40, 0x60C0A0, 0.85);
    blended->setBlendMode(BlendMode::Multiply);
    builder.add(blended, covering);
    auto erased = Sprite::create();
    erased->addChild(box(20, 20, 60, 40, 0x202080, 0.7));
    auto eraser = disc(50, 40, 15, 0, 0.6);
    eraser->setBlendMode(BlendMode::Erase);
    erased->addChild(eraser);
    builder.addInLayer(erased, covering);
    builder.addInLayer(disc(130.2, 30.7, 20, 0xC0A020, 0.75), covering);
    return builder.scene(7);
}

// Objects of several draws over one another (three half-transparent shapes, a text field on its
// background) under a mask covering the frame.
CoveredScene overlappingDraws(Masking masking) {
    SceneBuilder builder(masking);
    const auto covering = builder.mask(coveringDisc());
    for (int index = 0; index < 3; ++index) {
        auto pile = Sprite::create();
        pile->setX(10.5 + index * 48.3);
        pile->setY(12.2 + index * 20.1);
        pile->addChild(box(0, 0, 40, 35, 0x3060C0, 0.55));
        pile->addChild(disc(25, 20, 18, 0xE0A020, 0.65));
        pile->addChild(box(10.3, 15.7, 30, 12, 0x20C040, 0.4));
        builder.add(pile, covering);
    }
    auto field = text::TextField::create();
    field->setText("Covered words over a background");
    field->setBackground(true);
    field->setBackgroundColor(0xF0F0C0);
    field->setX(5.4);
    field->setY(90.3);
    field->setWidth(150);
    builder.add(field, covering);
    return builder.scene(4);
}

// A small round mask that covers two opaque objects fully and cuts two others, one in a layer.
CoveredScene partlyCovered() {
    SceneBuilder builder(Masking::On);
    const auto small = builder.mask(disc(110.4, 70.3, 30, 0, 1));
    builder.add(box(100.5, 60.5, 15, 12, 0x208020, 1), small);
    builder.addInLayer(disc(112, 78, 8, 0xA02080, 1), small);
    builder.add(box(70.5, 45.5, 30, 20, 0x202020, 0.9), small);
    builder.add(disc(135, 60, 12, 0xF08040, 1), small);
    return builder.scene(2);
}

// How a frame is drawn: whole, or only in parts (bands of rows, or a rectangle of damage), each by a
// renderer of its own drawing into the frame's pixels there only.
struct FramePart {
    std::string name;
    std::vector<PixelRectangle> parts;  // none: whole
};

struct DrawnFrame {
    SurfaceHandle surface;
    int drawnStraight = 0;
};

DrawnFrame drawFrame(const RenderScene& scene, FullyCoveredContent way, const FramePart& drawing) {
    DrawnFrame frame;
    if (drawing.parts.empty()) {
        CairoRenderer whole;
        whole.setFullyCoveredContent(way);
        DisplayListWalker(whole).renderFrame(*scene.root, scene.setup);
        frame.surface.reset(cairo_surface_reference(whole.surface()));
        frame.drawnStraight = whole.maskStatistics().drawnStraight;
        return frame;
    }
    // What the parts do not draw stays as it was: one grey, whichever way they are drawn.
    frame.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT));
    const PlacedPixels pixels = placedPixels(frame.surface.get());
    for (int y = 0; y < HEIGHT; ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(pixels.plane.row(y)), WIDTH, 0xFF707070u);
    for (const PixelRectangle& part : drawing.parts) {
        CairoRenderer renderer;
        renderer.setFullyCoveredContent(way);
        renderer.drawInto(pixels.plane.data, WIDTH, HEIGHT, pixels.plane.stride, part);
        DisplayListWalker(renderer).renderFrame(*scene.root, scene.setup);
        frame.drawnStraight += renderer.maskStatistics().drawnStraight;
    }
    cairo_surface_mark_dirty(frame.surface.get());
    return frame;
}

class FullyCoveredMaskTest : public ::testing::TestWithParam<FramePart> {};

// Drawn whole, every fully covered object went straight; drawn in parts, some did.
void expectDrawnStraight(const DrawnFrame& frame, const CoveredScene& covered, const FramePart& drawing) {
    if (drawing.parts.empty()) {
        EXPECT_EQ(frame.drawnStraight, covered.fullyCovered);
    } else {
        EXPECT_GT(frame.drawnStraight, 0);
    }
}

// Drawn straight, content under a mask that covers it fully is the content unmasked, byte for byte,
// whatever it draws: over what lies below, blending with it, erasing from its layer.
TEST_P(FullyCoveredMaskTest, GivesTheFrameOfTheContentUnmasked) {
    for (const auto build : {singleDraws, overlappingDraws}) {
        const CoveredScene covered = build(Masking::On);
        const DrawnFrame straight = drawFrame(covered.scene, FullyCoveredContent::DrawnStraight, GetParam());
        const DrawnFrame unmasked =
            drawFrame(build(Masking::Off).scene, FullyCoveredContent::DrawnStraight, GetParam());
        const ComparisonResult result = compareImages(straight.surface.get(), unmasked.surface.get(), 0, "");
        EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
        expectDrawnStraight(straight, covered, GetParam());
    }
}

// Content drawn into a clear image of its own rounds otherwise than drawn over what lies below (cairo
// rounds a half-transparent or antialiased pixel onto an empty one differently), and the image's
// composite rounds once more: one draw comes out a level apart at most, three half-transparent draws
// over one another two levels.
TEST_P(FullyCoveredMaskTest, DiffersFromTheContentsOwnImageOnlyByRounding) {
    const struct {
        CoveredScene covered;
        int levels;
    } cases[] = {{singleDraws(Masking::On), 1}, {overlappingDraws(Masking::On), 2}};
    for (const auto& [covered, levels] : cases) {
        const DrawnFrame straight = drawFrame(covered.scene, FullyCoveredContent::DrawnStraight, GetParam());
        const DrawnFrame throughImage = drawFrame(covered.scene, FullyCoveredContent::DrawnThroughImage, GetParam());
        const ComparisonResult result = compareImages(straight.surface.get(), throughImage.surface.get(), levels, "");
        EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
        EXPECT_EQ(throughImage.drawnStraight, 0);
    }
}

// Where the coverage is full only over some of the objects a mask clips, those go straight and the
// others through their images; opaque fills come out the same either way.
TEST_P(FullyCoveredMaskTest, GoesStraightOnlyWhereTheCoverageIsFull) {
    const CoveredScene covered = partlyCovered();
    const DrawnFrame straight = drawFrame(covered.scene, FullyCoveredContent::DrawnStraight, GetParam());
    const DrawnFrame throughImage = drawFrame(covered.scene, FullyCoveredContent::DrawnThroughImage, GetParam());
    const ComparisonResult result = compareImages(straight.surface.get(), throughImage.surface.get(), 0, "");
    EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
    expectDrawnStraight(straight, covered, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, FullyCoveredMaskTest,
    ::testing::Values(FramePart{"Whole", {}}, FramePart{"Damage", {{33, 21, 71, 52}}},
                      FramePart{"Banded",
                                {{0, 0, WIDTH, 30}, {0, 30, WIDTH, 30}, {0, 60, WIDTH, 37}, {0, 97, WIDTH, 23}}}),
    [](const auto& parameter) { return parameter.param.name; });

}  // namespace
}  // namespace view::render::testing

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/text/TextField.h"
#include "tests/support/render/ClippedEdges.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render {
namespace {

using testing::CLIPPED_EDGE_TOLERANCE;
using testing::shapeAt;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;

struct Window {
    const char* name;
    FrameSetup setup;
};

// At the design size, and resized as a window larger than the design shows it: scaled and moved by
// half a pixel.
const Window WINDOWS[] = {
    {"design size", {WIDTH, HEIGHT, 0xFFF0F0E8, {}}},
    {"resized", {417, 300, 0xFFF0F0E8, geom::Matrix{1.25, 0, 0, 1.25, 8.5, 0}}},
};

std::function<void(display::Graphics&)> star(std::uint32_t color, int points, double outer, double inner) {
    return [=](display::Graphics& graphics) {
        graphics.beginFill(color);
        for (int corner = 0; corner < 2 * points; ++corner) {
            const double angle = corner * M_PI / points - M_PI / 2;
            const double radius = corner % 2 ? inner : outer;
            if (corner == 0) {
                graphics.moveTo(radius * std::cos(angle), radius * std::sin(angle));
            } else {
                graphics.lineTo(radius * std::cos(angle), radius * std::sin(angle));
            }
        }
        graphics.endFill();
    };
}

std::function<void(display::Graphics&)> box(std::uint32_t color, double x, double y, double width, double height) {
    return [=](display::Graphics& graphics) {
        graphics.beginFill(color);
        graphics.drawRect(x, y, width, height);
    };
}

// A scene of one example and what happens to it from frame to frame.
struct ExampleScene {
    std::shared_ptr<display::Sprite> root = display::Sprite::create();
    std::function<void(int frame)> advance = [](int) {};
};

struct Example {
    const char* name;
    std::function<ExampleScene()> make;
    int frames;
};

ExampleScene backdropScene() {
    ExampleScene scene;
    scene.root->addChild(shapeAt(0, 0, box(0x60A0D0, 0, 0, WIDTH, HEIGHT)));
    scene.root->addChild(shapeAt(0, 0, box(0xE0C040, 40, 40, 240, 70)));
    return scene;
}

// A star of seven points, multiplied onto what lies below, clipped by a rectangle inside a sprite;
// nothing moves.
ExampleScene multipliedStarUnderARectangle() {
    ExampleScene scene = backdropScene();
    auto holder = display::Sprite::create();
    holder->setX(30);
    holder->setY(20);
    auto starShape = shapeAt(110, 100, star(0xC04080, 7, 80, 36));
    starShape->setBlendMode(display::BlendMode::Multiply);
    holder->addChild(starShape);
    auto mask = shapeAt(63, 51, box(0, 0, 0, 97, 83));
    holder->addChild(mask);
    starShape->setMask(mask);
    scene.root->addChild(holder);
    return scene;
}

// A bar in a layer of its own, turning by 2 degrees a frame under a round mask.
ExampleScene barTurningUnderAMask() {
    ExampleScene scene = backdropScene();
    auto bar = shapeAt(160, 120, box(0x2050A0, -110, -9, 220, 18));
    bar->setBlendMode(display::BlendMode::Hardlight);
    bar->setRotation(7);
    auto mask = shapeAt(160, 120, [](display::Graphics& graphics) {
        graphics.beginFill(0);
        graphics.drawCircle(0, 0, 70);
    });
    scene.root->addChild(mask);
    bar->setMask(mask);
    scene.root->addChild(bar);
    scene.advance = [bar](int) { bar->setRotation(bar->rotation() + 2); };
    return scene;
}

// A star whose two colour matrices steepen its antialiased edges, under a mask that drifts by parts
// of a pixel and then leaves the timeline (the star keeps it).
ExampleScene steepenedStarUnderADriftingMask() {
    ExampleScene scene = backdropScene();
    auto starShape = shapeAt(150, 115, star(0x40C060, 5, 90, 40));
    const filters::ColorMatrixFilter steeper({3, 0, 0, 0, -200, 0, 3, 0, 0, -200, 0, 0, 3, 0, -200, 0, 0, 0, 4, -380});
    const filters::ColorMatrixFilter swapped({0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, -250});
    starShape->setFilters({steeper, swapped});
    auto mask = shapeAt(97.3, 71.6, box(0, 0, 0, 110, 90));
    scene.root->addChild(mask);
    starShape->setMask(mask);
    scene.root->addChild(starShape);
    scene.advance = [root = scene.root, mask](int frame) {
        if (frame < 6) {
            mask->setX(mask->x() + 0.37);
            mask->setY(mask->y() + 0.21);
        } else if (frame == 6) {
            root->removeChild(mask);
        }
    };
    return scene;
}

// A dynamic text field with a glow, moving by 8 stage pixels a frame: whole frame pixels at the design
// size and resized alike.
ExampleScene glowingTextMoving() {
    ExampleScene scene = backdropScene();
    auto field = text::TextField::create();
    text::TextFormat format;
    format.font = "_sans";
    format.size = 12;
    format.color = 0x203040;
    field->setDefaultTextFormat(format);
    field->setWidth(60);
    field->setHeight(22);
    field->setText("Tide");
    field->setX(13);
    field->setY(97);
    field->setFilters({filters::GlowFilter{0xFFFFFF, 1, 4, 4, 3, 1, false, false}});
    scene.root->addChild(field);
    scene.advance = [field](int) { field->setX(field->x() + 8); };
    return scene;
}

const Example EXAMPLES[] = {
    {"MultipliedStarUnderARectangle", multipliedStarUnderARectangle, 3},
    {"BarTurningUnderAMask", barTurningUnderAMask, 8},
    {"SteepenedStarUnderADriftingMask", steepenedStarUnderADriftingMask, 10},
    {"GlowingTextMoving", glowingTextMoving, 10},
};

// One way of drawing the frames of a scene of its own.
class FramePath {
public:
    virtual ~FramePath() = default;
    virtual cairo_surface_t* draw(display::DisplayObject& root, const FrameSetup& setup) = 0;
};

// Every frame drawn whole, keeping layer images from frame to frame.
class WholeFramesKeepingLayers : public FramePath {
public:
    cairo_surface_t* draw(display::DisplayObject& root, const FrameSetup& setup) override {
        DisplayListWalker(renderer_, nullptr, LayerKeeping::On).renderFrame(root, setup);
        root.markChangesRendered();
        return renderer_.surface();
    }

private:
    CairoRenderer renderer_;
};

// Frames drawn where they changed, as the player draws them, on one thread or in bands on several.
class DrawnWhereChanged : public FramePath {
public:
    explicit DrawnWhereChanged(std::size_t threads) : renderer_(FrameThreading{threads, 0}) {}
    cairo_surface_t* draw(display::DisplayObject& root, const FrameSetup& setup) override {
        renderer_.render(root, setup);
        return renderer_.surface();
    }

private:
    FrameRenderer renderer_;
};

struct Path {
    const char* name;
    std::function<std::unique_ptr<FramePath>()> make;
    int tolerance;
};

const Path PATHS[] = {
    {"whole frames keeping layers", [] { return std::make_unique<WholeFramesKeepingLayers>(); }, 0},
    {"damaged parts", [] { return std::make_unique<DrawnWhereChanged>(1); }, CLIPPED_EDGE_TOLERANCE},
    {"two bands", [] { return std::make_unique<DrawnWhereChanged>(2); }, CLIPPED_EDGE_TOLERANCE},
    {"four bands", [] { return std::make_unique<DrawnWhereChanged>(4); }, CLIPPED_EDGE_TOLERANCE},
};

class LayerPlacementTest : public ::testing::TestWithParam<Example> {};

// Every frame of each way, against the same frame drawn whole by a renderer that never drew before.
TEST_P(LayerPlacementTest, EveryWayOfDrawingAFrameGivesTheFreshWholeFrame) {
    for (const Window& window : WINDOWS) {
        for (const Path& path : PATHS) {
            SCOPED_TRACE(std::string(window.name) + ", " + path.name);
            ExampleScene scene = GetParam().make();
            const std::unique_ptr<FramePath> drawing = path.make();
            for (int frame = 0; frame < GetParam().frames; ++frame) {
                if (frame > 0) scene.advance(frame);
                cairo_surface_t* drawn = drawing->draw(*scene.root, window.setup);
                FrameRenderer fresh(FrameThreading{1, 0});
                fresh.render(*scene.root, window.setup);
                const testing::ComparisonResult result =
                    testing::compareImages(drawn, fresh.surface(), path.tolerance, "");
                EXPECT_EQ(result.pixelsOverTolerance, 0)
                    << "frame " << frame << ": up to " << result.largestDifference << " levels";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, LayerPlacementTest, ::testing::ValuesIn(EXAMPLES),
                         [](const auto& parameter) { return std::string(parameter.param.name); });

// A layer holding text is not composited from its kept image once moved, even by whole pixels: the
// text is drawn afresh where it now stands, as a fresh frame draws it (and kept, as drawn whole).
TEST(LayerPlacementTest, MovedTextIsDrawnAfresh) {
    ExampleScene scene = glowingTextMoving();
    const Window& resized = WINDOWS[1];
    CairoRenderer renderer;
    const struct {
        const char* what;
        bool moves;
        int kept;
        int reused;
    } frames[] = {
        {"first drawn", false, 0, 0},
        {"still: kept", false, 1, 0},
        {"still", false, 0, 1},
        {"it moves: drawn afresh, kept as drawn whole", true, 1, 0},
        {"it moves on", true, 1, 0},
        {"it stops", false, 0, 1},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        if (frame.moves) scene.advance(1);
        DisplayListWalker(renderer, nullptr, LayerKeeping::On).renderFrame(*scene.root, resized.setup);
        scene.root->markChangesRendered();
        EXPECT_EQ(renderer.layerStatistics().layersKept, frame.kept);
        EXPECT_EQ(renderer.layerStatistics().layersReused, frame.reused);
    }
}

}  // namespace
}  // namespace view::render

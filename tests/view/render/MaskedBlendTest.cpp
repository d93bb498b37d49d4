#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

// Blend modes under a mask blend with what really lies below the masked object: the frame or the
// enclosing layer, and what the masked content drew before. The mask only decides how much of the
// blended result takes the place of what was there.
namespace view::render::testing {
namespace {

using display::BlendMode;
using display::Graphics;
using display::Sprite;

constexpr int WIDTH = 90;
constexpr int HEIGHT = 60;

// Where the masked object is drawn.
enum class Enclosing { Frame, Layer };
// How the blended object sits in the masked content: directly, or under a mask of its own.
enum class Inner { Plain, Masked };

std::shared_ptr<display::Shape> rectangle(double x, double y, double width, double height, std::uint32_t color,
                                          double alpha) {
    return shapeAt(x, y, [=](Graphics& g) {
        g.beginFill(color, alpha);
        g.drawRect(0, 0, width, height);
    });
}

// A mask over the whole frame: it covers every pixel fully.
std::shared_ptr<display::Shape> coveringMask() {
    return rectangle(0, 0, WIDTH, HEIGHT, 0, 1);
}

// A round mask off whole pixels, with edges of every coverage.
std::shared_ptr<display::Shape> roundMask() {
    return shapeAt(44.3, 29.6, [](Graphics& g) {
        g.beginFill(0);
        g.drawCircle(0, 0, 21.7);
    });
}

// Coloured stripes (in a layer of their own when the masked object is drawn inside one), and over them
// the masked object: a half-transparent square and, across it, a square in the blend mode.
struct BlendUnderMask {
    BlendUnderMask(BlendMode mode, Enclosing enclosing, Inner inner) {
        holder->setBlendMode(enclosing == Enclosing::Layer ? BlendMode::Layer : BlendMode::Normal);
        root->addChild(holder);
        const std::uint32_t stripes[] = {0xE03020, 0x20A050, 0x3050D0, 0xF0E040, 0x202020, 0xFFFFFF};
        for (int index = 0; index < 6; ++index)
            holder->addChild(rectangle(index * 15, 0, 15, HEIGHT, stripes[index], index == 3 ? 0.6 : 1));
        holder->addChild(content);
        content->addChild(rectangle(12, 8, 40, 36, 0x8040C0, 0.7));
        auto blended = rectangle(30, 14, 50, 40, 0x60C0A0, 0.85);
        blended->setBlendMode(mode);
        if (inner == Inner::Masked) {
            auto innerMask = coveringMask();
            root->addChild(innerMask);
            auto masked = Sprite::create();
            masked->setMask(innerMask);
            masked->addChild(blended);
            content->addChild(masked);
        } else {
            content->addChild(blended);
        }
    }

    void maskWith(const std::shared_ptr<display::DisplayObject>& mask) {
        root->addChild(mask);
        content->setMask(mask);
    }

    std::shared_ptr<Sprite> root = Sprite::create();
    std::shared_ptr<Sprite> holder = Sprite::create();
    std::shared_ptr<Sprite> content = Sprite::create();
};

// A whole frame, or one cut into bands drawn on threads of their own.
struct FrameDrawing {
    const char* name;
    FrameThreading threading;
};

class DrawnFrame {
public:
    DrawnFrame(display::DisplayObject& root, const FrameThreading& threading, std::uint32_t background = 0xFFFFFFFF)
        : renderer_(threading) {
        renderer_.render(root, {WIDTH, HEIGHT, background, {}});
    }
    cairo_surface_t* surface() const { return renderer_.surface(); }
    std::uint32_t pixel(int x, int y) const { return pixelAt(surface(), x, y); }

private:
    FrameRenderer renderer_;
};

struct ModeCase {
    BlendMode mode;
    Enclosing enclosing;
    Inner inner;
};

std::string nameOf(const ModeCase& modeCase) {
    return std::string(modeCase.mode.toString()) + (modeCase.enclosing == Enclosing::Layer ? " in a layer" : "") +
           (modeCase.inner == Inner::Masked ? " under a mask of its own" : "");
}

class MaskedBlendTest : public ::testing::TestWithParam<FrameDrawing> {};

// Under a mask that covers all of it, a blended object gives the pixels it gives with no mask.
TEST_P(MaskedBlendTest, AMaskCoveringAllOfABlendChangesNothing) {
    const BlendMode modes[] = {BlendMode::Multiply, BlendMode::Screen,  BlendMode::Add,      BlendMode::Subtract,
                               BlendMode::Invert,   BlendMode::Lighten, BlendMode::Darken,   BlendMode::Difference,
                               BlendMode::Overlay,  BlendMode::Hardlight, BlendMode::Alpha, BlendMode::Erase};
    for (const BlendMode mode : modes) {
        for (const Enclosing enclosing : {Enclosing::Frame, Enclosing::Layer}) {
            for (const Inner inner : {Inner::Plain, Inner::Masked}) {
                const ModeCase modeCase{mode, enclosing, inner};
                SCOPED_TRACE(nameOf(modeCase));
                BlendUnderMask unmasked(mode, enclosing, inner);
                BlendUnderMask masked(mode, enclosing, inner);
                masked.maskWith(coveringMask());
                const DrawnFrame expected(*unmasked.root, GetParam().threading);
                const DrawnFrame actual(*masked.root, GetParam().threading);
                const ComparisonResult result = compareImages(actual.surface(), expected.surface(), 0, "");
                EXPECT_EQ(result.pixelsOverTolerance, 0) << "largest difference " << result.largestDifference;
            }
        }
    }
}

// Under a mask with edges of every coverage, each pixel is what lay there before, moved towards the
// unmasked blend in proportion to the mask's coverage.
TEST_P(MaskedBlendTest, APartialMaskGivesThePartOfTheBlendItCovers) {
    const ModeCase cases[] = {
        {BlendMode::Multiply, Enclosing::Frame, Inner::Plain}, {BlendMode::Invert, Enclosing::Frame, Inner::Plain},
        {BlendMode::Add, Enclosing::Layer, Inner::Plain},      {BlendMode::Subtract, Enclosing::Frame, Inner::Masked},
        {BlendMode::Erase, Enclosing::Layer, Inner::Plain},    {BlendMode::Normal, Enclosing::Frame, Inner::Plain},
    };
    auto coverageRoot = Sprite::create();
    coverageRoot->addChild(roundMask());
    const DrawnFrame coverage(*coverageRoot, GetParam().threading, 0x00000000);
    for (const ModeCase& modeCase : cases) {
        SCOPED_TRACE(nameOf(modeCase));
        BlendUnderMask before(modeCase.mode, modeCase.enclosing, modeCase.inner);
        before.holder->removeChild(before.content);
        BlendUnderMask unmasked(modeCase.mode, modeCase.enclosing, modeCase.inner);
        BlendUnderMask masked(modeCase.mode, modeCase.enclosing, modeCase.inner);
        masked.maskWith(roundMask());
        const DrawnFrame beforeFrame(*before.root, GetParam().threading);
        const DrawnFrame unmaskedFrame(*unmasked.root, GetParam().threading);
        const DrawnFrame maskedFrame(*masked.root, GetParam().threading);
        int worst = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                const double covered = double(coverage.pixel(x, y) >> 24) / 255;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double from = (beforeFrame.pixel(x, y) >> shift) & 0xFF;
                    const double to = (unmaskedFrame.pixel(x, y) >> shift) & 0xFF;
                    const double expected = from + (to - from) * covered;
                    const double actual = (maskedFrame.pixel(x, y) >> shift) & 0xFF;
                    worst = std::max(worst, static_cast<int>(std::ceil(std::abs(actual - expected))));
                }
            }
        }
        // Rounding: the coverage, the interpolation and the layer's composite each round once.
        EXPECT_LE(worst, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, MaskedBlendTest,
                         ::testing::Values(FrameDrawing{"Whole", {1, 0}}, FrameDrawing{"Banded", {4, 0}}),
                         [](const auto& parameter) { return std::string(parameter.param.name); });

// Only content that blends with what lies below pays for a copy of it: alpha and erase on the frame
// draw nothing, so they need none.
TEST(MaskedBlendCost, OnlyContentThatBlendsStartsFromACopyOfWhatLiesBelow) {
    const struct {
        ModeCase modeCase;
        bool copies;
    } cases[] = {
        {{BlendMode::Normal, Enclosing::Frame, Inner::Plain}, false},
        {{BlendMode::Normal, Enclosing::Layer, Inner::Masked}, false},
        {{BlendMode::Erase, Enclosing::Frame, Inner::Plain}, false},
        {{BlendMode::Erase, Enclosing::Layer, Inner::Plain}, true},
        {{BlendMode::Multiply, Enclosing::Frame, Inner::Plain}, true},
        {{BlendMode::Screen, Enclosing::Frame, Inner::Masked}, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(nameOf(testCase.modeCase));
        BlendUnderMask masked(testCase.modeCase.mode, testCase.modeCase.enclosing, testCase.modeCase.inner);
        masked.maskWith(roundMask());
        CairoRenderer renderer;
        DisplayListWalker(renderer).renderFrame(*masked.root, {WIDTH, HEIGHT, 0xFFFFFFFF, {}});
        EXPECT_EQ(renderer.maskStatistics().backdropPixels > 0, testCase.copies);
    }
}

}  // namespace
}  // namespace view::render::testing

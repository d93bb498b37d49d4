#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DamageTracker.h"
#include "kit/view/render/RegionCulling.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/ImageComparison.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render {
namespace {

using testing::picture;
using testing::shapeAt;

constexpr int WIDTH = testing::CHANGING_SCENE_WIDTH;
constexpr int HEIGHT = testing::CHANGING_SCENE_HEIGHT;

FrameSetup setupAt(double scale) {
    return testing::changingSceneSetup(scale);
}

std::function<void(display::Graphics&)> disc(int color, double radius) {
    return [=](display::Graphics& graphics) {
        graphics.beginGradientFill(display::GradientType::Radial, {color, 0x2040A0}, {1, 0.6}, {0, 255},
                                   geom::Matrix::gradientBox(2 * radius, 2 * radius, 0, -radius, -radius));
        graphics.drawCircle(0, 0, radius);
    };
}

std::function<void(display::Graphics&)> box(std::uint32_t color, double width, double height) {
    return [=](display::Graphics& graphics) {
        graphics.beginFill(color, 0.8);
        graphics.drawRect(0, 0, width, height);
    };
}

// Filtered and blended objects, nested and masked, of which the steps below change one thing at a time.
struct LayeredScene {
    LayeredScene() {
        root = display::Sprite::create();
        root->addChild(shapeAt(0, 0, box(0xD0C0A0, WIDTH, HEIGHT)));
        holder = display::Sprite::create();
        holder->setX(40);
        holder->setY(30);
        root->addChild(holder);
        blurred = display::Sprite::create();
        blurred->setFilters({filters::BlurFilter{8, 6, 2}});
        blurred->addChild(shapeAt(30, 30, disc(0xE04020, 28)));
        auto deepParent = display::Sprite::create();
        deepParent->setX(50);
        deep = shapeAt(10, 10, box(0x20A040, 30, 20));
        deepParent->addChild(deep);
        blurred->addChild(deepParent);
        holder->addChild(blurred);
        glowing = display::Sprite::create();
        glowing->setX(120);
        glowing->setFilters({filters::GlowFilter{}});
        glowing->setColorTransform({0.8, 1, 1, 0.9, 20, 0, 0, 0});
        glowing->addChild(shapeAt(0, 0, box(0x4060E0, 40, 30)));
        auto nested = display::Sprite::create();
        nested->setFilters({filters::BlurFilter{3, 3, 1}});
        nested->addChild(shapeAt(20, 20, disc(0xF0E020, 15)));
        glowing->addChild(nested);
        holder->addChild(glowing);
        multiplied = display::Sprite::create();
        multiplied->setBlendMode(display::BlendMode::Multiply);
        multiplied->setY(90);
        auto bitmap = display::Bitmap::create(picture(40, 30));
        multiplied->addChild(bitmap);
        multiplied->addChild(shapeAt(30, 10, disc(0x80C0F0, 20)));
        holder->addChild(multiplied);
        // A blend mode cairo has no operator for: composited by our own loop.
        subtracted = display::Sprite::create();
        subtracted->setBlendMode(display::BlendMode::Subtract);
        subtracted->setColorTransform({1, 0.8, 1, 1, 0, 0, 30, 0});
        subtracted->addChild(shapeAt(150, 150, disc(0x40C060, 22)));
        root->addChild(subtracted);
        clipped = display::Sprite::create();
        clipped->setFilters({filters::DropShadowFilter{}});
        clipped->addChild(shapeAt(200, 120, box(0xA02060, 80, 70)));
        clipMask = shapeAt(240, 150, disc(0, 40));
        root->addChild(clipMask);
        clipped->setMask(clipMask);
        root->addChild(clipped);
        auto holdingMask = display::Sprite::create();
        holdingMask->setFilters({filters::BlurFilter{4, 4, 1}});
        auto inner = shapeAt(40, 170, box(0x208080, 60, 50));
        auto innerMask = shapeAt(60, 190, disc(0, 25));
        holdingMask->addChild(innerMask);
        inner->setMask(innerMask);
        holdingMask->addChild(inner);
        root->addChild(holdingMask);
        // A layer as tall as the frame, over the movers: frames damaged at one end draw only part of it.
        auto tall = display::Sprite::create();
        tall->setFilters({filters::BlurFilter{5, 5, 1}});
        tall->addChild(tallTop = shapeAt(240, 10, box(0x6040C0, 50, 30)));
        tall->addChild(tallBottom = shapeAt(240, 200, box(0xC06040, 50, 30)));
        root->addChild(tall);
        mover = shapeAt(260, 20, box(0x303030, 20, 20));
        root->addChild(mover);
        lowerMover = shapeAt(260, 205, box(0x303030, 20, 20));
        root->addChild(lowerMover);
    }

    std::shared_ptr<display::Sprite> root, holder, blurred, glowing, multiplied, subtracted, clipped;
    std::shared_ptr<display::Shape> deep, clipMask, mover, lowerMover, tallTop, tallBottom;
};

struct Step {
    const char* what;
    std::function<void(LayeredScene&, double& scale)> change;
    // Whether a renderer keeping layers composites some of them from images kept earlier.
    bool reusesLayers = false;
};

void still(LayeredScene&, double&) {}

// The colours of every layer change, as a slow tint does from frame to frame, their drawings staying:
// through colour transforms of all kinds (alpha only, channels with offsets) and blend modes (cairo's
// operators and our own loop).
void tintLayers(LayeredScene& scene) {
    const double step = scene.glowing->colorTransform().redMultiplier - 0.1;
    scene.glowing->setColorTransform({step, 1, 0.9, 0.9, 20, 0, 10 * step, 0});
    scene.blurred->setAlpha(scene.blurred->alpha() - 0.1);
    scene.multiplied->setColorTransform({1, step, 1, step, 0, 15, 0, 0});
    scene.subtracted->setColorTransform({step, 1, 1, 1, 0, 40 * step, 0, 0});
    scene.clipped->setAlpha(step);
}

void tintAndMoveLayers(LayeredScene& scene) {
    tintLayers(scene);
    scene.blurred->setX(scene.blurred->x() + 2);
    scene.glowing->setY(scene.glowing->y() - 1);
    scene.subtracted->setX(scene.subtracted->x() - 3);
}

const std::vector<Step>& steps() {
    static const std::vector<Step> all{
        {"first frame", still},
        {"nothing changes", still},
        {"nothing changes again", still},
        {"their parent moves by whole pixels",
         [](auto& scene, double&) {
             scene.holder->setX(scene.holder->x() + 3);
             scene.holder->setY(scene.holder->y() - 2);
         }},
        {"still after a whole-pixel move", still},
        {"a layer moves itself by whole pixels", [](auto& scene, double&) { scene.blurred->setX(5); }},
        {"still after the layer moved", still},
        {"their parent moves by a fraction",
         [](auto& scene, double&) { scene.holder->setX(scene.holder->x() + 0.25); }},
        {"still after a fraction", still},
        {"content changes deep inside", [](auto& scene, double&) { scene.deep->graphics()->drawCircle(5, 5, 8); }},
        {"still after the content changed", still},
        {"a filter changes",
         [](auto& scene, double&) {
             scene.blurred->setFilters({filters::BlurFilter{4, 4, 1}});
         }},
        {"still after the filter changed", still},
        {"a colour transform changes",
         [](auto& scene, double&) {
             scene.glowing->setColorTransform({1, 0.5, 1, 0.7, 0, 40, 0, 0});
         }},
        {"still after the colour transform changed", still},
        {"the stage is rescaled", [](auto&, double& scale) { scale = 1.25; }},
        {"still at the new scale", still},
        {"the mask over a filtered object moves", [](auto& scene, double&) { scene.clipMask->setX(230); }},
        {"still after the mask moved", still},
        {"only an object at the top moves", [](auto& scene, double&) { scene.mover->setY(40); }},
        {"only an object at the bottom moves", [](auto& scene, double&) { scene.lowerMover->setY(190); }},
        {"the layers move partly off the frame", [](auto& scene, double&) { scene.holder->setX(-60); }},
        {"still partly off the frame", still},
        {"the layers move back by whole pixels", [](auto& scene, double&) { scene.holder->setX(40); }},
        {"still at last", still},
        {"the layers' colours change", [](auto& scene, double&) { tintLayers(scene); }, true},
        {"the layers' colours change again", [](auto& scene, double&) { tintLayers(scene); }, true},
        {"the layers move by whole pixels and change colour",
         [](auto& scene, double&) { tintAndMoveLayers(scene); }, true},
        {"they move and change colour again", [](auto& scene, double&) { tintAndMoveLayers(scene); }, true},
        {"a layer moves itself by a fraction", [](auto& scene, double&) { scene.glowing->setX(120.5); }},
        {"the colours change after the fraction", [](auto& scene, double&) { tintLayers(scene); }, true},
        {"still after the colours changed", still, true},
    };
    return all;
}

// Counts the pixels that differ at all between two frames of the same size.
int differingPixels(cairo_surface_t* actual, cairo_surface_t* expected) {
    int differing = 0;
    for (int y = 0; y < cairo_image_surface_get_height(expected); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(expected); ++x)
            differing += testing::pixelAt(actual, x, y) != testing::pixelAt(expected, x, y) ? 1 : 0;
    }
    return differing;
}

// Whole frames drawn by one renderer that keeps layers, against a fresh renderer each frame.
TEST(KeptLayerTest, WholeFramesWithKeptLayersEqualFreshFrames) {
    LayeredScene scene;
    double scale = 1;
    CairoRenderer kept;
    int reusedWhenStill = 0;
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.what);
        step.change(scene, scale);
        DisplayListWalker(kept, nullptr, LayerKeeping::On).renderFrame(*scene.root, setupAt(scale));
        scene.root->markChangesRendered();
        CairoRenderer fresh;
        DisplayListWalker(fresh).renderFrame(*scene.root, setupAt(scale));
        EXPECT_EQ(differingPixels(kept.surface(), fresh.surface()), 0);
        EXPECT_EQ(fresh.layerStatistics().layersReused, 0);
        if (step.change.target<decltype(&still)>()) reusedWhenStill += kept.layerStatistics().layersReused;
        if (step.reusesLayers) {
            EXPECT_GT(kept.layerStatistics().layersReused, 0);
        }
    }
    EXPECT_GT(reusedWhenStill, 0);
}

struct Drawing {
    const char* name;
    FrameThreading threading;
};

class KeptLayerFrameTest : public ::testing::TestWithParam<Drawing> {};

// Damaged and banded frames, with and without kept layers, drawn from two copies of the scene that
// change alike (each frame renderer clears the marks of the tree it draws).
TEST_P(KeptLayerFrameTest, FramesWithKeptLayersEqualFramesWithout) {
    LayeredScene keptScene;
    LayeredScene plainScene;
    double keptScale = 1;
    double plainScale = 1;
    FrameRenderer kept(GetParam().threading, LayerKeeping::On);
    FrameRenderer plain(GetParam().threading, LayerKeeping::Off);
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.what);
        step.change(keptScene, keptScale);
        step.change(plainScene, plainScale);
        kept.render(*keptScene.root, setupAt(keptScale));
        plain.render(*plainScene.root, setupAt(plainScale));
        EXPECT_EQ(kept.damage().rectangles(), plain.damage().rectangles());
        EXPECT_EQ(differingPixels(kept.surface(), plain.surface()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, KeptLayerFrameTest,
                         ::testing::Values(Drawing{"DamagedFrames", {1, 0}}, Drawing{"FourBands", {4, 0}}),
                         [](const auto& parameter) { return std::string(parameter.param.name); });

// A frame drawn by one renderer in a top and a bottom band, as the frame renderer's threads draw it.
class BandedFrames {
public:
    explicit BandedFrames(LayerKeeping keeping) : keeping_(keeping) {
        frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT));
    }

    void draw(display::DisplayObject& root, const FrameSetup& setup) {
        statistics_ = {};
        DamageRegion damage;
        tracker_.update(root, setup, damage);
        cairo_surface_flush(frame_.get());
        for (const PixelRectangle band : {PixelRectangle{0, 0, WIDTH, 80}, PixelRectangle{0, 80, WIDTH, 160}}) {
            renderer_.drawInto(cairo_image_surface_get_data(frame_.get()), WIDTH, HEIGHT,
                               cairo_image_surface_get_stride(frame_.get()), band);
            RegionCulling culling(tracker_.drawn(), band);
            DisplayListWalker(renderer_, &culling, keeping_).renderFrame(root, setup);
            statistics_ += renderer_.layerStatistics();
        }
        renderer_.endFrameParts();
        cairo_surface_mark_dirty(frame_.get());
        root.markChangesRendered();
    }
    cairo_surface_t* surface() const { return frame_.get(); }
    // Of both bands together.
    const CairoRenderer::LayerStatistics& layerStatistics() const { return statistics_; }

private:
    LayerKeeping keeping_;
    CairoRenderer::LayerStatistics statistics_;
    SurfaceHandle frame_;
    DamageTracker tracker_;
    CairoRenderer renderer_;
};

// A layer cut by the top band, with the content of its lower part passed over, is not kept for the
// bottom band (nor for later frames).
TEST(KeptLayerTest, ALayerDrawnInPartIsNotKept) {
    LayeredScene keptScene;
    LayeredScene plainScene;
    BandedFrames kept(LayerKeeping::On);
    BandedFrames plain(LayerKeeping::Off);
    const std::function<void(LayeredScene&)> changes[] = {
        [](auto&) {},
        [](auto& scene) { scene.tallTop->setX(236); },
        [](auto&) {},
        [](auto& scene) { scene.tallBottom->setX(238); },
        [](auto&) {},
    };
    for (std::size_t step = 0; step < std::size(changes); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        changes[step](keptScene);
        changes[step](plainScene);
        kept.draw(*keptScene.root, setupAt(1));
        plain.draw(*plainScene.root, setupAt(1));
        EXPECT_EQ(differingPixels(kept.surface(), plain.surface()), 0);
    }
}

// A blurred object across both bands that drifts by parts of a pixel from frame to frame cannot be
// composited from an image kept earlier: while it drifts, each band makes its image only where the band
// needs it. Once it stands still it is made whole once, kept, and composited from then on (in the same
// frame too, by the other band). The frames equal those of a renderer that keeps nothing, which makes
// the image in part in each band.
TEST(KeptLayerTest, ALayerDriftingByFractionsIsMadeOnlyWhereEachBandNeedsIt) {
    struct Scene {
        Scene() {
            root->addChild(shapeAt(0, 0, box(0xD0C0A0, WIDTH, HEIGHT)));
            drifting->setFilters({filters::BlurFilter{6, 6, 2}});
            drifting->addChild(shapeAt(40, 50, box(0x4060E0, 120, 60)));
            root->addChild(drifting);
        }
        std::shared_ptr<display::Sprite> root = display::Sprite::create();
        std::shared_ptr<display::Sprite> drifting = display::Sprite::create();
    };
    Scene keptScene;
    Scene plainScene;
    BandedFrames kept(LayerKeeping::On);
    BandedFrames plain(LayerKeeping::Off);
    const auto drift = [](Scene& scene) { scene.drifting->setX(scene.drifting->x() + 0.25); };
    const struct {
        const char* what;
        std::function<void(Scene&)> change;
        int madeInPart;
        int reused;
    } frames[] = {
        {"first drawn, as new drawings are: in part", [](Scene&) {}, 2, 0},
        {"unchanged: made whole and kept", [](Scene&) {}, 0, 1},
        {"it drifts", drift, 2, 0},
        {"it drifts on", drift, 2, 0},
        {"it stops: made whole and kept", [](Scene&) {}, 0, 1},
        {"still", [](Scene&) {}, 0, 2},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        frame.change(keptScene);
        frame.change(plainScene);
        kept.draw(*keptScene.root, setupAt(1));
        plain.draw(*plainScene.root, setupAt(1));
        EXPECT_EQ(differingPixels(kept.surface(), plain.surface()), 0);
        EXPECT_EQ(kept.layerStatistics().layersDrawnInPart, frame.madeInPart);
        EXPECT_EQ(kept.layerStatistics().layersReused, frame.reused);
        EXPECT_EQ(plain.layerStatistics().layersDrawnInPart, 2);
    }
}

// One blurred object: kept when drawn in a frame in which its drawing did not change, used while its
// drawing and filters stay and it moves by whole pixels (by itself or with its parent), whatever its
// colours do.
// (A box's bounds are whole numbers: bounds computed from curves may round to other pixels once moved,
// and the layer is then drawn again.)
TEST(KeptLayerTest, AnUnchangedLayerIsCompositedFromItsKeptImage) {
    auto root = display::Sprite::create();
    auto parent = display::Sprite::create();
    root->addChild(parent);
    auto blurred = shapeAt(60, 50, box(0xE04020, 40, 30));
    blurred->setFilters({filters::BlurFilter{6, 6, 2}});
    parent->addChild(blurred);
    CairoRenderer renderer;
    const struct {
        const char* what;
        std::function<void()> change;
        int kept;
        int reused;
    } frames[] = {
        {"first drawn", [] {}, 0, 0},
        {"unchanged: kept from now on", [] {}, 1, 0},
        {"unchanged again", [] {}, 0, 1},
        {"its parent moves by whole pixels", [&] { parent->setX(7); }, 0, 1},
        {"its parent moves by a fraction", [&] { parent->setX(7.5); }, 1, 0},
        {"its drawing changes", [&] { blurred->graphics()->drawRect(10, 10, 10, 10); }, 0, 0},
        {"unchanged after its drawing changed", [] {}, 1, 0},
        {"it moves itself by whole pixels", [&] { blurred->setY(52); }, 0, 1},
        {"it moves itself by a fraction: kept as it is drawn", [&] { blurred->setY(52.5); }, 1, 0},
        {"unchanged after it moved", [] {}, 0, 1},
        {"its own colours change", [&] { blurred->setColorTransform({0.5, 1, 1, 1, 0, 60, 0, 0}); }, 0, 1},
        {"its own alpha changes", [&] { blurred->setAlpha(0.75); }, 0, 1},
        {"its drawing and its colours change",
         [&] {
             blurred->setAlpha(0.5);
             blurred->graphics()->drawRect(12, 12, 10, 10);
         },
         0, 0},
        {"its colours change after its drawing did", [&] { blurred->setAlpha(0.6); }, 1, 0},
        {"its blur changes", [&] { blurred->setFilters({filters::BlurFilter{2, 2, 1}}); }, 0, 0},
        {"unchanged after its blur changed", [] {}, 1, 0},
        {"its colour only changes", [&] { parent->setAlpha(0.5); }, 0, 1},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        frame.change();
        DisplayListWalker(renderer, nullptr, LayerKeeping::On).renderFrame(*root, setupAt(1));
        root->markChangesRendered();
        EXPECT_EQ(renderer.layerStatistics().layersKept, frame.kept);
        EXPECT_EQ(renderer.layerStatistics().layersReused, frame.reused);
    }
}

// A filtered bitmap whose pixels change (a change only counted, found by the damage tracker) in a frame
// in which its alpha changes too is drawn again, and kept again once only its alpha changes.
TEST(KeptLayerTest, PixelsChangingWithTheColoursAreDrawnAgain) {
    struct Scene {
        Scene() {
            root->addChild(shapeAt(0, 0, box(0xD0C0A0, WIDTH, HEIGHT)));
            bitmap->setX(40);
            bitmap->setY(30);
            bitmap->setFilters({filters::GlowFilter{}});
            root->addChild(bitmap);
        }
        std::shared_ptr<display::BitmapData> pixels = picture(60, 40);
        std::shared_ptr<display::Bitmap> bitmap = display::Bitmap::create(pixels);
        std::shared_ptr<display::Sprite> root = display::Sprite::create();
    };
    Scene keptScene;
    Scene plainScene;
    FrameRenderer kept(FrameThreading{1, 0}, LayerKeeping::On);
    FrameRenderer plain(FrameThreading{1, 0}, LayerKeeping::Off);
    const struct {
        const char* what;
        std::function<void(Scene&)> change;
        int reused;
    } frames[] = {
        {"first drawn", [](Scene&) {}, 0},
        {"its alpha changes: kept", [](Scene& scene) { scene.bitmap->setAlpha(0.9); }, 0},
        {"its alpha changes again", [](Scene& scene) { scene.bitmap->setAlpha(0.8); }, 1},
        {"its alpha and its pixels change",
         [](Scene& scene) {
             scene.bitmap->setAlpha(0.7);
             scene.pixels->fillRect({10, 10, 20, 20}, 0xFF2040E0);
         },
         0},
        {"its alpha changes after its pixels did", [](Scene& scene) { scene.bitmap->setAlpha(0.6); }, 0},
        {"its alpha and its pixels change once more",
         [](Scene& scene) {
             scene.bitmap->setAlpha(0.5);
             scene.pixels->setPixel32(1, 1, 0xFFFFFFFF);
         },
         0},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.what);
        frame.change(keptScene);
        frame.change(plainScene);
        kept.render(*keptScene.root, setupAt(1));
        plain.render(*plainScene.root, setupAt(1));
        EXPECT_EQ(differingPixels(kept.surface(), plain.surface()), 0);
        EXPECT_EQ(kept.layerStatistics().layersReused, frame.reused);
    }
}

// Without the frame renderer's contract (marks cleared after each frame), nothing is kept.
TEST(KeptLayerTest, NothingIsKeptUnlessAsked) {
    LayeredScene scene;
    CairoRenderer renderer;
    for (int frame = 0; frame < 3; ++frame) {
        DisplayListWalker(renderer).renderFrame(*scene.root, setupAt(1));
        scene.root->markChangesRendered();
        EXPECT_EQ(renderer.layerStatistics().layersKept, 0);
        EXPECT_EQ(renderer.layerStatistics().layersReused, 0);
    }
}

}  // namespace
}  // namespace view::render

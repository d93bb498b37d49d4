#include <functional>
#include <vector>

#include "kit/core/app/Clock.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/view/render/RenderCases.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render::testing {
namespace {

using display::Graphics;
using filters::BitmapFilter;
using filters::BlurFilter;
using filters::ColorMatrixFilter;
using filters::DropShadowFilter;
using filters::GlowFilter;

constexpr int CELL = 80;

// Grey and white stripes, so that what a filter knocks out or leaves transparent shows.
std::shared_ptr<display::Shape> stripes(int width, int height) {
    return shapeAt(0, 0, [=](Graphics& g) {
        g.beginFill(0xA8A8A8);
        for (int x = 0; x < width; x += 16) g.drawRect(x, 0, 8, height);
        g.endFill();
    });
}

// A blue disc with an orange square across its lower right, 40 pixels wide.
std::shared_ptr<display::Shape> badge(double x, double y) {
    return shapeAt(x, y, [](Graphics& g) {
        g.beginFill(0x3070D0);
        g.drawCircle(20, 20, 20);
        g.endFill();
        g.beginFill(0xF08020);
        g.drawRect(22, 22, 16, 16);
        g.endFill();
    });
}

// One badge per filter list, in cells from left to right over the stripes.
RenderScene badgeRow(const std::vector<std::vector<BitmapFilter>>& filterLists) {
    const int width = CELL * int(filterLists.size());
    auto root = display::Sprite::create();
    root->addChild(stripes(width, CELL));
    for (std::size_t index = 0; index < filterLists.size(); ++index) {
        auto shape = badge(20 + CELL * double(index), 20);
        shape->setFilters(filterLists[index]);
        root->addChild(shape);
    }
    return sceneOf(width, CELL, root);
}

// Plain; blur 8 by 8 at quality 1 and 3; 16 by 2 at quality 2.
RenderScene blurs() {
    return badgeRow({{}, {BlurFilter{8, 8, 1}}, {BlurFilter{8, 8, 3}}, {BlurFilter{16, 2, 2}}});
}

// Outer; inner; knockout; hideObject; inner knockout; a strong red shadow cast up and left.
RenderScene dropShadows() {
    const DropShadowFilter shadow{6, 45, 0x000000, 0.8, 6, 6, 1, 2, false, false, false};
    DropShadowFilter inner = shadow;
    inner.inner = true;
    DropShadowFilter knockout = shadow;
    knockout.knockout = true;
    DropShadowFilter hidden = shadow;
    hidden.hideObject = true;
    DropShadowFilter innerKnockout = inner;
    innerKnockout.knockout = true;
    const DropShadowFilter red{8, 225, 0xFF0000, 1, 4, 4, 2, 1, false, false, false};
    return badgeRow({{shadow}, {inner}, {knockout}, {hidden}, {innerKnockout}, {red}});
}

// Outer; inner; outer knockout; inner knockout; a glow around a half-transparent picture.
RenderScene glows() {
    const GlowFilter outer{0xFF2000, 1, 10, 10, 2, 2, false, false};
    GlowFilter inner = outer;
    inner.color = 0xFFE000;
    inner.inner = true;
    GlowFilter outerKnockout = outer;
    outerKnockout.knockout = true;
    GlowFilter innerKnockout = inner;
    innerKnockout.knockout = true;
    RenderScene scene = badgeRow({{outer}, {inner}, {outerKnockout}, {innerKnockout}, {}});
    auto bitmap = display::Bitmap::create(quarters(40));
    bitmap->setX(4 * CELL + 20);
    bitmap->setY(20);
    bitmap->setFilters({GlowFilter{0x00A000, 1, 8, 8, 3, 1, false, false}});
    std::static_pointer_cast<display::Sprite>(scene.root)->addChild(bitmap);
    return scene;
}

// Grey by luminance; red and blue swapped with green raised by 64; half alpha; inverted; only three
// numbers (the rest zero, alpha included: nothing shows).
RenderScene colorMatrices() {
    const std::vector<std::vector<double>> matrices = {
        {0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0, 0, 0, 0, 1, 0},
        {0, 0, 1, 0, 0, 0, 1, 0, 0, 64, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0},
        {-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0},
        {1, 0, 0},
    };
    const int width = CELL * int(matrices.size());
    auto root = display::Sprite::create();
    root->addChild(stripes(width, CELL));
    for (std::size_t index = 0; index < matrices.size(); ++index) {
        auto bitmap = display::Bitmap::create(picture(60, 60));
        bitmap->setX(10 + CELL * double(index));
        bitmap->setY(10);
        bitmap->setFilters({ColorMatrixFilter(matrices[index])});
        root->addChild(bitmap);
    }
    return sceneOf(width, CELL, root);
}

// A stage shown twice its size: filter sizes and distances double with it, but not with an object's own
// scale (the left badge is drawn at half size, its shadow is not halved). Then two filters in order
// (a glow, then a shadow of badge and glow), and a glowing badge inside a sprite with a shadow.
RenderScene stageScaledTwice() {
    auto clock = std::make_shared<core::app::ManualClock>();
    auto stage = display::Stage::create(clock, 180, 60);
    stage->setColor(0xFFFFFF);
    stage->addChild(stripes(180, 60));
    const DropShadowFilter shadow{6, 45, 0x000000, 0.8, 4, 4, 1, 2, false, false, false};
    auto half = badge(10, 10);
    half->setScaleX(0.5);
    half->setScaleY(0.5);
    half->setFilters({shadow});
    stage->addChild(half);
    auto chained = badge(60, 10);
    chained->setFilters({GlowFilter{0xFF2000, 1, 4, 4, 2, 1, false, false}, shadow});
    stage->addChild(chained);
    auto holder = display::Sprite::create();
    holder->setX(120);
    holder->setY(10);
    holder->setFilters({shadow});
    auto inner = badge(0, 0);
    inner->setFilters({GlowFilter{0x00C000, 1, 6, 6, 2, 2, false, false}});
    holder->addChild(inner);
    stage->addChild(holder);
    return {stage, stageFrameSetup(*stage, 2), {clock}};
}

}  // namespace

const std::vector<RenderCase>& filterRenderCases() {
    static const std::vector<RenderCase> cases = {
        {"filter_blur", blurs},
        {"filter_drop_shadow", dropShadows},
        {"filter_glow", glows},
        {"filter_color_matrix", colorMatrices},
        {"filter_stage_scale_2", stageScaledTwice},
    };
    return cases;
}

}  // namespace view::render::testing

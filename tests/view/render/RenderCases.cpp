/*
 * Builds the scenes that the golden-image render test draws and compares. Each builder assembles a
 * display tree from the shared helpers and returns it with the frame it is drawn into. renderCases
 * pairs each builder with the name of its folder of expected images, and every case keeps the
 * default tolerance of 2. Several drawing lambdas capture locals by reference, such as a gradient,
 * a row or a fill matrix. That works only because shapeAt runs the lambda before it returns, while
 * those locals still exist.
 */
#include "tests/view/render/RenderCases.h"

#include <cmath>
#include <numbers>

#include "kit/core/app/Clock.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/view/render/RenderSceneParts.h"

namespace view::render::testing {
namespace {

using display::Graphics;
using geom::Matrix;

// Works on a copy, so the caller's gradient keeps its own type, and `type` replaces whatever
// `base` carries. Every caller here passes the type its gradient already has.
void fillGradientRect(Graphics& g, display::GradientType type, const display::Gradient& base, double width,
                      double height) {
    display::Gradient gradient = base;
    gradient.type = type;
    g.beginGradientFill(gradient);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

// One column per spread method, 100 pixels apart from x = 10, with each cell 90 x 80. In row 1 the
// 30-wide gradient box is offset by 35, so it covers x 35..65 of the cell. That leaves 35 pixels
// on the left and 25 on the right for the spread to fill. The frame is 310 x 190, which leaves a
// 10-pixel margin past the last column and row.
RenderScene linearGradients() {
    auto root = display::Sprite::create();
    const display::SpreadMethod spreads[] = {display::SpreadMethod::Pad, display::SpreadMethod::Reflect,
                                             display::SpreadMethod::Repeat};
    for (int column = 0; column < 3; ++column) {
        // Row 1: a box a third the width of the cell, so the spread shows on both sides.
        display::Gradient narrow{display::GradientType::Linear,
                                 {{0xFF0000, 1, 0}, {0x0000FF, 1, 255}},
                                 Matrix::gradientBox(30, 80, 0, 35, 0),
                                 spreads[column]};
        root->addChild(shapeAt(10 + column * 100, 10, [&](Graphics& g) {
            fillGradientRect(g, display::GradientType::Linear, narrow, 90, 80);
        }));
        // Row 2: rotated by 45 degrees, three stops with a half-transparent middle, blended in linear light.
        display::Gradient rotated{display::GradientType::Linear,
                                  {{0x00FF00, 1, 0}, {0xFFFFFF, 0.3, 128}, {0xFF00FF, 1, 255}},
                                  Matrix::gradientBox(40, 40, std::numbers::pi / 4, 25, 20),
                                  spreads[column],
                                  display::InterpolationMethod::LinearRgb};
        root->addChild(shapeAt(10 + column * 100, 100, [&](Graphics& g) {
            fillGradientRect(g, display::GradientType::Linear, rotated, 90, 80);
        }));
    }
    return sceneOf(310, 190, root);
}

// Each 90 x 90 cell holds a 50 x 50 box offset by 20, which leaves 20 pixels of spread on every
// side. Rows sit at y 10 and 110, so the 210-pixel frame ends 10 below the second row.
RenderScene radialGradients() {
    auto root = display::Sprite::create();
    const display::SpreadMethod spreads[] = {display::SpreadMethod::Pad, display::SpreadMethod::Reflect,
                                             display::SpreadMethod::Repeat};
    // The two rows differ only in the sign of the focal ratio, so their focal points lie to
    // opposite sides.
    const double focalRatios[] = {-0.9, 0.9};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            display::Gradient gradient{
                display::GradientType::Radial,          {{0xFFFF00, 1, 0}, {0xFF0000, 1, 128}, {0x0000A0, 1, 255}},
                Matrix::gradientBox(50, 50, 0, 20, 20), spreads[column],
                display::InterpolationMethod::Rgb,      focalRatios[row]};
            root->addChild(shapeAt(10 + column * 100, 10 + row * 100, [&](Graphics& g) {
                fillGradientRect(g, display::GradientType::Radial, gradient, 90, 90);
            }));
        }
    }
    return sceneOf(310, 210, root);
}

// The star has radius 60 around the shape's origin at (70, 70), so it spans 10..130 in the
// 140-pixel frame.
RenderScene evenOddPaths() {
    auto root = display::Sprite::create();
    // A five-pointed star drawn in one stroke crosses itself: its centre is a hole.
    root->addChild(shapeAt(70, 70, [](Graphics& g) {
        g.beginFill(0x2040C0);
        for (int point = 0; point <= 5; ++point) {
            // Each point turns 144 degrees, starting at the top. Point 0 sits at -90, point 1 at
            // 54 and point 2 at 198, and point 5 reaches 630, which is back at -90, so the sixth
            // vertex closes the star.
            const double angle = -std::numbers::pi / 2 + point * 4 * std::numbers::pi / 5;
            if (point == 0)
                g.moveTo(60 * std::cos(angle), 60 * std::sin(angle));
            else
                g.lineTo(60 * std::cos(angle), 60 * std::sin(angle));
        }
        g.endFill();
    }));
    // Overlapping rectangles and a circle inside one of them, all in one fill.
    root->addChild(shapeAt(150, 20, [](Graphics& g) {
        g.lineStyle({.thickness = 2, .color = 0x000000});
        g.beginFill(0xD04020, 0.8);
        g.drawRect(0, 0, 80, 80);
        // This rectangle covers x 40..120 and y 40..100, so its overlap with the first, x 40..80
        // and y 40..80, is covered twice. The circle lies wholly inside the first rectangle.
        g.drawRect(40, 40, 80, 60);
        g.drawCircle(20, 20, 12);
        g.endFill();
    }));
    return sceneOf(290, 140, root);
}

// Four rows 50 pixels apart, from y 20 to 170, each draw the 90 x 30 zigzag as a 10-pixel line and
// then as a hairline. The last row repeats the first row's caps and joints with a miter limit of 1
// instead of 3, so only the limit separates their corners.
RenderScene strokes() {
    auto root = display::Sprite::create();
    const auto zigzag = [](Graphics& g) {
        g.moveTo(0, 30);
        g.lineTo(30, 0);
        g.lineTo(60, 30);
        g.lineTo(90, 5);
    };
    struct Row {
        display::CapsStyle caps;
        display::JointStyle joints;
        double miterLimit;
    };
    const Row rows[] = {{display::CapsStyle::None, display::JointStyle::Miter, 3},
                        {display::CapsStyle::Round, display::JointStyle::Round, 3},
                        {display::CapsStyle::Square, display::JointStyle::Bevel, 3},
                        {display::CapsStyle::None, display::JointStyle::Miter, 1}};
    for (int index = 0; index < 4; ++index) {
        const Row& row = rows[index];
        root->addChild(shapeAt(20, 20 + index * 50, [&](Graphics& g) {
            g.lineStyle({.thickness = 10,
                         .color = 0x3060A0,
                         .alpha = 0.8,
                         .caps = row.caps,
                         .joints = row.joints,
                         .miterLimit = row.miterLimit});
            zigzag(g);
            // The same path as a hairline on top shows where the thick line is centred.
            g.lineStyle({.thickness = 0, .color = 0xFF0000});
            zigzag(g);
        }));
    }
    // A closed rectangle joins at its start; scaled 3 times, the hairline stays one pixel and the
    // unscaled ("none") line keeps its width while the normal one grows.
    auto scaled = display::Sprite::create();
    // The sprite sits at (140, 20) with scale 3. Its rectangle, local 2..32 by 2..22, lands on x
    // 146..236 and y 26..86. The green line is 4 wide locally and so 12 on screen, next to the
    // purple line with scale mode None.
    scaled->setX(140);
    scaled->setY(20);
    scaled->setScaleX(3);
    scaled->setScaleY(3);
    scaled->addChild(shapeAt(0, 0, [](Graphics& g) {
        g.lineStyle({.thickness = 4, .color = 0x208020, .joints = display::JointStyle::Miter});
        g.drawRect(2, 2, 30, 20);
        g.lineStyle({.thickness = 4, .color = 0xA02080, .scaleMode = display::LineScaleMode::None});
        g.moveTo(2, 32);
        g.lineTo(32, 32);
        g.lineStyle({.thickness = 0, .color = 0x000000});
        g.moveTo(2, 40);
        g.lineTo(32, 60);
        g.curveTo(50, 40, 32, 20);
    }));
    root->addChild(scaled);
    return sceneOf(270, 220, root);
}

// Both shapes use the same 16-pixel quarters bitmap and the same fill matrix. The left one repeats
// the bitmap with smoothing off; the right one clamps it with smoothing on. Each shape is 120
// square with a one-pixel black outline, placed at x 10 and x 150.
RenderScene rotatedBitmapFills() {
    auto root = display::Sprite::create();
    auto bitmapData = quarters(16);
    // Starts as a scale by 2, then rotate by pi / 6 and translate by (50, 20) are applied to it in
    // that order of calls.
    Matrix fillMatrix{2, 0, 0, 2, 0, 0};
    fillMatrix.rotate(std::numbers::pi / 6);
    fillMatrix.translate(50, 20);
    root->addChild(shapeAt(10, 10, [&](Graphics& g) {
        g.lineStyle({.thickness = 1, .color = 0x000000});
        g.beginBitmapFill(bitmapData, fillMatrix, display::BitmapRepeat::Repeat, display::Smoothing::Off);
        g.drawRect(0, 0, 120, 120);
        g.endFill();
    }));
    root->addChild(shapeAt(150, 10, [&](Graphics& g) {
        g.lineStyle({.thickness = 1, .color = 0x000000});
        g.beginBitmapFill(bitmapData, fillMatrix, display::BitmapRepeat::Clamp, display::Smoothing::On);
        g.drawRect(0, 0, 120, 120);
        g.endFill();
    }));
    return sceneOf(280, 140, root);
}

// The same content plain on the left, and inside a tinted sprite inside an offset sprite on the right.
RenderScene nestedColorTransforms() {
    // Called twice, so the plain side and the tinted side each get a tree of their own. The
    // 32-pixel bitmap at x 34 spans 34..66, centred under the 100-wide gradient.
    const auto content = [] {
        auto sprite = display::Sprite::create();
        sprite->addChild(shapeAt(0, 0, [](Graphics& g) {
            g.beginGradientFill(display::GradientType::Linear, {0xFFFFFF, 0x000000}, {1, 1}, {0, 255},
                                Matrix::gradientBox(100, 40));
            g.drawRect(0, 0, 100, 40);
            g.endFill();
            g.beginFill(0x00A0FF);
            g.drawCircle(50, 70, 20);
        }));
        auto bitmap = display::Bitmap::create(quarters(32));
        bitmap->setY(100);
        bitmap->setX(34);
        sprite->addChild(bitmap);
        return sprite;
    };
    auto root = display::Sprite::create();
    auto plain = content();
    plain->setX(10);
    plain->setY(10);
    root->addChild(plain);

    auto outer = display::Sprite::create();
    outer->setX(130);
    outer->setY(10);
    // The outer sprite carries one transform and the inner content another, so the right side is
    // drawn under both.
    outer->setColorTransform({0.5, 0.5, 0.5, 1, 128, 0, 0, 0});  // a red tint
    auto inner = content();
    inner->setColorTransform({1, 1, 1, 0.8, 0, 0, 100, 0});  // more blue, a little transparent
    outer->addChild(inner);
    root->addChild(outer);
    return sceneOf(250, 150, root);
}

// Ten 20-pixel stripes, white on even indexes and black on odd ones, cover the 200-pixel frame.
// Transparency therefore shows over both colours. The red child carries alpha 0.5 under a parent
// of 0.5, while the blue child carries only the parent's. They overlap at x 60..120 and y 50..80.
RenderScene alphaInheritance() {
    auto root = display::Sprite::create();
    root->addChild(shapeAt(0, 0, [](Graphics& g) {
        for (int stripe = 0; stripe < 10; ++stripe) {
            g.beginFill(stripe % 2 ? 0x000000 : 0xFFFFFF);
            g.drawRect(stripe * 20, 0, 20, 140);
            g.endFill();
        }
    }));
    auto parent = display::Sprite::create();
    parent->setAlpha(0.5);
    auto halfChild = shapeAt(20, 20, [](Graphics& g) {
        g.beginFill(0xFF0000);
        g.drawRect(0, 0, 100, 60);
    });
    halfChild->setAlpha(0.5);
    // Overlapping children of a half-transparent parent are each blended on their own.
    auto fullChild = shapeAt(60, 50, [](Graphics& g) {
        g.beginFill(0x0000FF);
        g.drawRect(0, 0, 100, 60);
    });
    parent->addChild(halfChild);
    parent->addChild(fullChild);
    root->addChild(parent);
    return sceneOf(200, 140, root);
}

// The 160 x 120 picture covers x 20..180 and y 10..130, and the mask's origin at (100, 70) is its
// centre. The bar runs from -70 to 70, past the circle's radius of 50, so its ends reach outside
// the circle.
RenderScene shapeMaskOverBitmap() {
    auto root = display::Sprite::create();
    auto bitmap = display::Bitmap::create(picture(160, 120));
    bitmap->setX(20);
    bitmap->setY(10);
    auto mask = shapeAt(100, 70, [](Graphics& g) {
        g.beginFill(0x000000, 0.2);  // a mask's colour and alpha do not matter
        g.drawCircle(0, 0, 50);
        g.drawRect(-70, -10, 140, 20);  // even-odd: where it crosses the circle is a hole
    });
    root->addChild(bitmap);
    root->addChild(mask);
    bitmap->setMask(mask);
    return sceneOf(200, 140, root);
}

// A 160 x 120 stage with its own background colour, drawn through the frame setup that
// stageFrameSetup derives for scale 1.25. The red hairline runs corner to corner. The 32-pixel
// bitmap at (100, 60) uses Auto pixel snapping and smoothing.
RenderScene stageScaled() {
    auto clock = std::make_shared<core::app::ManualClock>();
    auto stage = display::Stage::create(clock, 160, 120);
    stage->setColor(0xF0E8D0);
    stage->addChild(shapeAt(0, 0, [](Graphics& g) {
        g.lineStyle({.thickness = 1, .color = 0x000000});
        g.beginFill(0x40A060);
        g.drawCircle(50, 50, 30);
        g.endFill();
        g.lineStyle({.thickness = 0, .color = 0xFF0000});
        g.moveTo(0, 0);
        g.lineTo(160, 120);
    }));
    auto bitmap = display::Bitmap::create(quarters(32), display::PixelSnapping::Auto, display::Smoothing::On);
    bitmap->setX(100);
    bitmap->setY(60);
    stage->addChild(bitmap);
    // The clock goes into keepAlive, so the scene itself holds a reference to it for as long as
    // the scene exists.
    RenderScene scene{stage, stageFrameSetup(*stage, 1.25), {clock}};
    return scene;
}

// The same lines plain on the left and hinted on the right, in a frame scaled by 1.3: hinted lines
// land on whole pixels, so they stay crisp where the plain ones blur over two rows.
RenderScene hintedLines() {
    auto root = display::Sprite::create();
    for (int column = 0; column < 2; ++column) {
        const bool hinted = column == 1;
        root->addChild(shapeAt(8 + column * 80, 6, [hinted](Graphics& g) {
            const double thicknesses[] = {0, 1, 2};
            for (int index = 0; index < 3; ++index) {
                g.lineStyle({.thickness = thicknesses[index], .color = 0x203060, .pixelHinting = hinted});
                // Lines are 7.3 apart at fractional positions. For example, y 4.2 in a shape
                // placed at y 6 is 10.2 in the root and 13.26 on screen at scale 1.3.
                g.moveTo(0, 4.2 + index * 7.3);
                g.lineTo(60, 4.2 + index * 7.3);
                g.moveTo(4.6 + index * 7.3, 26);
                g.lineTo(4.6 + index * 7.3, 60);
            }
            g.lineStyle({.thickness = 1, .color = 0xA02020, .pixelHinting = hinted});
            g.drawRect(28.3, 28.6, 30.5, 20.2);
            g.lineStyle({.thickness = 1, .color = 0x208020, .pixelHinting = hinted});
            g.moveTo(28.3, 62.4);
            g.curveTo(44, 52, 58.7, 70.3);
        }));
    }
    // Built without sceneOf, because this frame needs the 1.3 scale. The right column ends at (88
    // + 60) x 1.3 = 192.4, inside the 210-pixel width.
    return {root, FrameSetup{210, 112, 0xFFFFFFFF, Matrix{1.3, 0, 0, 1.3, 0, 0}}, {}};
}

// Goes clockwise from (radius, 0) and ends where it started. Each corner is a quadratic curve
// whose control point is the corner itself. The radius must not exceed half the width or height,
// or the straight parts run backwards.
void roundedRect(Graphics& g, double width, double height, double radius) {
    g.moveTo(radius, 0);
    g.lineTo(width - radius, 0);
    g.curveTo(width, 0, width, radius);
    g.lineTo(width, height - radius);
    g.curveTo(width, height, width - radius, height);
    g.lineTo(radius, height);
    g.curveTo(0, height, 0, height - radius);
    g.lineTo(0, radius);
    g.curveTo(0, 0, radius, 0);
}

// A panel of 60 x 40 with rounded corners, a border, a gradient, a dot in one corner and a ring across
// the grid lines: at its natural size, stretched with its grid (corners and border keep their size), and
// stretched without a grid.
RenderScene scale9Stretched() {
    const auto panel = [](bool withGrid) {
        auto sprite = display::Sprite::create();
        sprite->addChild(shapeAt(0, 0, [](Graphics& g) {
            g.lineStyle({.thickness = 2, .color = 0x204080});
            g.beginGradientFill(display::GradientType::Linear, {0xF0F4FF, 0x90A8D8}, {1, 1}, {0, 255},
                                Matrix::gradientBox(60, 40, std::numbers::pi / 2));
            roundedRect(g, 60, 40, 12);
            g.endFill();
            g.lineStyle();
            g.beginFill(0xD03030);
            g.drawCircle(7, 7, 3);
            g.endFill();
            g.lineStyle({.thickness = 1.5, .color = 0x208040});
            g.drawCircle(30, 20, 14);
        }));
        // The grid spans x 14..46 and y 14..26, leaving 14 pixels on every side for the 12-pixel
        // corners and the border. The dot at x and y 4..10 stays in the top-left part. The ring
        // spans x 16..44 and y 6..34, so it crosses only the horizontal grid lines.
        if (withGrid) sprite->setScale9Grid(geom::Rectangle{14, 14, 32, 12});
        return sprite;
    };
    auto root = display::Sprite::create();
    auto natural = panel(true);
    natural->setX(10);
    natural->setY(10);
    root->addChild(natural);
    // Stretches the 60 x 40 panel to 180 x 64. Of the two stretched copies, only the first,
    // translated by (80, 10), gets the grid; the second is translated by (80, 84).
    const Matrix stretch{3, 0, 0, 1.6, 0, 0};
    for (int index = 0; index < 2; ++index) {
        auto stretched = panel(index == 0);
        Matrix placed = stretch;
        placed.translate(80, 10 + index * 74);
        stretched->setMatrix(placed);
        root->addChild(stretched);
    }
    return sceneOf(270, 160, root);
}

}  // namespace

// The function-local static is built once, on the first call, and every caller gets the same
// vector. The test suite and the folder check therefore read one list.
const std::vector<RenderCase>& renderCases() {
    static const std::vector<RenderCase> cases = {
        {"gradient_linear", linearGradients},
        {"gradient_radial_focal", radialGradients},
        {"even_odd_paths", evenOddPaths},
        {"strokes_caps_joints", strokes},
        {"bitmap_fill_rotated", rotatedBitmapFills},
        {"color_transform_nested", nestedColorTransforms},
        {"alpha_inheritance", alphaInheritance},
        {"shape_mask_bitmap", shapeMaskOverBitmap},
        {"stage_scale_125", stageScaled},
        {"strokes_pixel_hinted", hintedLines},
        {"scale9_sprite_stretched", scale9Stretched},
    };
    return cases;
}

}  // namespace view::render::testing

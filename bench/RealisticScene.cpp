/*
 * Builds the benchmark scene as plain data, drawing every random size, position, colour and phase
 * from one generator with a fixed seed, so each build with the same mask yields the same nodes.
 * Outline helpers make shapes centred on their own origin, lookOfKind paints them, and shapeNode,
 * addShapes and the sprite helpers place them, all in the order realisticScene calls them. Each
 * helper takes its draws from the shared generator in turn, so reordering any call or draw changes
 * every shape after it. Motion::at turns a node's motion into its matrix for a frame.
 */
#include "bench/RealisticScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace bench {

namespace {

using view::geom::ColorTransform;
using view::geom::Matrix;
using view::geom::Point;
using Kind = OutlineSegment::Kind;

// With the background, 60 shapes in all.
constexpr int SCATTERED_SHAPES = 30;
// Shapes in each of the three nested sprites.
constexpr int SHAPES_PER_SPRITE = 8;
// The run of shapes the mask clips when the scene has one.
constexpr int MASKED_SHAPES = 5;

// Centred on the origin; the last line returns to the starting corner, closing the four sides.
Outline rectangle(double width, double height) {
    const double left = -width / 2, top = -height / 2;
    return {{Kind::Move, {left, top}, {}},
            {Kind::Line, {left + width, top}, {}},
            {Kind::Line, {left + width, top + height}, {}},
            {Kind::Line, {left, top + height}, {}},
            {Kind::Line, {left, top}, {}}};
}

// Eight quadratic arcs of 45 degrees, their control points where the tangents cross.
void appendEllipse(Outline& outline, double radiusX, double radiusY) {
    const double step = std::numbers::pi / 4;
    // Tangents at two points of the unit circle 45 degrees apart meet on the bisector at
    // 1/cos(22.5 degrees), about 1.082, from the centre; scaling each axis by its radius keeps
    // tangents tangent, so the same control points serve the ellipse.
    const double controlScale = 1 / std::cos(step / 2);
    outline.push_back({Kind::Move, {radiusX, 0}, {}});
    // The eighth arc ends at angle 2π, back on the starting point, so the ellipse closes.
    for (int index = 1; index <= 8; ++index) {
        const double angle = step * index;
        const double middle = angle - step / 2;
        outline.push_back({Kind::Curve,
                           {radiusX * std::cos(angle), radiusY * std::sin(angle)},
                           {radiusX * controlScale * std::cos(middle), radiusY * controlScale * std::sin(middle)}});
    }
}

Outline ellipse(double width, double height) {
    Outline outline;
    appendEllipse(outline, width / 2, height / 2);
    return outline;
}

// Two ellipses, one inside the other: the even-odd rule leaves a hole.
Outline ring(double width, double height) {
    Outline outline;
    appendEllipse(outline, width / 2, height / 2);
    // Both ellipses run the same way, so under a nonzero fill the inner one would be filled too.
    appendEllipse(outline, width / 4, height / 4);
    return outline;
}

Outline star(double width, double height, int points) {
    Outline outline;
    // Makes 2 * points + 1 vertices: even indices are tips at half the box, odd ones inner corners
    // at 0.22 of it, and the last repeats the first at the top, closing the star; with 5 points
    // the vertices are 36 degrees apart.
    for (int index = 0; index <= points * 2; ++index) {
        const double angle = std::numbers::pi * index / points;
        const double reach = index % 2 == 0 ? 0.5 : 0.22;
        outline.push_back({index == 0 ? Kind::Move : Kind::Line,
                           {width * reach * std::sin(angle), -height * reach * std::cos(angle)},
                           {}});
    }
    return outline;
}

// A rounded blob: quadratic curves between points at uneven distances from the centre.
Outline blob(double width, double height, std::mt19937& random) {
    std::uniform_real_distribution<double> reach(0.3, 0.5);
    constexpr int corners = 7;
    std::vector<Point> points;
    for (int index = 0; index < corners; ++index) {
        const double angle = 2 * std::numbers::pi * index / corners;
        const double distance = reach(random);
        points.push_back({width * distance * std::cos(angle), height * distance * std::sin(angle)});
    }
    const auto middle = [&](int index) {
        const Point& from = points[index % corners];
        const Point& to = points[(index + 1) % corners];
        return Point{(from.x + to.x) / 2, (from.y + to.y) / 2};
    };
    // Each curve runs between midpoints of neighbouring corners with the corner as control, so the
    // outline has no kinks where curves join, and middle(7) lands back on middle(0).
    Outline outline{{Kind::Move, middle(0), {}}};
    for (int index = 1; index <= corners; ++index)
        outline.push_back({Kind::Curve, middle(index), points[index % corners]});
    return outline;
}

Outline outlineOfKind(int kind, double width, double height, std::mt19937& random) {
    // lookOfKind picks the fill from the same index modulo 5, so each outline always gets the same
    // fill: rectangles solid, ellipses linear, rings radial, stars bitmap, blobs no fill and
    // therefore a stroke.
    switch (kind % 5) {
        case 0:
            return rectangle(width, height);
        case 1:
            return ellipse(width, height);
        case 2:
            return ring(width, height);
        case 3:
            return star(width, height, 5);
        default:
            return blob(width, height, random);
    }
}

// The fill kinds take turns; every third shape has a stroke, and a shape without a fill always has one.
ShapeLook lookOfKind(int kind, double width, double height, std::mt19937& random) {
    // The number of draws depends on the kind: two colours always, an angle only for gradient and
    // bitmap fills, a third colour only when there is a stroke.
    std::uniform_int_distribution<std::uint32_t> color(0, 0xFFFFFF);
    std::uniform_real_distribution<double> angle(0, std::numbers::pi);
    ShapeLook look;
    look.fill = std::array{FillKind::Solid, FillKind::Linear, FillKind::Radial, FillKind::Bitmap,
                           FillKind::None}[static_cast<std::size_t>(kind % 5)];
    look.colors[0] = color(random);
    look.colors[1] = color(random);
    // Even kinds are opaque, odd ones 0.85; radial gradients fade to 0.4 at their second colour.
    look.alphas[0] = kind % 2 == 0 ? 1.0 : 0.85;
    look.alphas[1] = look.fill == FillKind::Radial ? 0.4 : 1.0;
    switch (look.fill) {
        case FillKind::Linear:
        case FillKind::Radial:
            look.fillMatrix = Matrix::gradientBox(width, height, angle(random), -width / 2, -height / 2);
            look.focalPointRatio = look.fill == FillKind::Radial ? 0.4 : 0;
            break;
        case FillKind::Bitmap:
            // Alternates the two scene bitmaps by kind: kind 3 shows bitmap 1, kind 8 bitmap 0.
            look.bitmap = kind % 2;
            look.fillMatrix = {0.4, 0, 0, 0.4, -width / 2, -height / 2};
            look.fillMatrix.rotate(angle(random) / 4);
            break;
        case FillKind::Solid:
        case FillKind::None:
            break;
    }
    if (look.fill == FillKind::None || kind % 3 == 0) {
        look.strokeWidth = look.fill == FillKind::None ? 4 : 2;
        look.strokeColor = color(random);
    }
    return look;
}

SceneNode shapeNode(int kind, double size, Point home, std::mt19937& random) {
    std::uniform_real_distribution<double> stretch(0.6, 1.4);
    std::uniform_real_distribution<double> turn(-0.03, 0.03);
    std::uniform_real_distribution<double> phase(0, 100);
    // Width and height stretch independently, so a size of 100 gives sides anywhere from 60 to
    // 140.
    const double width = size * stretch(random);
    const double height = size * stretch(random);
    SceneNode node;
    node.kind = SceneNode::Kind::Shape;
    node.outline = outlineOfKind(kind, width, height, random);
    node.look = lookOfKind(kind, width, height, random);
    // The random phase, up to 100 frames, keeps shapes from breathing and wandering in step.
    node.motion = {.home = home, .spin = turn(random), .breathing = 0.1, .wander = 25, .phase = phase(random)};
    return node;
}

// Shapes scattered over a box around the origin of their parent.
void addShapes(std::vector<SceneNode>& nodes, int count, int firstKind, const view::geom::Rectangle& area,
               std::mt19937& random) {
    std::uniform_real_distribution<double> x(area.x, area.x + area.width);
    std::uniform_real_distribution<double> y(area.y, area.y + area.height);
    std::uniform_real_distribution<double> size(40, 140);
    for (int index = 0; index < count; ++index) {
        const double shapeSize = size(random);
        const Point home{x(random), y(random)};
        // Kinds run on from firstKind, so each caller starts the fill and outline cycle at a
        // different point.
        nodes.push_back(shapeNode(firstKind + index, shapeSize, home, random));
    }
}

SceneNode bitmapNode(int bitmap, Point home, double phase) {
    SceneNode node;
    node.kind = SceneNode::Kind::Bitmap;
    node.bitmap = bitmap;
    // The pivot sits at the bitmap's centre, so it turns and breathes about its middle.
    const double half = SCENE_BITMAP_SIDE / 2.0;
    node.motion = {.home = home,
                   .pivot = {half, half},
                   .spin = 0.01,
                   .scale = 0.9,
                   .breathing = 0.15,
                   .wander = 30,
                   .phase = phase};
    return node;
}

SceneNode spriteNode(Point home, const ColorTransform& tint, double phase) {
    SceneNode node;
    node.kind = SceneNode::Kind::Sprite;
    node.tint = tint;
    node.motion = {.home = home, .spin = 0.004, .breathing = 0.05, .wander = 15, .phase = phase};
    return node;
}

// Three tinted sprites, each inside the one before; the innermost holds a bitmap.
SceneNode nestedSprites(std::mt19937& random) {
    const view::geom::Rectangle area{-220, -160, 440, 320};
    // The homes of middle and inner are offsets in their parent's coordinates, so they ride on the
    // outer sprite's motion.
    SceneNode outer = spriteNode({520, 330}, {0.8, 0.85, 0.7, 1, 40, 20, 0, 0}, 3);
    SceneNode middle = spriteNode({-40, 20}, {0.9, 0.8, 0.9, 0.9, 0, 30, 20, 0}, 11);
    SceneNode inner = spriteNode({30, -10}, {0.7, 0.9, 0.8, 1, 60, 0, 40, 0}, 17);
    addShapes(outer.children, SHAPES_PER_SPRITE, 1, area, random);
    addShapes(middle.children, SHAPES_PER_SPRITE, 2, area, random);
    // Pushed before the inner shapes, so the bitmap is the inner sprite's first child.
    inner.children.push_back(bitmapNode(1, {0, 0}, 5));
    addShapes(inner.children, SHAPES_PER_SPRITE, 3, area, random);
    middle.children.push_back(std::move(inner));
    outer.children.push_back(std::move(middle));
    return outer;
}

SceneNode background() {
    SceneNode node;
    node.kind = SceneNode::Kind::Shape;
    // The 50-pixel margin on each side exceeds the 20-pixel wander, and the background neither
    // turns nor scales, so the stage edges stay covered in every frame.
    const double width = STAGE_WIDTH + 100, height = STAGE_HEIGHT + 100;
    node.outline = rectangle(width, height);
    node.look.fill = FillKind::Linear;
    node.look.colors[0] = 0x203050;
    node.look.colors[1] = 0x80A0D0;
    node.look.fillMatrix = Matrix::gradientBox(width, height, std::numbers::pi / 2, -width / 2, -height / 2);
    node.motion = {.home = {STAGE_WIDTH / 2.0, STAGE_HEIGHT / 2.0}, .wander = 20};
    return node;
}

SceneNode maskNode() {
    SceneNode node;
    node.kind = SceneNode::Kind::Shape;
    // Keeps the default solid look; only outline and motion matter for the clip. The star spans
    // about 50 to 470 across and 190 to 570 down, reaching over the box the masked shapes are
    // scattered in.
    node.outline = star(420, 380, 6);
    node.motion = {.home = {260, 380}, .spin = 0.01, .breathing = 0.1, .wander = 40};
    return node;
}

}  // namespace

Matrix Motion::at(int frame) const {
    const double time = frame + phase;
    // Example: frame 10 with phase 5 gives time 15; the breathing swings about `scale` with a full
    // cycle every 2π/0.07, about 90 frames.
    const double size = scale * (1 + breathing * std::sin(time * 0.07));
    // Starts by bringing the pivot to the origin so scaling and turning happen about it, then
    // moves the result out to the wandering home.
    Matrix matrix{1, 0, 0, 1, -pivot.x, -pivot.y};
    matrix.scale(size, size);
    matrix.rotate(rotation + spin * time);
    matrix.translate(home.x + wander * std::sin(time * 0.031), home.y + wander * std::cos(time * 0.023));
    return matrix;
}

SceneDescription realisticScene(SceneMask mask) {
    // The display-list and plain members of a pair each call this, and the fixed seed gives both
    // the identical scene.
    std::mt19937 random(2024);
    SceneDescription scene;
    // Nodes go in bottom to top: background, scattered shapes, bitmap 0, the nested sprites, then
    // the clipped run.
    scene.nodes.push_back(background());
    addShapes(scene.nodes, SCATTERED_SHAPES, 0, {60, 60, STAGE_WIDTH - 120, STAGE_HEIGHT - 120}, random);
    scene.nodes.push_back(bitmapNode(0, {200, 180}, 0));
    scene.nodes.push_back(nestedSprites(random));
    std::vector<SceneNode> clipped;
    // These draws happen whatever the mask setting, so the five shapes are the same with and
    // without a mask; only their masked flag differs.
    addShapes(clipped, MASKED_SHAPES, 0, {120, 260, 280, 240}, random);
    for (SceneNode& node : clipped) {
        node.masked = mask == SceneMask::With;
        scene.nodes.push_back(std::move(node));
    }
    if (mask == SceneMask::With) scene.mask = maskNode();
    return scene;
}

std::uint32_t sceneBitmapPixel(int bitmap, int x, int y) {
    const double centre = SCENE_BITMAP_SIDE / 2.0;
    const double distance = std::hypot(x - centre, y - centre);
    const auto channel = [](double value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0, 255.0)); };
    // Any bitmap number other than 0 gets the check pattern.
    if (bitmap == 0) {
        // Rings over a soft diagonal, fading out beyond a circle.
        const std::uint32_t alpha = channel(255 - std::max(0.0, distance - 100) * 6);
        // At the centre (128, 128): alpha 255, red 128, green 128, blue 127; channel clamps and
        // truncates, so green follows x and blue falls with y.
        return alpha << 24 | channel(128 + 127 * std::sin(distance * 0.15)) << 16 | channel(x) << 8 | channel(255 - y);
    }
    // Checks, every other one half transparent.
    const bool light = (x / 32 + y / 32) % 2 == 0;
    const std::uint32_t alpha = light ? 0xFF : 0x90;
    return alpha << 24 | channel(light ? 240 : 40) << 16 | channel(distance * 1.5) << 8 | channel(light ? 80 : 200);
}

Matrix stageToFrame(int frameWidth, int frameHeight) {
    // The axes stretch separately: a 1920 by 1080 frame scales x by 2.4 and y by 1.8.
    return {double(frameWidth) / STAGE_WIDTH, 0, 0, double(frameHeight) / STAGE_HEIGHT, 0, 0};
}

}  // namespace bench

/*
 * Turns a scene description into a tree of the kit's display objects under one root sprite, and
 * replays its motion frame by frame. The constructor makes two bitmaps first, because shape fills
 * and bitmap nodes pick them by index. It then builds the optional mask, builds each top-level
 * node and adds it to the root. Building records every object it makes, mask included, with that
 * node's motion in moving_. showFrame sets each recorded object's matrix from that list, and the
 * constructor ends by showing frame 0.
 */
#include "bench/SceneDisplayList.h"

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"

namespace bench {

namespace {

using namespace view;

// Fills a SCENE_BITMAP_SIDE square pixel by pixel with whatever sceneBitmapPixel gives for this
// bitmap number.
std::shared_ptr<display::BitmapData> sceneBitmap(int bitmap) {
    auto data = display::BitmapData::create(SCENE_BITMAP_SIDE, SCENE_BITMAP_SIDE);
    for (int y = 0; y < SCENE_BITMAP_SIDE; ++y) {
        for (int x = 0; x < SCENE_BITMAP_SIDE; ++x) data->setPixel32(x, y, sceneBitmapPixel(bitmap, x, y));
    }
    return data;
}

void beginFill(display::Graphics& graphics, const ShapeLook& look,
               const std::vector<std::shared_ptr<display::BitmapData>>& bitmaps) {
    // Both gradient kinds spread the first two colours and alphas from ratio 0 to 255, with pad
    // spread and RGB interpolation; only the gradient type passed in differs.
    const auto gradient = [&](display::GradientType type) {
        graphics.beginGradientFill(type, {std::int32_t(look.colors[0]), std::int32_t(look.colors[1])},
                                   {look.alphas[0], look.alphas[1]}, {0, 255}, look.fillMatrix,
                                   display::SpreadMethod::Pad, display::InterpolationMethod::Rgb, look.focalPointRatio);
    };
    switch (look.fill) {
        case FillKind::Solid:
            graphics.beginFill(look.colors[0], look.alphas[0]);
            break;
        case FillKind::Linear:
            gradient(display::GradientType::Linear);
            break;
        case FillKind::Radial:
            gradient(display::GradientType::Radial);
            break;
        case FillKind::Bitmap:
            // The list passed from build holds two bitmaps, so look.bitmap must be 0 or 1; the
            // index is not checked.
            graphics.beginBitmapFill(bitmaps[static_cast<std::size_t>(look.bitmap)], look.fillMatrix,
                                     display::BitmapRepeat::Repeat, display::Smoothing::On);
            break;
        // With no fill nothing is begun, and drawShape then skips endFill too.
        case FillKind::None:
            break;
    }
}

void traceOutline(display::Graphics& graphics, const Outline& outline) {
    for (const OutlineSegment& segment : outline) {
        switch (segment.kind) {
            case OutlineSegment::Kind::Move:
                graphics.moveTo(segment.point.x, segment.point.y);
                break;
            case OutlineSegment::Kind::Line:
                graphics.lineTo(segment.point.x, segment.point.y);
                break;
            case OutlineSegment::Kind::Curve:
                graphics.curveTo(segment.control.x, segment.control.y, segment.point.x, segment.point.y);
                break;
        }
    }
}

void drawShape(display::Graphics& graphics, const SceneNode& node,
               const std::vector<std::shared_ptr<display::BitmapData>>& bitmaps) {
    // Fill and line style are set before the outline is traced so its segments are drawn with
    // them; a stroke width of zero or less sets no line style at all.
    beginFill(graphics, node.look, bitmaps);
    if (node.look.strokeWidth > 0)
        graphics.lineStyle({.thickness = node.look.strokeWidth, .color = node.look.strokeColor});
    traceOutline(graphics, node.outline);
    if (node.look.fill != FillKind::None) graphics.endFill();
}

}  // namespace

SceneDisplayList::SceneDisplayList(const SceneDescription& scene)
    : root_(display::Sprite::create()), bitmaps_{sceneBitmap(0), sceneBitmap(1)} {
    std::shared_ptr<display::DisplayObject> mask;
    // The mask is built like any node, so it also joins moving_ and follows its own motion; it is
    // added to the root only when some node is masked.
    if (scene.mask) mask = build(*scene.mask);
    bool maskPlaced = false;
    for (const SceneNode& node : scene.nodes) {
        // The mask sits below the run of objects it clips, as a clip layer does.
        if (node.masked && !maskPlaced) {
            root_->addChild(mask);
            maskPlaced = true;
        }
        auto object = build(node);
        if (node.masked) object->setMask(mask);
        root_->addChild(object);
    }
    showFrame(0);
}

std::shared_ptr<display::DisplayObject> SceneDisplayList::build(const SceneNode& node) {
    std::shared_ptr<display::DisplayObject> object;
    switch (node.kind) {
        case SceneNode::Kind::Shape: {
            auto shape = display::Shape::create();
            drawShape(*shape->graphics(), node, bitmaps_);
            object = shape;
            break;
        }
        case SceneNode::Kind::Bitmap:
            object = display::Bitmap::create(bitmaps_[static_cast<std::size_t>(node.bitmap)],
                                             display::PixelSnapping::Auto, display::Smoothing::On);
            break;
        case SceneNode::Kind::Sprite: {
            auto sprite = display::Sprite::create();
            // Children are built recursively in order, each entering moving_ before its parent
            // does.
            for (const SceneNode& child : node.children) sprite->addChild(build(child));
            object = sprite;
            break;
        }
    }
    object->setColorTransform(node.tint);
    moving_.emplace_back(object, node.motion);
    return object;
}

void SceneDisplayList::showFrame(int frame) {
    for (const auto& [object, motion] : moving_) object->setMatrix(motion.at(frame));
}

}  // namespace bench

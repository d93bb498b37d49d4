#pragma once

#include <cairo.h>

#include <optional>
#include <vector>

#include "bench/RealisticScene.h"
#include "kit/view/render/CairoHandles.h"

namespace bench {

// Draws a scene description with cairo calls alone, as a program written for that one scene would: its
// sources (gradients, bitmaps, the tinted copies of bitmaps under a tint, colours passed through their
// tints) are made once, and a frame is only the paths, fills, strokes and the one mask the scene needs.
// What it costs is the rasterising work that a frame of the scene cannot do without.
class PlainScenePainter {
public:
    explicit PlainScenePainter(const SceneDescription& scene);

    // Clears the frame to white and draws the scene as it stands on `frame`.
    void draw(cairo_t* context, const view::geom::Matrix& stageToFrame, int frame) const;

private:
    struct Node {
        SceneNode::Kind kind = SceneNode::Kind::Shape;
        Motion motion;
        Outline outline;
        view::render::PatternHandle fill;  // none for a shape without a fill
        view::render::PatternHandle stroke;
        double strokeWidth = 0;
        bool masked = false;
        std::vector<Node> children;
    };

    Node prepare(const SceneNode& node, const view::geom::ColorTransform& outerTint);
    void drawNode(cairo_t* context, const Node& node, int frame) const;
    void drawMaskedRun(cairo_t* context, std::vector<Node>::const_iterator first,
                       std::vector<Node>::const_iterator last, int frame) const;

    std::vector<view::render::SurfaceHandle> bitmaps_;
    // Tinted copies of bitmaps, kept alive for the patterns that show them.
    std::vector<view::render::SurfaceHandle> tintedBitmaps_;
    std::vector<Node> nodes_;
    std::optional<Outline> maskOutline_;
    Motion maskMotion_;
};

}  // namespace bench

/*
 * Paints a scene description straight onto a cairo context. The constructor builds the two scene
 * bitmaps and turns each scene node into a Node whose fill and stroke patterns already carry its
 * composed tint, so a frame only sets matrices and fills. draw walks the top-level nodes, and each
 * run of consecutive masked ones goes to drawMaskedRun. That method rasterises the mask outline
 * into an A8 image over just the pixels it covers and shows the run through it. Every placement is
 * read from a motion at the frame index.
 */
#include "bench/PlainScenePainter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bench {

namespace {

using view::geom::ColorTransform;
using view::geom::Matrix;
using view::render::ContextHandle;
using view::render::PatternHandle;
using view::render::SavedState;
using view::render::SurfaceHandle;

// Gradients span -GRADIENT_HALF_SIZE to +GRADIENT_HALF_SIZE along x in pattern space, and a radial
// one uses it as the outer radius.
constexpr double GRADIENT_HALF_SIZE = 819.2;

struct Rgba {
    double red, green, blue, alpha;  // 0..1
};

double clamped(double value) {
    return std::clamp(value, 0.0, 1.0);
}

Rgba tinted(std::uint32_t rgb, double alpha, const ColorTransform& tint) {
    // Channels are tinted on the 0..255 scale and then clamped: red 200 with multiplier 0.5 and
    // offset 30 gives (100 + 30) / 255, about 0.51. Alpha is already 0..1, so only its offset is
    // divided by 255.
    const auto channel = [](std::uint32_t value, double multiplier, double offset) {
        return clamped((double(value & 0xFF) * multiplier + offset) / 255);
    };
    return {channel(rgb >> 16, tint.redMultiplier, tint.redOffset),
            channel(rgb >> 8, tint.greenMultiplier, tint.greenOffset),
            channel(rgb, tint.blueMultiplier, tint.blueOffset),
            clamped(alpha * tint.alphaMultiplier + tint.alphaOffset / 255)};
}

cairo_matrix_t cairoMatrix(const Matrix& matrix) {
    cairo_matrix_t result;
    cairo_matrix_init(&result, matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty);
    return result;
}

// Pattern space is the box's unit square; the pattern's matrix maps shape coordinates into it.
void placePattern(cairo_pattern_t* pattern, const Matrix& placement) {
    // placement carries pattern space into shape space, and cairo wants the opposite direction,
    // hence the inverse.
    const cairo_matrix_t inverse = cairoMatrix(placement.inverted());
    cairo_pattern_set_matrix(pattern, &inverse);
}

PatternHandle gradientPattern(const ShapeLook& look, const ColorTransform& tint) {
    // The focal circle sits at focalPointRatio of the radius along x, and the 0.999 keeps it just
    // inside the outer circle even at a ratio of 1.
    PatternHandle pattern{look.fill == FillKind::Radial
                              ? cairo_pattern_create_radial(look.focalPointRatio * GRADIENT_HALF_SIZE * 0.999, 0, 0, 0,
                                                            0, GRADIENT_HALF_SIZE)
                              : cairo_pattern_create_linear(-GRADIENT_HALF_SIZE, 0, GRADIENT_HALF_SIZE, 0)};
    for (int stop = 0; stop < 2; ++stop) {
        const Rgba color = tinted(look.colors[stop], look.alphas[stop], tint);
        cairo_pattern_add_color_stop_rgba(pattern.get(), stop, color.red, color.green, color.blue, color.alpha);
    }
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    placePattern(pattern.get(), look.fillMatrix);
    return pattern;
}

PatternHandle colorPattern(std::uint32_t rgb, double alpha, const ColorTransform& tint) {
    const Rgba color = tinted(rgb, alpha, tint);
    return PatternHandle{cairo_pattern_create_rgba(color.red, color.green, color.blue, color.alpha)};
}

PatternHandle bitmapPattern(cairo_surface_t* pixels, cairo_extend_t extend, const Matrix& placement) {
    PatternHandle pattern{cairo_pattern_create_for_surface(pixels)};
    // The caller picks the extend: REPEAT tiles a bitmap fill, and PAD gives a bitmap node's edge
    // colour to samples just outside it.
    cairo_pattern_set_extend(pattern.get(), extend);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);
    placePattern(pattern.get(), placement);
    return pattern;
}

SurfaceHandle bitmapSurface(int bitmap) {
    SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SCENE_BITMAP_SIDE, SCENE_BITMAP_SIDE)};
    auto* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < SCENE_BITMAP_SIDE; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < SCENE_BITMAP_SIDE; ++x) {
            const std::uint32_t pixel = sceneBitmapPixel(bitmap, x, y);
            const std::uint32_t alpha = pixel >> 24;
            // cairo's ARGB32 holds premultiplied channels, so each straight pixel is premultiplied
            // with rounding: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            const auto premultiplied = [&](int shift) {
                return ((pixel >> shift & 0xFF) * alpha + 127) / 255 << shift;
            };
            row[x] = alpha << 24 | premultiplied(16) | premultiplied(8) | premultiplied(0);
        }
    }
    // The pixels were written through the raw data pointer, so cairo is told they changed.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// A copy of premultiplied pixels with the tint applied to each.
SurfaceHandle tintedCopy(cairo_surface_t* source, const ColorTransform& tint) {
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    SurfaceHandle copy{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    const int stride = cairo_image_surface_get_stride(source);
    const auto* from = cairo_image_surface_get_data(source);
    auto* to = cairo_image_surface_get_data(copy.get());
    for (int y = 0; y < height; ++y) {
        const auto* sourceRow = reinterpret_cast<const std::uint32_t*>(from + y * stride);
        auto* copyRow = reinterpret_cast<std::uint32_t*>(to + y * cairo_image_surface_get_stride(copy.get()));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = sourceRow[x];
            const std::uint32_t alpha = pixel >> 24;
            // A fully transparent pixel has no colour to recover and would divide by zero, so it
            // stays 0.
            if (alpha == 0) {
                copyRow[x] = 0;
                continue;
            }
            // Undoes the premultiplication with truncation (100 at alpha 128 gives 199), tints the
            // straight colour, then premultiplies again by the tinted alpha with rounding.
            const auto straight = [&](int shift) { return std::uint32_t((pixel >> shift & 0xFF) * 255 / alpha); };
            const Rgba color = tinted(straight(16) << 16 | straight(8) << 8 | straight(0), alpha / 255.0, tint);
            const auto channel = [&](double value) {
                return static_cast<std::uint32_t>(std::lround(value * color.alpha * 255));
            };
            copyRow[x] = std::uint32_t(std::lround(color.alpha * 255)) << 24 | channel(color.red) << 16 |
                         channel(color.green) << 8 | channel(color.blue);
        }
    }
    cairo_surface_mark_dirty(copy.get());
    return copy;
}

void appendOutline(cairo_t* context, const Outline& outline) {
    constexpr double twoThirds = 2.0 / 3.0;
    double currentX = 0, currentY = 0;
    for (const OutlineSegment& segment : outline) {
        const double x = segment.point.x, y = segment.point.y;
        switch (segment.kind) {
            case OutlineSegment::Kind::Move:
                cairo_move_to(context, x, y);
                break;
            case OutlineSegment::Kind::Line:
                cairo_line_to(context, x, y);
                break;
            case OutlineSegment::Kind::Curve: {
                const double controlX = segment.control.x, controlY = segment.control.y;
                // Outline curves are quadratic and cairo draws cubics, so each cubic control point
                // is set two thirds of the way from an end point toward the quadratic one: (0,0)
                // to (3,0) with control (1.5,3) gives (1,2) and (2,2).
                cairo_curve_to(context, currentX + twoThirds * (controlX - currentX),
                               currentY + twoThirds * (controlY - currentY), x + twoThirds * (controlX - x),
                               y + twoThirds * (controlY - y), x, y);
                break;
            }
        }
        currentX = x;
        currentY = y;
    }
    cairo_close_path(context);
}

void transform(cairo_t* context, const Matrix& matrix) {
    const cairo_matrix_t placed = cairoMatrix(matrix);
    // Multiplies onto the current matrix rather than replacing it, so placements nest.
    cairo_transform(context, &placed);
}

// The whole device pixels a path covers, cut to the frame: x, y, width, height.
std::array<int, 4> pixelBounds(cairo_t* context, int frameWidth, int frameHeight) {
    SavedState saved(context);
    // cairo_fill_extents reports in user space, so the identity matrix makes it give device
    // pixels, and SavedState puts the matrix back.
    cairo_identity_matrix(context);
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_fill_extents(context, &left, &top, &right, &bottom);
    // Floor and ceil widen the extents to whole pixels and the frame cuts them: extents -3.2 to
    // 10.5 across give x 0 and width 11. A path wholly off the frame gets width 0.
    const int x = std::max(0, int(std::floor(left)));
    const int y = std::max(0, int(std::floor(top)));
    const int width = std::min(frameWidth, int(std::ceil(right))) - x;
    const int height = std::min(frameHeight, int(std::ceil(bottom))) - y;
    return {x, y, std::max(0, width), std::max(0, height)};
}

struct Coverage {
    SurfaceHandle pixels;  // none when the mask covers no pixel of the frame
    int x = 0;
    int y = 0;
};

// The outline placed by `placement` on the context's current matrix, filled into an A8 image of the
// pixels it covers.
Coverage coverageOf(cairo_t* context, const Outline& outline, const Matrix& placement) {
    cairo_matrix_t matrix;
    std::array<int, 4> bounds{};
    {
        SavedState saved(context);
        transform(context, placement);
        // Keeps the full stage-and-placement matrix so the coverage image can reproduce it after
        // the state is restored.
        cairo_get_matrix(context, &matrix);
        // Clears any path already on the context, so the bounds measure this outline alone; the
        // second cairo_new_path leaves the context empty again.
        cairo_new_path(context);
        appendOutline(context, outline);
        cairo_surface_t* target = cairo_get_target(context);
        bounds = pixelBounds(context, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
        cairo_new_path(context);
    }
    const auto [x, y, width, height] = bounds;
    if (width == 0 || height == 0) return {};
    Coverage coverage{SurfaceHandle{cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)}, x, y};
    ContextHandle coverageContext{cairo_create(coverage.pixels.get())};
    // Translating by the bounds' corner first and then applying the recorded matrix puts device
    // pixel (x, y) at the image's origin, so the outline lands on exactly the pixels that were
    // measured.
    cairo_translate(coverageContext.get(), -x, -y);
    cairo_transform(coverageContext.get(), &matrix);
    cairo_set_fill_rule(coverageContext.get(), CAIRO_FILL_RULE_EVEN_ODD);
    appendOutline(coverageContext.get(), outline);
    cairo_fill(coverageContext.get());
    return coverage;
}

}  // namespace

PlainScenePainter::PlainScenePainter(const SceneDescription& scene) {
    // Bitmaps 0 and 1 are built before prepare runs, because prepare indexes bitmaps_ by a node's
    // bitmap number.
    for (int bitmap = 0; bitmap < 2; ++bitmap) bitmaps_.push_back(bitmapSurface(bitmap));
    for (const SceneNode& node : scene.nodes) nodes_.push_back(prepare(node, {}));
    // Without a mask in the scene no node may be masked, because drawMaskedRun dereferences
    // maskOutline_.
    if (scene.mask) {
        maskOutline_ = scene.mask->outline;
        maskMotion_ = scene.mask->motion;
    }
}

PlainScenePainter::Node PlainScenePainter::prepare(const SceneNode& source, const ColorTransform& outerTint) {
    // Tints compose from the outside in, and children receive the composed tint, so a node's
    // patterns carry every tint above it.
    const ColorTransform tint = outerTint.concatenated(source.tint);
    Node node{source.kind, source.motion, source.outline, {}, {}, source.look.strokeWidth, source.masked, {}};
    const auto bitmapPixels = [&](int bitmap) {
        cairo_surface_t* pixels = bitmaps_[static_cast<std::size_t>(bitmap)].get();
        // An identity tint shares the original bitmap; any other tint makes a fresh tinted copy
        // for this node, held in tintedBitmaps_.
        if (tint.isIdentity()) return pixels;
        tintedBitmaps_.push_back(tintedCopy(pixels, tint));
        return tintedBitmaps_.back().get();
    };
    switch (source.kind) {
        case SceneNode::Kind::Shape: {
            const ShapeLook& look = source.look;
            if (look.fill == FillKind::Solid) node.fill = colorPattern(look.colors[0], look.alphas[0], tint);
            if (look.fill == FillKind::Linear || look.fill == FillKind::Radial) node.fill = gradientPattern(look, tint);
            if (look.fill == FillKind::Bitmap)
                node.fill = bitmapPattern(bitmapPixels(look.bitmap), CAIRO_EXTEND_REPEAT, look.fillMatrix);
            if (look.strokeWidth > 0) node.stroke = colorPattern(look.strokeColor, 1, tint);
            break;
        }
        case SceneNode::Kind::Bitmap:
            node.fill = bitmapPattern(bitmapPixels(source.bitmap), CAIRO_EXTEND_PAD, {});
            break;
        case SceneNode::Kind::Sprite:
            for (const SceneNode& child : source.children) node.children.push_back(prepare(child, tint));
            break;
    }
    return node;
}

void PlainScenePainter::draw(cairo_t* context, const Matrix& stageToFrame, int frame) const {
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    SavedState saved(context);
    transform(context, stageToFrame);
    // The fill rule and the round caps and joins are set once here; drawNode never changes them,
    // so every node inherits them.
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    for (auto node = nodes_.begin(); node != nodes_.end();) {
        if (!node->masked) {
            drawNode(context, *node, frame);
            ++node;
            continue;
        }
        // A maximal run of consecutive masked nodes is clipped as one, so the mask is rasterised
        // once per run: plain, masked, masked, plain gives one run of two. Only the masked flags
        // of top-level nodes are read.
        const auto runEnd = std::find_if(node, nodes_.end(), [](const Node& next) { return !next.masked; });
        drawMaskedRun(context, node, runEnd, frame);
        node = runEnd;
    }
}

void PlainScenePainter::drawNode(cairo_t* context, const Node& node, int frame) const {
    SavedState saved(context);
    // The node's motion at this frame is composed onto its parent's matrix, so children move with
    // their sprite.
    transform(context, node.motion.at(frame));
    switch (node.kind) {
        case SceneNode::Kind::Shape:
            cairo_new_path(context);
            appendOutline(context, node.outline);
            if (node.fill) {
                cairo_set_source(context, node.fill.get());
                cairo_fill_preserve(context);
            }
            if (node.stroke) {
                cairo_set_source(context, node.stroke.get());
                cairo_set_line_width(context, node.strokeWidth);
                cairo_stroke_preserve(context);
            }
            cairo_new_path(context);
            break;
        case SceneNode::Kind::Bitmap:
            cairo_rectangle(context, 0, 0, SCENE_BITMAP_SIDE, SCENE_BITMAP_SIDE);
            cairo_set_source(context, node.fill.get());
            cairo_fill(context);
            break;
        case SceneNode::Kind::Sprite:
            for (const Node& child : node.children) drawNode(context, child, frame);
            break;
    }
}

// The mask's coverage is drawn once, over the pixels it covers; the run it clips is drawn into a group
// cut to those pixels and shown through the coverage.
void PlainScenePainter::drawMaskedRun(cairo_t* context, std::vector<Node>::const_iterator first,
                                      std::vector<Node>::const_iterator last, int frame) const {
    // The mask outline is placed by its own motion on the stage matrix that draw set up, not on
    // any node's matrix.
    const Coverage coverage = coverageOf(context, *maskOutline_, maskMotion_.at(frame));
    if (!coverage.pixels) return;
    SavedState saved(context);
    cairo_matrix_t stage;
    cairo_get_matrix(context, &stage);
    // The clip rectangle is in device pixels, so the matrix is set to identity for it, and the
    // stage matrix is then restored for the nodes.
    cairo_identity_matrix(context);
    cairo_rectangle(context, coverage.x, coverage.y, cairo_image_surface_get_width(coverage.pixels.get()),
                    cairo_image_surface_get_height(coverage.pixels.get()));
    cairo_clip(context);
    cairo_set_matrix(context, &stage);
    // The group is confined to the clip, so only the run's pixels inside the coverage rectangle
    // are rendered.
    cairo_push_group(context);
    for (auto node = first; node != last; ++node) drawNode(context, *node, frame);
    cairo_pop_group_to_source(context);
    cairo_identity_matrix(context);
    // With the identity matrix the coverage image sits at its device offset and its A8 values
    // weight the group; SavedState then drops the clip.
    cairo_mask_surface(context, coverage.pixels.get(), coverage.x, coverage.y);
}

}  // namespace bench

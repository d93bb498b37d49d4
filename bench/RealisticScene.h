#pragma once

// A scene of the kind a movie shows, described as plain data so that it can be built as a display list
// (SceneDisplayList) and drawn with plain cairo calls (PlainScenePainter) alike: 60 shapes of every fill
// kind (solid, linear and radial gradient, bitmap) and strokes, two 256 x 256 bitmaps, three nested
// tinted sprites and, when asked for, one mask shared by five objects (as a clip layer shares it).
// Every object moves from frame to frame.

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Point.h"
#include "kit/view/geom/Rectangle.h"

namespace bench {

inline constexpr int STAGE_WIDTH = 800;
inline constexpr int STAGE_HEIGHT = 600;
inline constexpr int SCENE_BITMAP_SIDE = 256;

enum class SceneMask { Without, With };

// One step of an outline; curves are quadratic.
struct OutlineSegment {
    enum class Kind { Move, Line, Curve };
    Kind kind = Kind::Move;
    view::geom::Point point;
    view::geom::Point control;
};
using Outline = std::vector<OutlineSegment>;

enum class FillKind { None, Solid, Linear, Radial, Bitmap };

// How a shape is painted: a fill (two colours for gradients; the gradient box or the bitmap's placement
// in `fillMatrix`) and an optional stroke.
struct ShapeLook {
    FillKind fill = FillKind::Solid;
    std::uint32_t colors[2] = {0, 0};  // 0xRRGGBB
    double alphas[2] = {1, 1};
    view::geom::Matrix fillMatrix;
    double focalPointRatio = 0;
    int bitmap = 0;          // which of the scene's bitmaps a bitmap fill shows
    double strokeWidth = 0;  // no stroke when 0
    std::uint32_t strokeColor = 0;
};

// How an object moves: about `pivot` (in its own coordinates) it turns and breathes, and the pivot
// wanders about `home` in its parent's.
struct Motion {
    view::geom::Point home{};
    view::geom::Point pivot{};
    double rotation = 0;  // radians
    double spin = 0;      // radians per frame
    double scale = 1;
    double breathing = 0;  // relative scale change
    double wander = 0;     // pixels
    double phase = 0;

    view::geom::Matrix at(int frame) const;
};

struct SceneNode {
    enum class Kind { Shape, Bitmap, Sprite };
    Kind kind = Kind::Shape;
    Motion motion;
    Outline outline;                  // shapes
    ShapeLook look;                   // shapes
    int bitmap = 0;                   // bitmaps: which of the scene's bitmaps
    view::geom::ColorTransform tint;  // the node's own colour transform
    bool masked = false;              // clipped by the scene's mask
    std::vector<SceneNode> children;  // sprites
};

struct SceneDescription {
    std::vector<SceneNode> nodes;  // the stage's children, bottom to top
    // The shape of the mask and how it moves; masked nodes are the stage's children, one run of them.
    std::optional<SceneNode> mask;
};

SceneDescription realisticScene(SceneMask mask);

// The pixels of the scene's bitmaps, 0xAARRGGBB not premultiplied, some of them half transparent.
std::uint32_t sceneBitmapPixel(int bitmap, int x, int y);

// The stage stretched over a frame of the given size.
view::geom::Matrix stageToFrame(int frameWidth, int frameHeight);

}  // namespace bench

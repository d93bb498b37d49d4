#pragma once

#include <functional>
#include <memory>

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/display/Shape.h"
#include "tests/view/render/RenderCases.h"

namespace view::render::testing {

// A shape at (x, y) with what `draw` puts in its graphics.
std::shared_ptr<display::Shape> shapeAt(double x, double y, const std::function<void(display::Graphics&)>& draw);
// A frame of this size on white, at scale 1.
RenderScene sceneOf(int width, int height, std::shared_ptr<display::DisplayObject> root);

// The frame that scenes changed from frame to frame (damage, kept layers) are drawn into: 320 x 240 on
// a light grey, at `scale`.
constexpr int CHANGING_SCENE_WIDTH = 320;
constexpr int CHANGING_SCENE_HEIGHT = 240;
FrameSetup changingSceneSetup(double scale = 1);
// Four coloured quarters with a dark border pixel, so that orientation, repeats and clamping show.
std::shared_ptr<display::BitmapData> quarters(int size);
// Horizontal colour ramps with diagonal stripes, a picture with detail everywhere.
std::shared_ptr<display::BitmapData> picture(int width, int height);

}  // namespace view::render::testing

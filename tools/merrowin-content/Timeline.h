#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Value.h"
#include "tests/animation/support/LibraryData.h"

// Writes a sprite's frames from layers described as functions of the frame number: each layer is
// placed on its first frame, updated on every later frame whose look differs from the one before,
// and removed after its last frame.
namespace content_generator {

// How one layer looks on one frame.
struct Look {
    test_support::MatrixData matrix;
    std::optional<test_support::ColorTransformData> colorTransform;
    std::optional<core::Value> filters;
    std::optional<bool> visible;
};

struct Layer {
    int depth = 0;
    int symbol = 0;
    int firstFrame = 1;
    int lastFrame = 1;
    int clipDepth = 0;
    std::optional<std::string> blendMode;
    std::function<Look(int frame)> look;
};

class Timeline {
public:
    explicit Timeline(int frameCount) : frameCount_(frameCount) {}

    Timeline& layer(Layer layer);
    Timeline& label(int frame, std::string name);

    std::vector<test_support::FrameData> frames() const;

private:
    int frameCount_;
    std::vector<Layer> layers_;
    std::map<int, std::string> labels_;
};

// A look that only moves, scales and turns (degrees) about the layer's origin.
Look placed(double x, double y, double scale = 1, double rotationDegrees = 0);
// The same look with an alpha multiplier.
Look faded(Look look, double alpha);
// Linear interpolation of a value from `from` at `firstFrame` to `to` at `lastFrame`, held outside.
double ramp(int frame, int firstFrame, int lastFrame, double from, double to);

}  // namespace content_generator

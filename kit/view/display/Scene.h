#pragma once

#include <string>
#include <vector>

#include "kit/view/display/FrameLabel.h"

namespace view::display {

// A run of frames of a clip with its labels.
struct Scene {
    std::string name;
    std::vector<FrameLabel> labels;
    int numFrames = 1;

    friend bool operator==(const Scene&, const Scene&) = default;
};

}  // namespace view::display

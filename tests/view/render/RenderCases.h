#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "kit/view/display/DisplayObject.h"
#include "kit/view/render/Renderer.h"

namespace view::render::testing {

// A scene to render: the tree (and whatever must live as long as it) and the frame it is drawn into.
struct RenderScene {
    std::shared_ptr<display::DisplayObject> root;
    FrameSetup setup;
    std::vector<std::shared_ptr<void>> keepAlive;
};

struct RenderCase {
    std::string name;  // the folder under tests/data/render
    std::function<RenderScene()> build;
    int tolerance = 2;  // per channel, 0..255
};

const std::vector<RenderCase>& renderCases();
// Filters and blend modes, kept beside the others in files of their own.
const std::vector<RenderCase>& filterRenderCases();
const std::vector<RenderCase>& blendRenderCases();

// Test names print the case by its name.
inline void PrintTo(const RenderCase& renderCase, std::ostream* stream) {
    *stream << renderCase.name;
}

}  // namespace view::render::testing

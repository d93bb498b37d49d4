#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "kit/view/display/MovieClip.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tools/merrowin-render/ClipRenderer.h"
#include "viewassets/AssetLibrary.h"

namespace test_support {

// A bundle opened and its first frame drawn on a stage of its own, the way the render tool does, with
// what opening and drawing it wrote to standard output.
struct DrawnBundle {
    view::utils::AssetLibraryPtr library;
    std::shared_ptr<view::display::MovieClip> clip;
    std::unique_ptr<render_tool::ClipRenderer> renderer;
    cairo_surface_t* frame = nullptr;
    std::string log;
};

// Opens the bundle (waiting for its load at most ten seconds) and draws its first frame at scale 1 on
// a white stage of the size given; the main queue is drained afterwards.
DrawnBundle drawFirstFrame(const BundleBuilder& bundle, int width, int height);

}  // namespace test_support

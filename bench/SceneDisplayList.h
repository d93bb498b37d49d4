#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "bench/RealisticScene.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/Sprite.h"

namespace bench {

// A scene description built as a display list of the kit's objects, ready to be rendered.
class SceneDisplayList {
public:
    explicit SceneDisplayList(const SceneDescription& scene);

    const view::display::Sprite& root() const { return *root_; }
    // Moves every object (the mask too) to where the description puts it on that frame.
    void showFrame(int frame);

private:
    std::shared_ptr<view::display::DisplayObject> build(const SceneNode& node);

    std::shared_ptr<view::display::Sprite> root_;
    std::vector<std::shared_ptr<view::display::BitmapData>> bitmaps_;
    std::vector<std::pair<std::shared_ptr<view::display::DisplayObject>, Motion>> moving_;
};

}  // namespace bench

#pragma once

#include <cstdint>
#include <memory>

#include "kit/view/display/DisplayObject.h"

namespace anim {

// One child created by an animation timeline: the display object and the placement that created it.
struct FrameSymbolInstance {
    FrameSymbolInstance(int initFrame, std::int32_t initFrameObjectID, std::int32_t characterID, std::int32_t depth,
                        std::shared_ptr<view::display::DisplayObject> displayObject, std::int32_t clipDepth)
        : characterID(characterID),
          clipDepth(clipDepth),
          depth(depth),
          displayObject(std::move(displayObject)),
          initFrame(initFrame),
          initFrameObjectID(initFrameObjectID) {}

    // The symbol id of the child.
    std::int32_t characterID;
    // Above 0: the child masks the depths above its own, up to this one; 0: it is no mask.
    std::int32_t clipDepth;
    // Stacking key; lower depths lie below.
    std::int32_t depth;
    // Never null.
    std::shared_ptr<view::display::DisplayObject> displayObject;
    // The frame (from 1) of the first placement.
    int initFrame;
    std::int32_t initFrameObjectID;
};

using FrameSymbolInstancePtr = std::shared_ptr<FrameSymbolInstance>;

}  // namespace anim

/*
 * Keeps a copy of the last frame in an SDL surface of the frame's size. The surface is remade
 * whenever the size changes; otherwise only the named areas are copied in.
 */
#include "kit/core/ui/KeptFrame.h"

#include <string>

#include "kit/core/Error.h"

namespace core::ui {

bool KeptFrame::hasSize(int width, int height) const {
    return surface_ && surface_->w == width && surface_->h == height;
}

void KeptFrame::take(const FramePixels& frame, std::span<const graphics::Rectangle> changed) {
    if (!hasSize(frame.width, frame.height)) {
        surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!surface_) throw Error(std::string("Cannot draw into the window: ") + SDL_GetError());
        // A new surface holds nothing yet, so the whole frame has to be copied even when only some
        // areas changed.
        changed = {};
    }
    if (changed.empty()) {
        copyFrameArea(*surface_, frame, {0, 0, frame.width, frame.height});
        return;
    }
    for (const graphics::Rectangle& area : changed) copyFrameArea(*surface_, frame, area);
}

FramePixels KeptFrame::pixels() const {
    if (!surface_) return {};
    return {static_cast<const std::uint32_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch};
}

}  // namespace core::ui

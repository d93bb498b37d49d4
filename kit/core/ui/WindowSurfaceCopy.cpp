/*
 * Moves frame pixels into an SDL window surface. copyFrameArea clips an area to both the frame and
 * the surface and copies it to the same position. fillAroundFrame paints the parts of the surface
 * outside the frame with the background. For a whole frame, Window fills first and then copies;
 * for changed areas it only copies.
 */
#include "kit/core/ui/WindowSurfaceCopy.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace core::ui {

namespace {

constexpr int BYTES_PER_FRAME_PIXEL = 4;

bool takesFramePixelsAsTheyStand(const SDL_Surface& target) {
    // RGB888 and ARGB8888 share the frame's 32-bit layout, so the bytes copy unchanged; RGB888
    // ignores the top byte.
    return target.format->format == SDL_PIXELFORMAT_RGB888 || target.format->format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

graphics::Rectangle copyFrameArea(SDL_Surface& target, const FramePixels& frame, graphics::Rectangle area) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    // Example: an area at x 700 with width 200, on an 800-wide frame and a 1024-wide surface,
    // gives right 800, so 100 columns are copied.
    const int right = std::min({area.x + area.width, frame.width, target.w});
    const int bottom = std::min({area.y + area.height, frame.height, target.h});
    // Zero or negative sizes, or an area wholly outside, give an empty rectangle of width 0, which
    // Window skips.
    if (right <= left || bottom <= top) return {};
    const auto* source = reinterpret_cast<const std::uint8_t*>(frame.pixels) + std::ptrdiff_t(top) * frame.pitch +
                         std::ptrdiff_t(left) * BYTES_PER_FRAME_PIXEL;
    auto* destination = static_cast<std::uint8_t*>(target.pixels) + std::ptrdiff_t(top) * target.pitch +
                        std::ptrdiff_t(left) * target.format->BytesPerPixel;
    const int width = right - left;
    const int height = bottom - top;
    if (takesFramePixelsAsTheyStand(target)) {
        const auto rowBytes = static_cast<std::size_t>(width) * BYTES_PER_FRAME_PIXEL;
        for (int row = 0; row < height; ++row)
            std::memcpy(destination + std::ptrdiff_t(row) * target.pitch, source + std::ptrdiff_t(row) * frame.pitch,
                        rowBytes);
    } else {
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, source, frame.pitch, target.format->format,
                          destination, target.pitch);
    }
    return {left, top, width, height};
}

void fillAroundFrame(SDL_Surface& target, const FramePixels& frame, std::uint32_t color) {
    const Uint32 mapped = SDL_MapRGB(target.format, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                                     static_cast<Uint8>(color));
    const int frameWidth = std::clamp(frame.width, 0, target.w);
    const int frameHeight = std::clamp(frame.height, 0, target.h);
    // The strip right of the frame covers only the frame's rows and the band below takes the full
    // width, so the corner is filled once.
    const SDL_Rect right{frameWidth, 0, target.w - frameWidth, frameHeight};
    const SDL_Rect below{0, frameHeight, target.w, target.h - frameHeight};
    if (right.w > 0 && right.h > 0) SDL_FillRect(&target, &right, mapped);
    if (below.w > 0 && below.h > 0) SDL_FillRect(&target, &below, mapped);
}

}  // namespace core::ui

#pragma once

#include <cstdint>

#include "kit/core/graphics/Rectangle.h"

struct SDL_Surface;

namespace core::ui {

// A frame handed to the window: 32-bit pixels 0xAARRGGBB, `pitch` bytes per row.
struct FramePixels {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Copies an area of the frame into the window's pixel buffer at the same place, cut to both; returns
// the area copied (empty when nothing was). The frame's pixels are taken as they stand: a window
// buffer of 32-bit xRGB or ARGB pixels gets them row by row, any other format through SDL's converter.
graphics::Rectangle copyFrameArea(SDL_Surface& target, const FramePixels& frame, graphics::Rectangle area);

// Fills what the frame, drawn at the top left, leaves of the window's pixel buffer with the colour
// 0xRRGGBB.
void fillAroundFrame(SDL_Surface& target, const FramePixels& frame, std::uint32_t color);

}  // namespace core::ui

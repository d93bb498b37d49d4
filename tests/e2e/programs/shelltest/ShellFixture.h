#pragma once

#include <string>

namespace shelltest {

// The stage size the program asks for, and what its fixture bundle shows on it: the bundle's first
// frame fills the left half with blue; the program's own button is a red square on the right half.
inline constexpr int STAGE_WIDTH = 320;
inline constexpr int STAGE_HEIGHT = 240;
inline constexpr int BUTTON_X = 220;
inline constexpr int BUTTON_Y = 90;
inline constexpr int BUTTON_SIZE = 60;
inline constexpr int CLIP_COLOR = 0x0000FF;
inline constexpr int BUTTON_COLOR = 0xFF0000;

// Writes the fixture bundle: an animation library whose root timeline's first frame holds a blue
// rectangle over the left half of the stage (its second frame moves it, so the clip plays).
void writeBundle(const std::string& path);

}  // namespace shelltest

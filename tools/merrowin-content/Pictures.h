#pragma once

#include <cstdint>
#include <vector>

// The pictures of the showing, drawn by code and encoded as PNG files.
namespace content_generator {

// A soft four-pointed sparkle on a transparent ground, 48 by 48.
std::vector<std::uint8_t> sparklePicture();
// A tile of the sea's ripples, 64 by 32, repeating seamlessly both ways.
std::vector<std::uint8_t> wavesPicture();
// The finish picture: a small card with "The End" and a hint to click.
std::vector<std::uint8_t> finishPicture();

}  // namespace content_generator

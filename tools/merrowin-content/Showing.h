#pragma once

#include "tests/animation/support/BundleBuilder.h"

// The two animation bundles of the shipped showing.
namespace content_generator {

// Frame numbers (counted from 1) of the movie's labels and its length.
inline constexpr int MOVIE_FRAMES = 720;
inline constexpr int STOP_FRAME = 180;
inline constexpr int PLAY_FRAME = 183;
inline constexpr int LOOP_FRAME = 600;
// How many frames from LOOP_FRAME on carry the "loop" label.
inline constexpr int LOOP_LABELS = 3;

// "merrowin": a day by the sea from dawn to a starry night, 800 by 600 at 30 frames per second.
test_support::BundleBuilder movieBundle();
// "loading": a spinner while the movie loads, then the start button's picture.
test_support::BundleBuilder loadingBundle();

}  // namespace content_generator

#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Content for the player made by code: the "loading" bundle, a movie bundle, the finish picture and
// clip info texts.
namespace test_content {

// Sizes and colours the tests look for.
inline constexpr int FIN_WIDTH = 40;
inline constexpr int FIN_HEIGHT = 30;
inline constexpr std::uint32_t FIN_COLOR = 0xFF2040C0;
inline constexpr std::uint32_t BUTTON_COLOR = 0xFF20A020;
inline constexpr double FRAME_RATE = 10;  // 100 ms per frame

// The loading library: its root timeline's child 0 is the loading animation, a clip of `frames`
// frames whose first frame places a movie clip (child 0), the start button's picture (child 1, a
// green 100x50 rectangle) and a second shape (child 2). Children listed in `withoutChildren` (1 or 2)
// are left out.
std::vector<std::uint8_t> loadingBundle(int frames = 10, const std::vector<int>& withoutChildren = {});

// The loading library whose root timeline's child 0 is a shape, not a clip.
std::vector<std::uint8_t> loadingBundleWithShapeChild();

// A root timeline without children.
std::vector<std::uint8_t> emptyRootBundle();

// The movie: a root timeline of `frames` frames with the labels given by frame number, and a grey
// background shape on every frame.
std::vector<std::uint8_t> movieBundle(int frames, const std::map<int, std::string>& labels = {});

// The movie of `movieBundle` whose library data also holds shapes nothing places, of about
// `dataBytes` bytes of data in all: a movie whose data takes long to parse.
std::vector<std::uint8_t> largeMovieBundle(int frames, std::size_t dataBytes);

// A bundle whose root position names a shape, so the library has no root timeline.
std::vector<std::uint8_t> bundleWithoutRootTimeline();

// The finish picture, FIN_WIDTH x FIN_HEIGHT in FIN_COLOR, as a PNG file.
std::vector<std::uint8_t> finPicture();

// A clip info text of this design size and music table (JSON text, none when empty).
std::string clipInfo(int width, int height, const std::string& musicTable = "");

}  // namespace test_content

namespace test_content {

// A whole content folder as the player reads it from its working directory: lib/merrowin.zip,
// lib/loading.zip, manifest/default.json and the files it lists under data/.
struct ContentFolder {
    // The clip info file's text; none leaves the listed file out.
    std::optional<std::string> clipInfoText = clipInfo(800, 600);
    std::vector<std::uint8_t> loading = loadingBundle();
    std::vector<std::uint8_t> movie = movieBundle(20);
    // Music files by name, written as data/audio/NAME.ogg and listed as sounds read when played.
    std::map<std::string, std::vector<std::uint8_t>> music;
    bool withFinPicture = true;

    void writeTo(const std::string& root) const;
};

}  // namespace test_content

/*
 * Builds the player's test content in memory and writes it out as a folder. Most bundle functions
 * fill a LibraryData with shapes and sprites under fixed symbol ids, set FRAME_RATE through
 * bundleOf and turn the data into bytes with BundleBuilder. largeMovieBundle instead edits the
 * library data's JSON text to add bulk. ContentFolder::writeTo writes both bundles, the optional
 * clip info file, the finish picture and the music files. It then writes a manifest listing each
 * data file and whether it preloads.
 */
#include "tests/player/support/TestContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/LibraryData.h"

namespace test_content {

namespace {

using test_support::BundleBuilder;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;

// Symbol ids shared by the bundles; every root sprite here uses ROOT_ID.
constexpr int ROOT_ID = 1;
constexpr int LOADING_ANIMATION_ID = 2;
constexpr int INNER_CLIP_ID = 3;
constexpr int PICTURE_ID = 10;
constexpr int SECOND_SHAPE_ID = 11;
constexpr int BACKGROUND_ID = 12;

std::int32_t rgb(std::uint32_t color) {
    // Keeps the low 24 bits, so BUTTON_COLOR 0xFF20A020 becomes 0x20A020 with its top byte
    // dropped.
    return static_cast<std::int32_t>(color & 0xFFFFFF);
}

std::vector<std::uint8_t> bundleOf(LibraryData& data) {
    // The frame rate is set before building, so every bundle made through this helper runs at
    // FRAME_RATE.
    data.frameRate(FRAME_RATE);
    return BundleBuilder().libraryData(data).bytes();
}

bool contains(const std::vector<int>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

std::vector<std::uint8_t> loadingBundle(int frames, const std::vector<int>& withoutChildren) {
    LibraryData data;
    data.shape(PICTURE_ID, ShapeCommands::filledRectangle(0, 0, 100, 50, rgb(BUTTON_COLOR)));
    data.shape(SECOND_SHAPE_ID, ShapeCommands::filledRectangle(0, 0, 20, 20, 0x808080));
    data.sprite(INNER_CLIP_ID, {FrameData()});
    // Depth 1 always holds the inner clip; depths 2 and 3 are added unless withoutChildren lists 1
    // or 2. For example, withoutChildren {1} places only depths 1 and 3.
    std::vector<FrameObjectData> firstFrame = {FrameObjectData::place(1, INNER_CLIP_ID, 1)};
    if (!contains(withoutChildren, 1)) firstFrame.push_back(FrameObjectData::place(2, PICTURE_ID, 2));
    if (!contains(withoutChildren, 2)) firstFrame.push_back(FrameObjectData::place(3, SECOND_SHAPE_ID, 3));
    // Only frame 1 places anything and the other frames stay default FrameData; frames must be at
    // least 1, because index 0 is written.
    std::vector<FrameData> animationFrames(static_cast<std::size_t>(frames));
    animationFrames[0] = FrameData(firstFrame);
    data.sprite(LOADING_ANIMATION_ID, animationFrames);
    // The root's single frame places the loading animation at depth 1.
    data.rootSprite(ROOT_ID, {FrameData({FrameObjectData::place(1, LOADING_ANIMATION_ID, 1)})});
    return bundleOf(data);
}

std::vector<std::uint8_t> loadingBundleWithShapeChild() {
    LibraryData data;
    data.shape(PICTURE_ID, ShapeCommands::filledRectangle(0, 0, 10, 10, 0));
    data.rootSprite(ROOT_ID, {FrameData({FrameObjectData::place(1, PICTURE_ID, 1)})});
    return bundleOf(data);
}

std::vector<std::uint8_t> emptyRootBundle() {
    LibraryData data;
    data.rootSprite(ROOT_ID, {FrameData()});
    return bundleOf(data);
}

std::vector<std::uint8_t> movieBundle(int frames, const std::map<int, std::string>& labels) {
    LibraryData data;
    data.shape(BACKGROUND_ID, ShapeCommands::filledRectangle(0, 0, 50, 50, 0x606060));
    std::vector<FrameData> movieFrames(static_cast<std::size_t>(frames));
    // The background is placed only on frame 1; later frames are left default.
    movieFrames[0].objects.push_back(FrameObjectData::place(1, BACKGROUND_ID, 1));
    // Labels are keyed by 1-based frame number, so a label for frame 5 lands on movieFrames[4];
    // keys must lie in 1..frames.
    for (const auto& [frame, label] : labels) movieFrames[static_cast<std::size_t>(frame - 1)].labels = {label};
    data.rootSprite(ROOT_ID, movieFrames);
    return bundleOf(data);
}

std::vector<std::uint8_t> largeMovieBundle(int frames, std::size_t dataBytes) {
    LibraryData data;
    data.shape(BACKGROUND_ID, ShapeCommands::filledRectangle(0, 0, 50, 50, 0x606060));
    std::vector<FrameData> movieFrames(static_cast<std::size_t>(frames));
    movieFrames[0].objects.push_back(FrameObjectData::place(1, BACKGROUND_ID, 1));
    data.rootSprite(ROOT_ID, movieFrames);
    // The frame rate is set by hand here, since this path builds from edited text instead of going
    // through bundleOf.
    data.frameRate(FRAME_RATE);
    std::string text = data.toJson();
    // The unplaced shapes go after the records above, so the root keeps its position.
    const std::size_t symbolsEnd = text.rfind("]}");
    std::string shapes;
    shapes.reserve(dataBytes + 64);
    constexpr int LINES_PER_SHAPE = 100'000;
    // Shape ids count up from 100, and whole shapes are appended until the text reaches dataBytes,
    // so the result can pass dataBytes by up to one shape. Each shape holds 100,000 points whose
    // coordinates stay below 16000 and 12000.
    for (int shape = 100; shapes.size() < dataBytes; ++shape) {
        shapes += R"(,{"type":4,"id":)" + std::to_string(shape) + R"(,"commands":[8,0,0)";
        for (int line = 0; line < LINES_PER_SHAPE; ++line) {
            shapes += ",7," + std::to_string((line * 37) % 16000) + "," + std::to_string((line * 91) % 12000);
        }
        shapes += "]}";
    }
    text.insert(symbolsEnd, shapes);
    // libraryDataText takes the edited text as it is, so the records and frame rate come only from
    // that text.
    return BundleBuilder().libraryDataText(std::move(text)).bytes();
}

std::vector<std::uint8_t> bundleWithoutRootTimeline() {
    LibraryData data;
    // rootPosition receives the id that shape() returns, so the root names a shape, not a sprite.
    data.rootPosition(data.shape(BACKGROUND_ID, ShapeCommands::filledRectangle(0, 0, 5, 5, 0)));
    return bundleOf(data);
}

std::vector<std::uint8_t> finPicture() {
    // Every pixel of the picture is FIN_COLOR.
    return test_support::encodePng(FIN_WIDTH, FIN_HEIGHT, [](int, int) { return FIN_COLOR; });
}

std::string clipInfo(int width, int height, const std::string& musicTable) {
    // clipInfo(800, 600) gives {"width":800,"height":600}; a non-empty music table follows on a
    // second line.
    std::string text = R"({"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) + "}";
    if (!musicTable.empty()) text += "\n" + musicTable;
    return text;
}

}  // namespace test_content

namespace test_content {

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content) {
    // Parent folders are made first, so nested paths such as data/audio/NAME.ogg need no setup.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    // The stream is checked after the write, which catches a failed open as well as a failed
    // write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// An asset entry; the clip info file and the music are read when they are asked for, as in the shipped
// showing, and everything else preloads.
std::string assetEntry(const std::string& id, const std::string& type, bool preload) {
    // The path is the id with "../" in front; for "data/fin.png" that is "../data/fin.png", which
    // leads from manifest/ to the file written at the folder's root.
    return R"({"id":")" + id + R"(","path":"../)" + id + R"(","type":")" + type + R"(","preload":)" +
           (preload ? "true" : "false") + "}";
}

}  // namespace

void ContentFolder::writeTo(const std::string& root) const {
    const std::filesystem::path folder(root);
    writeFile(folder / "lib/merrowin.zip", movie);
    writeFile(folder / "lib/loading.zip", loading);
    // The clip info entry is listed even when clipInfoText is empty, so the manifest can name a
    // file that was not written.
    std::vector<std::string> entries = {assetEntry("data/merrowin.dat", "TEXT", false)};
    if (clipInfoText) writeFile(folder / "data/merrowin.dat", bytesOf(*clipInfoText));
    if (withFinPicture) {
        entries.push_back(assetEntry("data/fin.png", "IMAGE", true));
        writeFile(folder / "data/fin.png", finPicture());
    }
    for (const auto& [name, content] : music) {
        // A music name "a" gives data/audio/a.ogg, listed as a SOUND that does not preload.
        const std::string id = "data/audio/" + name + ".ogg";
        entries.push_back(assetEntry(id, "SOUND", false));
        writeFile(folder / id, content);
    }
    std::string manifest = R"({"name":"default","version":3,"assets":[)";
    // Entries are joined with a comma before every entry except the first.
    for (std::size_t index = 0; index < entries.size(); ++index) manifest += (index ? "," : "") + entries[index];
    writeFile(folder / "manifest/default.json", bytesOf(manifest + "]}"));
}

}  // namespace test_content

/*
 * Builds the showing's run-time files in memory and writes each one under a root folder: the two
 * bundle archives, the library manifest, the clip information text, two synthesized tunes encoded
 * as Ogg Vorbis, and the finish picture. Both writeFile overloads create missing parent folders
 * and throw on a failed write. The first failure therefore stops writeContentTree, and files
 * written before it stay on disk.
 */
#include "tools/merrowin-content/ContentTree.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/merrowin-content/Pictures.h"
#include "tools/merrowin-content/Showing.h"
#include "tools/merrowin-content/Tune.h"

namespace content_generator {

namespace {

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    // Truncating makes a rerun replace an older file whole, instead of leaving a longer tail of
    // old bytes behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // The stream's state is checked once, after the write, so a file that could not be opened
    // fails here too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& content) {
    writeFile(path, std::string(content.begin(), content.end()));
}

// The default library's manifest; the paths of its files are relative to the manifest's folder.
std::string defaultManifest() {
    // Paths start with ../ because the manifest lives in manifest/, so the entry for data/fin.png
    // becomes ../data/fin.png and resolves to the root's data/fin.png. Text and image entries
    // preload; the two tunes do not.
    const auto entry = [](const std::string& id, const std::string& type, bool preload) {
        return R"(    {"id": ")" + id + R"(", "path": "../)" + id + R"(", "type": ")" + type + R"(", "preload": )" +
               (preload ? "true" : "false") + "}";
    };
    return "{\n"
           R"(  "name": "default",)"
           "\n"
           R"(  "version": 3,)"
           "\n"
           R"(  "assets": [)"
           "\n" +
           entry("data/merrowin.dat", "TEXT", true) + ",\n" + entry("data/fin.png", "IMAGE", true) + ",\n" +
           entry("data/audio/morning.ogg", "MUSIC", false) + ",\n" + entry("data/audio/evening.ogg", "MUSIC", false) +
           "\n  ]\n}\n";
}

// Line 1: the design size; line 2: the music from each listed frame (counted from 0) on.
std::string clipInfo() {
    // Subtracting 1 turns STOP_FRAME and PLAY_FRAME into the 0-based keys of this line, so the
    // music stops from the stop frame and the evening tune starts from the play frame.
    return R"({"width": 800, "height": 600})"
           "\n"
           R"({"0": "morning", ")" +
           std::to_string(STOP_FRAME - 1) + R"(": "none", ")" + std::to_string(PLAY_FRAME - 1) +
           R"(": "evening"})"
           "\n";
}

}  // namespace

void writeContentTree(const std::string& folder) {
    const std::filesystem::path root(folder);
    writeFile(root / "lib/merrowin.zip", movieBundle().bytes());
    writeFile(root / "lib/loading.zip", loadingBundle().bytes());
    writeFile(root / "manifest/default.json", defaultManifest());
    writeFile(root / "data/merrowin.dat", clipInfo());
    writeFile(root / "data/audio/morning.ogg", encodeOggVorbis(synthesize(morningTune())));
    writeFile(root / "data/audio/evening.ogg", encodeOggVorbis(synthesize(eveningTune())));
    writeFile(root / "data/fin.png", finishPicture());
}

}  // namespace content_generator

/*
 * Runs the asset registry against real files in a temporary folder: a default library described by
 * a JSON manifest, and a zip bundle. DefaultLibraryOnDisk lays out the files, writes the manifest,
 * registers its path under "default" and adds up the sizes of the entries marked for preload. Both
 * tests compare the progress they receive with that sum. The first test loads through
 * Assets::loadLibrary and the second through the application preloader, which runs on the main
 * queue. Each test then deletes files to show which assets are answered from memory and which are
 * read when asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assetlib/Assets.h"
#include "kit/core/app/Application.h"
#include "kit/core/graphics/Image.h"
#include "tests/assetlib/AssetsTestSupport.h"
#include "tests/support/ZipWriter.h"

namespace {

using assets_test::Folder;
using assets_test::waitFor;
using core::OptionalString;
using core::utils::Assets;
using core::utils::Bytes;
using Progress = std::vector<std::pair<std::int64_t, std::int64_t>>;

using AssetsEndToEnd = assets_test::RegistryTest;

// A default library laid out as the player's: a manifest folder beside a data folder.
class DefaultLibraryOnDisk {
public:
    Folder folder;
    // Sum of the sizes of the preloaded entries (merrowin.dat, fin.png and bell.ogg); every
    // progress report must carry it as its total.
    std::int64_t preloadedBytes = 0;

    DefaultLibraryOnDisk() {
        // The exact text is checked again through getText after this file has been deleted.
        folder.file("data/merrowin.dat", "640,480\n{\"0\":\"none\"}\n");
        folder.copy("opaque.png", "data/fin.png");
        folder.copy("quadrants.jpg", "data/photo.jpg");
        folder.copy("bell.ogg", "data/audio/bell.ogg");
        folder.copy("DejaVuSansMono.ttf", "data/font.ttf");
        std::string assets;
        // The size is read from disk so the manifest's "size" matches the real bytes. The path
        // gets "../" because the manifest sits in manifest/ and paths resolve from its folder:
        // "data/fin.png" becomes manifest/../data/fin.png.
        auto entry = [&](const std::string& id, const std::string& type, bool preload) {
            const auto size = static_cast<std::int64_t>(std::filesystem::file_size(folder.at(id)));
            if (preload) preloadedBytes += size;
            // A comma goes before every entry except the first, so the JSON array stays valid.
            if (!assets.empty()) assets += ",";
            assets += R"({"id":")" + id + R"(","path":"../)" + id + R"(","type":")" + type + R"(","size":)" +
                      std::to_string(size) + R"(,"preload":)" + (preload ? "true" : "false") + "}";
        };
        entry("data/merrowin.dat", "TEXT", true);
        entry("data/fin.png", "IMAGE", true);
        entry("data/photo.jpg", "IMAGE", false);
        entry("data/audio/bell.ogg", "SOUND", true);
        entry("data/font.ttf", "FONT", false);
        // With this path registered, loadLibrary("default") reads the manifest from disk.
        Assets::libraryPaths["default"] =
            folder.file("manifest/default.json", R"({"version":3,"assets":[)" + assets + "]}");
    }
};

// Writes lib/loading.zip with a library.json and three files; "blob" has no type. Returns the
// zip's path.
std::string loadingBundle(const Folder& folder) {
    test_support::ZipWriter writer;
    writer.add("library.json", R"({"version":3,"assets":[)"
                               R"({"id":"pic.png","path":"pic.png","type":"IMAGE"},)"
                               R"({"id":"note","path":"note.txt","type":"TEXT"},)"
                               R"({"id":"blob","path":"blob.bin"}]})");
    // Real PNG bytes, so the bundled image decodes to a valid image.
    writer.add("pic.png", Bytes::readFile(assets_test::DATA + "opaque.png")->span());
    writer.add("note.txt", "loading");
    writer.add("blob.bin", "\x01\x02\x03");
    const auto bytes = writer.bytes();
    return folder.file("lib/loading.zip", std::string(bytes.begin(), bytes.end()));
}

TEST_F(AssetsEndToEnd, DefaultLibraryLoadsWithByteProgress) {
    DefaultLibraryOnDisk disk;
    Progress progress;
    const auto future = Assets::loadLibrary("default");
    // The listener is added after loadLibrary returns, yet at least two reports are expected, so
    // progress arrives while waitFor runs.
    future.onProgress([&](std::int64_t loaded, std::int64_t total) { progress.emplace_back(loaded, total); });
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << core::toText(future.error());

    ASSERT_GE(progress.size(), 2u);
    for (const auto& [loaded, total] : progress) {
        EXPECT_EQ(total, disk.preloadedBytes);
        EXPECT_LE(loaded, total);
    }
    // Pairs sort on loaded first; the total is constant, so this checks that loaded never goes
    // down.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The first report falls below the total, so the load reports steps and not only a single
    // final pair.
    EXPECT_LT(progress.front().first, disk.preloadedBytes);
    EXPECT_EQ(progress.back(), std::make_pair(disk.preloadedBytes, disk.preloadedBytes));

    // Preloaded assets answer from the library's caches; the others are read when asked for.
    std::filesystem::remove(disk.folder.at("data/merrowin.dat"));
    std::filesystem::remove(disk.folder.at("data/fin.png"));
    std::filesystem::remove(disk.folder.at("data/audio/bell.ogg"));
    EXPECT_EQ(Assets::getText("data/merrowin.dat"), OptionalString("640,480\n{\"0\":\"none\"}\n"));
    EXPECT_TRUE(Assets::isValidImage(Assets::getImage("data/fin.png", false)));
    EXPECT_NE(Assets::getAudioBuffer("data/audio/bell.ogg", false), nullptr);
    // photo.jpg and font.ttf were not preloaded and their files are still there, so they are read
    // now.
    EXPECT_TRUE(Assets::isValidImage(Assets::getImage("data/photo.jpg")));
    EXPECT_NE(Assets::getFont("data/font.ttf"), nullptr);
    // The stored path equals folder.at(...), with the manifest/../ part already resolved away.
    EXPECT_EQ(Assets::getPath("data/photo.jpg"), OptionalString(disk.folder.at("data/photo.jpg")));
    // Only the two IMAGE entries appear, as bare ids because they belong to the default library.
    EXPECT_EQ(Assets::list("IMAGE"), (std::vector<std::string>{"data/fin.png", "data/photo.jpg"}));

    const auto photo = Assets::loadImage("data/photo.jpg", false);
    ASSERT_TRUE(waitFor(photo));
    EXPECT_TRUE(Assets::isValidImage(photo.value()));
}

// The preloader loads the "loading" bundle and then the default manifest, draining the main queue
// until it reports complete or 10 seconds pass.
TEST_F(AssetsEndToEnd, PreloaderLoadsBundleAndManifestThenBundleAnswersFromItsCaches) {
    DefaultLibraryOnDisk disk;
    const std::string bundlePath = loadingBundle(disk.folder);
    Assets::bundlePaths["loading"] = bundlePath;
    core::app::Application application;
    Progress progress;
    int completions = 0;
    application.preloader->onProgress.add(
        [&](std::int64_t loaded, std::int64_t total) { progress.emplace_back(loaded, total); });
    application.preloader->onComplete.add([&] { ++completions; });
    application.preloader->addLibraryName("loading");
    application.preloader->addLibraryName("default");
    application.preloader->load();
    ASSERT_TRUE(core::app::MainQueue::instance().drainUntil([&] { return application.preloader->complete(); },
                                                            std::chrono::seconds(10)));
    // onComplete fires once for both libraries together, not once per library.
    EXPECT_EQ(completions, 1);
    ASSERT_FALSE(progress.empty());
    // The bundle's entries declare no size or preload, so the final pair is the default library's
    // preloaded bytes alone.
    EXPECT_EQ(progress.back(), std::make_pair(disk.preloadedBytes, disk.preloadedBytes));

    // With the zip deleted, every later bundle lookup must be answered from memory.
    std::filesystem::remove(bundlePath);
    const auto loading = Assets::getLibrary("loading");
    ASSERT_NE(loading, nullptr);
    // A bundle library keeps no file paths; its assets live in its caches.
    EXPECT_TRUE(loading->paths.empty());
    EXPECT_TRUE(Assets::exists("loading:pic.png", "IMAGE"));
    EXPECT_TRUE(Assets::isValidImage(Assets::getImage("loading:pic.png")));
    EXPECT_EQ(Assets::getText("loading:note"), OptionalString("loading"));
    const auto blob = Assets::getBytes("loading:blob");
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->toString(), "\x01\x02\x03");
    // The registry cache holds the same image object that the library cached under the bare symbol
    // name "pic.png".
    EXPECT_EQ(Assets::cache.getImage("loading:pic.png"), loading->cachedImages.at("pic.png"));
}

}  // namespace

/*
 * Tests AssetLibrary::load, which preloads flagged assets and reports progress, along with the
 * typed loaders and loadAsset. ControlledLibrary overrides loadBytes so that each uncached binary
 * load waits on a Promise the test settles by hand. This lets tests advance progress, completion
 * and errors one step at a time and check the counters after each step. LoadRecord attaches to a
 * load future and keeps what it reported, in order. The tests at the end read real sample files
 * and a UTF-8 note written into a temporary directory for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "assetlib/AssetLibrary.h"
#include "assetlib/AssetManifest.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Error.h"
#include "kit/core/Json.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/system/System.h"
#include "kit/core/text/Font.h"
#include "tests/support/TestData.h"

namespace {

using test_support::waitFor;

using core::OptionalString;
using core::Value;
using core::app::Future;
using core::app::MainQueue;
using core::app::Promise;
using core::utils::AssetLibrary;
using core::utils::AssetLibraryPtr;
using core::utils::AssetManifest;
using core::utils::Bytes;
using core::utils::BytesPtr;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

using ProgressReport = std::pair<std::int64_t, std::int64_t>;

// Sample data directory from the MERROWIN_TEST_DATA macro, with a trailing slash so that file
// names can be appended directly.
const std::string DATA = std::string(MERROWIN_TEST_DATA) + "/";

// What a library's load future reported, in order.
struct LoadRecord {
    std::vector<ProgressReport> progress;
    int completions = 0;
    AssetLibraryPtr library;
    std::vector<std::string> errors;

    // The callbacks capture this, so the record must outlive the future's reports. Attaching after
    // load has started only records the reports that come later.
    void watch(const Future<AssetLibraryPtr>& future) {
        future.onProgress([this](std::int64_t loaded, std::int64_t total) { progress.emplace_back(loaded, total); });
        future.onComplete([this](const AssetLibraryPtr& value) {
            ++completions;
            library = value;
        });
        future.onError([this](const Value& error) { errors.push_back(core::toText(error)); });
    }
};

// A library whose binary loads are driven by the test: each load of an id not cached waits on a
// promise that the test settles.
class ControlledLibrary : public AssetLibrary {
public:
    // operator[] creates the promise on the first loadBytes call; a test that indexes pending also
    // creates an entry, so size checks come before any such lookup.
    std::map<std::string, Promise<BytesPtr>> pending;

    // Cached ids go to the base loader, which settles at once from cachedBytes instead of waiting
    // on a promise.
    Future<BytesPtr> loadBytes(const std::string& id) override {
        if (cachedBytes.contains(id)) return AssetLibrary::loadBytes(id);
        return pending[id].future();
    }

    // A preloaded binary id of the given declared size.
    void addPreload(const std::string& id, std::int32_t size) {
        types[id] = "BINARY";
        preload[id] = true;
        sizes[id] = size;
        bytesTotal += size;
    }
};

// Two loads plus one closing count give assetsTotal 3. bytesLoaded 200 is the sum of the declared
// sizes, not the one-byte contents.
TEST(AssetLibraryLoad, CountsFromOneSoThatLoadsCompletingAtOnceCannotFinishEarly) {
    auto library = AssetLibrary::create();
    for (const std::string id : {"a", "b"}) {
        library->types[id] = "BINARY";
        library->preload[id] = true;
        library->sizes[id] = 100;
        library->cachedBytes[id] = Bytes::ofString(id);
    }
    library->bytesTotal = 200;

    // Both loads complete while `load` is still starting them; only the closing count completes.
    auto future = library->load();
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value(), library);
    EXPECT_EQ(library->assetsLoaded, 3);
    EXPECT_EQ(library->assetsTotal, 3);
    EXPECT_EQ(library->bytesLoaded, 200);
    EXPECT_TRUE(library->loaded);
}

// assetsTotal 4 is three loads plus the closing count. The cached id settles during load, so
// assetsLoaded is already 2.
TEST(AssetLibraryLoad, ReportsProgressAfterEachLoadAndCompletesOnlyAfterTheLast) {
    auto library = std::make_shared<ControlledLibrary>();
    library->addPreload("a", 100);
    library->addPreload("b", 60);
    library->addPreload("cached", 40);
    library->cachedBytes["cached"] = Bytes::ofString("x");

    LoadRecord record;
    auto future = library->load();
    record.watch(future);
    EXPECT_EQ(library->assetsTotal, 4);
    EXPECT_EQ(library->assetsLoaded, 2) << "the cached id and the closing count";
    EXPECT_FALSE(future.isFinished());

    library->pending["a"].complete(Bytes::ofString("aa"));
    EXPECT_EQ(record.completions, 0);
    library->pending["b"].complete(Bytes::ofString("bb"));

    // The first recorded report is 140, that is 40 (cached) + 100 (a), and b then brings the count
    // to the full 200.
    EXPECT_THAT(record.progress, ElementsAre(ProgressReport{140, 200}, ProgressReport{200, 200}));
    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.library, library);
    EXPECT_EQ(library->cachedBytes.at("a")->toString(), "aa");
    EXPECT_EQ(library->assetsLoaded, 4);
}

// Progress is scaled to the declared size: for "scaled", 50 of 200 file bytes times size 100 gives
// 25.
TEST(AssetLibraryLoad, ScalesFileProgressToTheDeclaredSizes) {
    auto library = std::make_shared<ControlledLibrary>();
    library->addPreload("scaled", 100);
    library->addPreload("unsized", 100);
    library->addPreload("empty", 0);
    LoadRecord record;
    record.watch(library->load());

    auto& scaled = library->pending["scaled"];
    scaled.progress(50, 200);
    EXPECT_EQ(library->bytesLoaded, 25);
    scaled.progress(0, 200);
    EXPECT_EQ(library->bytesLoaded, 25) << "a report of 0 bytes is ignored";
    scaled.progress(200, 200);
    EXPECT_EQ(library->bytesLoaded, 100);
    scaled.progress(100, 200);
    EXPECT_EQ(library->bytesLoaded, 50) << "a lower report lowers the count";

    // With a total of 0, the 150 reported bytes are capped at the size 100, so the count becomes
    // 50 + 100 = 150. "empty" has size 0 and adds nothing.
    library->pending["unsized"].progress(150, 0);
    EXPECT_EQ(library->bytesLoaded, 150) << "without a total the count is capped at the size";
    library->pending["empty"].progress(10, 20);
    EXPECT_EQ(library->bytesLoaded, 150);

    // The report of 0 bytes produced no entry, but the report for "empty" repeats 150 even though
    // nothing changed.
    EXPECT_THAT(record.progress, ElementsAre(ProgressReport{25, 200}, ProgressReport{100, 200}, ProgressReport{50, 200},
                                             ProgressReport{150, 200}, ProgressReport{150, 200}));

    scaled.complete(Bytes::ofString("s"));
    // Completion adds the 50 that "scaled" had not yet counted (100 − 50), which makes 200. The
    // other completions add nothing because they are already at their size.
    EXPECT_EQ(library->bytesLoaded, 200) << "completion adds what progress had not counted";
    library->pending["empty"].complete(Bytes::ofString(""));
    library->pending["unsized"].complete(Bytes::ofString("u"));
    EXPECT_EQ(library->bytesLoaded, 200);
    EXPECT_EQ(record.completions, 1);
    EXPECT_EQ(record.progress.back(), (ProgressReport{200, 200}));
}

// A report of 200 of 200 is already scaled to the full size of 100, so completion leaves both the
// total and the per-id entry at 100.
TEST(AssetLibraryLoad, CompletionAfterFullProgressAddsNothing) {
    auto library = std::make_shared<ControlledLibrary>();
    library->addPreload("a", 100);
    library->load();
    library->pending["a"].progress(200, 200);
    library->pending["a"].complete(Bytes::ofString("a"));
    EXPECT_EQ(library->bytesLoaded, 100);
    EXPECT_EQ(library->bytesLoadedCache->at("a"), 100);
}

// A type with no loader, an unset type, an id missing from types and a preload flag of false start
// nothing. Only the closing count remains, so load completes at once.
TEST(AssetLibraryLoad, PreloadsOfTypesWithoutALoaderAreNeitherStartedNorCounted) {
    auto library = std::make_shared<ControlledLibrary>();
    library->types["template"] = "TEMPLATE";
    library->types["untyped"] = std::nullopt;
    library->preload["template"] = true;
    library->preload["untyped"] = true;
    library->preload["unlisted"] = true;
    library->addPreload("skipped", 10);
    library->preload["skipped"] = false;

    auto future = library->load();
    EXPECT_TRUE(future.isComplete());
    EXPECT_EQ(library->assetsTotal, 1);
    EXPECT_TRUE(library->pending.empty());
}

// While the first load is pending, a second call returns the same future and starts nothing;
// completing with null bytes still settles it.
TEST(AssetLibraryLoad, HandsOutTheSameFutureWhileLoadingAndANewCompletedOneAfterwards) {
    auto library = std::make_shared<ControlledLibrary>();
    library->addPreload("a", 1);
    auto first = library->load();
    LoadRecord record;
    record.watch(first);
    auto second = library->load();
    library->pending["a"].progress(1, 1);
    EXPECT_EQ(record.progress.size(), 1u);
    EXPECT_EQ(library->pending.size(), 1u) << "the second call starts nothing";

    library->pending["a"].complete(nullptr);
    EXPECT_TRUE(second.isComplete()) << "both calls share one future";
    // After the load has finished, a further call returns an already completed future and starts
    // no loads, so assetsTotal stays at 2.
    auto third = library->load();
    ASSERT_TRUE(third.isComplete());
    EXPECT_EQ(third.value(), library);
    EXPECT_EQ(library->assetsTotal, 2) << "no second load was started";
}

// Only the first error is reported and fails the future; later errors are dropped. Loads still
// pending run on and fill their caches.
TEST(AssetLibraryLoad, FailsWithTheFirstErrorAndKeepsThatFailure) {
    auto library = std::make_shared<ControlledLibrary>();
    library->addPreload("broken", 10);
    library->addPreload("empty", 10);
    library->addPreload("fine", 10);
    LoadRecord record;
    auto future = library->load();
    record.watch(future);

    library->pending["broken"].error(Value("Cannot open file broken.bin"));
    library->pending["empty"].error(Value(""));
    library->pending["fine"].complete(Bytes::ofString("ok"));

    EXPECT_THAT(record.errors, ElementsAre("Error loading asset \"broken\": Cannot open file broken.bin"));
    EXPECT_EQ(record.completions, 0);
    EXPECT_FALSE(library->loaded);
    EXPECT_EQ(library->cachedBytes.at("fine")->toString(), "ok") << "other loads go on";
    // The closing count plus "fine" make 2; ids whose loads failed are not counted as loaded.
    EXPECT_EQ(library->assetsLoaded, 2);
    // Once failed, the library keeps the failure, and every later load call returns the same error
    // text.
    auto again = library->load();
    ASSERT_TRUE(again.isError());
    EXPECT_EQ(core::toText(again.error()), "Error loading asset \"broken\": Cannot open file broken.bin");
}

// Both an empty message and a null Value leave out the ": " and the message part.
TEST(AssetLibraryLoad, ErrorTextsWithoutAMessageHaveNoColon) {
    for (const Value& error : {Value(""), Value()}) {
        auto library = std::make_shared<ControlledLibrary>();
        library->addPreload("a", 1);
        auto future = library->load();
        library->pending["a"].error(error);
        ASSERT_TRUE(future.isError());
        EXPECT_EQ(core::toText(future.error()), "Error loading asset \"a\"");
    }
}

// classTypes ties "song" to a class whose factory makes an AssetLibrary rather than audio, so
// loadAudioBuffer raises "Invalid Cast" synchronously.
TEST(AssetLibraryLoad, AClassStepThatCannotCastFailsTheLoadInsteadOfLeavingItPending) {
    core::ClassRegistry::instance().registerClass(
        core::ClassInfo{"test.loading.NotBytes", [](const core::Array&) { return AssetLibrary::create(); }, nullptr});
    auto library = AssetLibrary::create();
    library->types["song"] = "MUSIC";
    library->preload["song"] = true;
    library->classTypes["song"] = core::ClassRegistry::instance().findClass("test.loading.NotBytes");

    try {
        library->loadAudioBuffer("song");
        ADD_FAILURE() << "the loader raises at once";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.text(), "Invalid Cast");
    }
    // load catches the raised error and fails its future with the usual prefix instead of leaving
    // it pending.
    auto future = library->load();
    ASSERT_TRUE(future.isError());
    EXPECT_EQ(core::toText(future.error()), "Error loading asset \"song\": Invalid Cast");
}

// The buffer is stored for "intro" and for every id whose group shares at least one path with it:
// "alias" shares shared.ogg. "other" shares no path and "empty" has none.
TEST(AssetLibraryLoad, AudioOfOneGroupFillsEveryIdWhoseGroupSharesAPath) {
    auto library = AssetLibrary::create();
    library->pathGroups["intro"] = {"a.ogg", "shared.ogg"};
    library->pathGroups["alias"] = {"shared.ogg"};
    library->pathGroups["other"] = {"a.mp3", "b.ogg"};
    library->pathGroups["empty"] = {};
    auto buffer = std::make_shared<core::media::AudioBuffer>();

    library->loadAudioBuffer_onComplete("intro", buffer);
    EXPECT_EQ(library->cachedAudioBuffers.at("intro"), buffer);
    EXPECT_EQ(library->cachedAudioBuffers.at("alias"), buffer);
    EXPECT_FALSE(library->cachedAudioBuffers.contains("other"));
    EXPECT_FALSE(library->cachedAudioBuffers.contains("empty"));
    EXPECT_EQ(library->getAudioBuffer("alias"), buffer);
}

// The arguments are saved and restored so that "-v" does not reach later tests.
TEST(AssetLibraryLoad, WritesVerboseLinesOnlyWhenAskedTo) {
    const std::vector<std::string> arguments = core::system::System::arguments();
    auto makeLibrary = [] {
        auto library = AssetLibrary::create();
        library->types["a"] = "BINARY";
        library->preload["a"] = true;
        library->cachedBytes["a"] = Bytes::ofString("a");
        library->types["n"] = std::nullopt;
        library->preload["n"] = true;
        return library;
    };

    core::system::System::setArguments({"merrowin", "-v"});
    testing::internal::CaptureStdout();
    makeLibrary()->load();
    const std::string verbose = testing::internal::GetCapturedStdout();
    core::system::System::setArguments({"merrowin"});
    testing::internal::CaptureStdout();
    makeLibrary()->load();
    const std::string quiet = testing::internal::GetCapturedStdout();
    core::system::System::setArguments(arguments);

    // The untyped id still gets a "Preloading" line but no "Loaded" line, because no load starts
    // for it.
    EXPECT_EQ(verbose,
              "[core.utils.AssetLibrary] Preloading asset: a [BINARY]\n"
              "[core.utils.AssetLibrary] Loaded asset: a [BINARY] (0/1)\n"
              "[core.utils.AssetLibrary] Preloading asset: n [null]\n");
    EXPECT_EQ(quiet, "");
}

// --- loading real files ---

class AssetLibraryFileLoad : public testing::Test {
protected:
    // The directory is per process and per test; note.txt holds a short UTF-8 text that the tests
    // expect back byte for byte.
    void SetUp() override {
        directory =
            std::filesystem::temp_directory_path() / ("asset-library-loading-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "note.txt") << "caf\xC3\xA9";
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

TEST_F(AssetLibraryFileLoad, PreloadsEveryTypeFromFilesAndReachesTheDeclaredTotal) {
    auto library = AssetLibrary::create();
    auto manifest = AssetManifest::create();
    // The preloaded sizes sum to 950; the 999 of "later" is not preloaded and is not added to
    // bytesTotal.
    manifest->assets = core::json::parse(R"([
        {"id": "png", "path": "opaque.png", "type": "IMAGE", "size": 300, "preload": true},
        {"id": "ogg", "path": "bell.ogg", "type": "SOUND", "size": 400, "preload": true},
        {"id": "font", "path": "DejaVuSansMono.ttf", "type": "FONT", "size": 200, "preload": true},
        {"id": "raw", "path": "quadrants.jpg", "type": "BINARY", "size": 50, "preload": true},
        {"id": "later", "path": "quadrants.png", "type": "IMAGE", "size": 999}
    ])")
                           .asArray();
    // Manifest paths resolve against the sample directory, while "note" is added by hand with an
    // absolute path into the temporary directory.
    manifest->rootPath = DATA;
    library->_fromManifest(manifest);
    library->paths["note"] = (directory / "note.txt").string();
    library->types["note"] = "TEXT";
    library->preload["note"] = true;
    library->sizes["note"] = 50;
    library->bytesTotal += 50;

    LoadRecord record;
    auto future = library->load();
    record.watch(future);
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(record.errors.empty()) << record.errors.front();
    EXPECT_EQ(record.completions, 1);

    // 950 from the manifest plus the 50 added by hand gives 1000, and the real file reads end
    // exactly at the declared total.
    EXPECT_EQ(library->bytesTotal, 1000);
    EXPECT_EQ(library->bytesLoaded, 1000);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_EQ(record.progress.back(), (ProgressReport{1000, 1000}));
    // The reported byte counts never go down during this load.
    for (std::size_t index = 1; index < record.progress.size(); ++index) {
        EXPECT_LE(record.progress[index - 1].first, record.progress[index].first);
    }
    ASSERT_NE(library->cachedImages.at("png"), nullptr);
    EXPECT_GT(library->cachedImages.at("png")->width(), 0);
    EXPECT_NE(library->cachedAudioBuffers.at("ogg"), nullptr);
    EXPECT_NE(library->cachedFonts.at("font"), nullptr);
    EXPECT_EQ(library->cachedBytes.at("raw")->length(), Bytes::fromFile(DATA + "quadrants.jpg")->length());
    EXPECT_EQ(library->cachedText.at("note"), OptionalString("caf\xC3\xA9"));
    EXPECT_FALSE(library->cachedImages.contains("later"));

    // From now on the getters answer from the caches.
    EXPECT_EQ(library->getImage("png"), library->cachedImages.at("png"));
    // getAsset wraps the cached text in a Value.
    EXPECT_EQ(library->getAsset("note", "TEXT"), Value("caf\xC3\xA9"));
}

// The reader's failure text follows the prefix and includes the missing file's path.
TEST_F(AssetLibraryFileLoad, AMissingFileFailsTheLibraryWithTheReadersText) {
    auto library = AssetLibrary::create();
    library->types["gone"] = "IMAGE";
    library->preload["gone"] = true;
    library->paths["gone"] = (directory / "gone.png").string();
    auto future = library->load();
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isError());
    EXPECT_THAT(core::toText(future.error()), StartsWith("Error loading asset \"gone\": "));
    EXPECT_THAT(core::toText(future.error()), HasSubstr("gone.png"));
}

TEST_F(AssetLibraryFileLoad, TypedLoadersTakeTheCacheTheClassStepOrTheFile) {
    auto library = AssetLibrary::create();
    library->cachedBytes["picture"] = Bytes::fromFile(DATA + "opaque.png");
    library->cachedBytes["raw"] = Bytes::ofString("r\xC3\xA9");
    library->paths["note"] = (directory / "note.txt").string();
    library->pathGroups["song"] = {(directory / "missing.ogg").string(), DATA + "bell.ogg"};

    // The cached bytes are decoded into an image, and then the bytes entry is removed and the
    // image is cached.
    auto image = library->loadImage("picture");
    ASSERT_TRUE(waitFor(image));
    ASSERT_TRUE(image.isComplete());
    ASSERT_NE(image.value(), nullptr);
    EXPECT_FALSE(library->cachedBytes.contains("picture")) << "the bytes give way to the decoded image";
    EXPECT_EQ(library->cachedImages.at("picture"), image.value());

    // Text made from cached bytes settles synchronously and is stored in cachedText.
    auto text = library->loadText("raw");
    ASSERT_TRUE(text.isComplete()) << "text of cached bytes is settled at once";
    EXPECT_EQ(text.value(), OptionalString("r\xC3\xA9"));
    EXPECT_EQ(library->cachedText.at("raw"), OptionalString("r\xC3\xA9"));

    auto fileText = library->loadText("note");
    ASSERT_TRUE(waitFor(fileText));
    ASSERT_TRUE(fileText.isComplete());
    EXPECT_EQ(fileText.value(), OptionalString("caf\xC3\xA9"));
    EXPECT_FALSE(library->cachedText.contains("note")) << "a loader alone caches nothing";

    // The first path in the group does not exist, so the loader goes on to the second, which is a
    // real sound file.
    auto song = library->loadAsset("song", "MUSIC");
    ASSERT_TRUE(waitFor(song));
    ASSERT_TRUE(song.isComplete()) << core::toText(song.error());
    EXPECT_NE(song.value().objectAs<core::media::AudioBuffer>(), nullptr) << "the group's second file is taken";

    // An id with no path and no cached bytes fails at once with a message that names the id.
    auto noPath = library->loadBytes("nowhere");
    ASSERT_TRUE(noPath.isError());
    EXPECT_EQ(core::toText(noPath.error()), "No path for asset \"nowhere\"");
}

// A cached TEXT asset settles at once, while TEMPLATE, unknown and unset types raise synchronously
// instead of returning a failed future.
TEST(AssetLibraryLoadAsset, RejectsTemplatesAndUnknownTypesAtOnce) {
    auto library = AssetLibrary::create();
    library->cachedText["t"] = "text";
    auto text = library->loadAsset("t", "TEXT");
    ASSERT_TRUE(text.isComplete());
    EXPECT_EQ(text.value(), Value("text"));

    for (const auto& [type, message] :
         std::vector<std::pair<OptionalString, std::string>>{{"TEMPLATE", "Not sure how to load template: t"},
                                                             {"MOVIE_CLIP", "Unknown asset type: MOVIE_CLIP"},
                                                             {std::nullopt, "Unknown asset type: null"}}) {
        try {
            library->loadAsset("t", type);
            ADD_FAILURE() << "no error for " << core::toText(type);
        } catch (const core::Error& error) {
            EXPECT_EQ(error.text(), message);
        }
    }
}

}  // namespace

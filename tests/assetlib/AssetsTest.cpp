/*
 * Checks the Assets registry piece by piece. It covers how "library:symbol" identifiers split, and
 * how empty and missing names map to "default". It checks what registering, replacing and
 * unloading a library do to the shared cache and to onChange, and the wording of _libraryNotFound
 * while a preloader runs. It also follows the roads loadLibrary takes: a library already
 * registered, a bundle path, a manifest path, or the name used as a path. SpyLibrary counts
 * unloads and bundleWith builds a zip in memory. RegistryTest resets the registry around each
 * test, and asynchronous loads are awaited with waitFor or by draining the main queue.
 */
#include "assetlib/Assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetlib/LibrarySymbol.h"
#include "kit/core/app/Application.h"
#include "tests/assetlib/AssetsTestSupport.h"
#include "tests/support/ZipWriter.h"

namespace {

using assets_test::drainUntilRaised;
using assets_test::Folder;
using assets_test::waitFor;
using core::OptionalString;
using core::Value;
using core::utils::AssetLibrary;
using core::utils::AssetLibraryPtr;
using core::utils::Assets;
using core::utils::_Assets::LibrarySymbol;

using AssetsRegistry = assets_test::RegistryTest;

// Counts unload calls so a test can tell whether the registry unloaded this library.
class SpyLibrary : public AssetLibrary {
public:
    int unloads = 0;
    void unload() override { ++unloads; }
};

// Returns the zip's bytes as a string holding the given library.json plus hello.txt containing
// "Hello". HELLO_LIBRARY's "hello" entry therefore resolves inside it.
std::string bundleWith(const std::string& libraryJson) {
    test_support::ZipWriter writer;
    writer.add("library.json", libraryJson);
    writer.add("hello.txt", "Hello");
    const auto bytes = writer.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A manifest with one TEXT asset, "hello", stored at hello.txt.
const char* const HELLO_LIBRARY = R"({"version":3,"assets":[{"id":"hello","path":"hello.txt","type":"TEXT"}]})";

TEST_F(AssetsRegistry, SplitsIdentifiersAtTheFirstColon) {
    auto fallback = AssetLibrary::create();
    auto loading = AssetLibrary::create();
    auto a = AssetLibrary::create();
    Assets::registerLibrary("default", fallback);
    Assets::registerLibrary("loading", loading);
    Assets::registerLibrary("a", a);
    struct Case {
        std::string id;
        std::string libraryName;
        std::string symbolName;
        AssetLibraryPtr library;
    };
    // An id without a colon is all symbol and uses the default library. "loading:" gives an empty
    // symbol, and ":x" has an empty library name that maps to default. "a:b:c" splits only at the
    // first colon, so the symbol is "b:c". An unknown library keeps both names but no library.
    const std::vector<Case> cases = {
        {"data/fin.png", "", "data/fin.png", fallback},
        {"loading:", "loading", "", loading},
        {":x", "", "x", fallback},
        {"a:b:c", "a", "b:c", a},
        {"missing:x", "missing", "x", nullptr},
    };
    for (const Case& c : cases) {
        const LibrarySymbol symbol(c.id);
        EXPECT_EQ(symbol.libraryName, c.libraryName) << c.id;
        EXPECT_EQ(symbol.symbolName, c.symbolName) << c.id;
        EXPECT_EQ(symbol.library, c.library) << c.id;
    }
}

TEST_F(AssetsRegistry, NullAndEmptyNamesMeanDefaultInLookups) {
    auto library = AssetLibrary::create();
    Assets::registerLibrary("default", library);
    EXPECT_EQ(Assets::getLibrary(std::nullopt), library);
    EXPECT_EQ(Assets::getLibrary(""), library);
    EXPECT_EQ(Assets::getLibrary("default"), library);
    EXPECT_TRUE(Assets::hasLibrary(std::nullopt));
    EXPECT_TRUE(Assets::hasLibrary(""));
    EXPECT_EQ(Assets::getLibrary("other"), nullptr);
}

// The registration lands in libraries under "", but lookups read "" as "default", so this entry
// can never be reached.
TEST_F(AssetsRegistry, EmptyNameIsRegisteredAsGivenAndNeverFound) {
    Assets::registerLibrary("", AssetLibrary::create());
    EXPECT_TRUE(Assets::libraries.contains(""));
    EXPECT_EQ(Assets::getLibrary(""), nullptr);
    EXPECT_FALSE(Assets::hasLibrary(""));
}

// A null entry still counts for hasLibrary while getLibrary gives null; unloadLibrary removes the
// entry itself.
TEST_F(AssetsRegistry, NullLibraryIsRegisteredButNotGiven) {
    Assets::registerLibrary("empty", nullptr);
    EXPECT_TRUE(Assets::hasLibrary("empty"));
    EXPECT_EQ(Assets::getLibrary("empty"), nullptr);
    Assets::unloadLibrary("empty");
    EXPECT_FALSE(Assets::hasLibrary("empty"));
}

// Registering the same object again adds no second listener, so one dispatch gives one change.
// Nothing is unloaded because nothing was replaced. A change from a registered library clears the
// whole image cache.
TEST_F(AssetsRegistry, SameLibraryRegisteredTwiceListensOnce) {
    auto library = std::make_shared<SpyLibrary>();
    int changes = 0;
    Assets::onChange.add([&] { ++changes; });
    Assets::registerLibrary("lib", library);
    Assets::registerLibrary("lib", library);
    Assets::cache.image["lib:x"] = core::graphics::Image::create(nullptr);
    library->onChange.dispatch();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(library->unloads, 0);
    EXPECT_TRUE(Assets::cache.image.empty()) << "a library change empties the whole cache";
}

// Replacing "default" unloads the first library and drops only cached ids that begin exactly with
// "default:". "data/fin.png" stays even though it resolves to the default library, and so does
// "defaultx:a.png". The old library is also detached from onChange.
TEST_F(AssetsRegistry, ReplacingALibraryUnloadsTheFirst) {
    auto first = std::make_shared<SpyLibrary>();
    auto second = std::make_shared<SpyLibrary>();
    Assets::registerLibrary("default", first);
    const auto image = core::graphics::Image::create(nullptr);
    for (const char* id : {"default:a.png", "data/fin.png", "defaultx:a.png", "other:a.png"}) {
        Assets::cache.image[id] = image;
    }
    int changes = 0;
    Assets::onChange.add([&] { ++changes; });

    Assets::registerLibrary("default", second);

    EXPECT_EQ(first->unloads, 1);
    EXPECT_EQ(Assets::getLibrary("default"), second);
    EXPECT_FALSE(Assets::cache.image.contains("default:a.png"));
    EXPECT_TRUE(Assets::cache.image.contains("data/fin.png")) << "identifiers without a colon stay";
    EXPECT_TRUE(Assets::cache.image.contains("defaultx:a.png"));
    EXPECT_TRUE(Assets::cache.image.contains("other:a.png"));
    first->onChange.dispatch();
    EXPECT_EQ(changes, 0) << "the replaced library is no longer listened to";
}

// Unloading an unknown name leaves the registry, the cache and the other libraries' unload counts
// as they were.
TEST_F(AssetsRegistry, UnloadingAnUnknownNameChangesNothing) {
    auto library = std::make_shared<SpyLibrary>();
    Assets::registerLibrary("lib", library);
    Assets::cache.image["lib:x"] = core::graphics::Image::create(nullptr);
    Assets::unloadLibrary("other");
    EXPECT_EQ(Assets::getLibrary("lib"), library);
    EXPECT_EQ(Assets::cache.image.size(), 1u);
    EXPECT_EQ(library->unloads, 0);
}

// A null name is reported as "default". The "or it is not yet preloaded" tail appears only while a
// preloader still has work, and it goes once the preload completes.
TEST_F(AssetsRegistry, LibraryNotFoundMentionsARunningPreload) {
    EXPECT_EQ(Assets::_libraryNotFound("merrowin"), "There is no asset library named \"merrowin\"");
    EXPECT_EQ(Assets::_libraryNotFound(std::nullopt), "There is no asset library named \"default\"");
    core::app::Application application;
    application.preloader->addLibrary(std::make_shared<AssetLibrary>());
    EXPECT_EQ(Assets::_libraryNotFound("merrowin"),
              "There is no asset library named \"merrowin\", or it is not yet preloaded");
    // With only an in-memory library added, the preload is complete as soon as load() returns.
    application.preloader->load();
    ASSERT_TRUE(application.preloader->complete());
    EXPECT_EQ(Assets::_libraryNotFound("merrowin"), "There is no asset library named \"merrowin\"");
}

// A registered library is returned in an already complete future. The bundle path points nowhere
// and is never read.
TEST_F(AssetsRegistry, LoadingARegisteredLibraryReadsNoFile) {
    auto library = AssetLibrary::create();
    Assets::registerLibrary("lib", library);
    Assets::bundlePaths["lib"] = "/nonexistent/lib.zip";
    const auto future = Assets::loadLibrary("lib");
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value(), library);
}

// The bundle path wins over libraryPaths: missing.json is registered too, yet the load succeeds
// from the zip. Afterwards the library's changes reach Assets::onChange, but this one leaves the
// image cache alone, unlike the registerLibrary case.
TEST_F(AssetsRegistry, BundleRoadRegistersTheLibraryAndForwardsItsChanges) {
    Folder folder;
    Assets::bundlePaths["lib"] = folder.file("lib.zip", bundleWith(HELLO_LIBRARY));
    Assets::libraryPaths["lib"] = folder.at("missing.json");
    const auto future = Assets::loadLibrary("lib");
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << core::toText(future.error());
    EXPECT_EQ(Assets::getLibrary("lib"), future.value());
    EXPECT_EQ(Assets::getText("lib:hello"), OptionalString("Hello"));

    int changes = 0;
    Assets::onChange.add([&] { ++changes; });
    Assets::cache.image["lib:x"] = core::graphics::Image::create(nullptr);
    future.value()->onChange.dispatch();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Assets::cache.image.size(), 1u) << "a loaded library's change leaves the cache";
}

// Relative asset paths resolve against the folder of the registered manifest: hello.txt becomes
// manifest/hello.txt.
TEST_F(AssetsRegistry, ManifestRoadTakesTheRootFromTheRegisteredPath) {
    Folder folder;
    Assets::libraryPaths["default"] = folder.file("manifest/default.json", HELLO_LIBRARY);
    const auto future = Assets::loadLibrary("default");
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << core::toText(future.error());
    EXPECT_EQ(future.value()->paths.at("hello"), folder.at("manifest/hello.txt"));
    EXPECT_EQ(Assets::getLibrary(std::nullopt), future.value());
}

TEST_F(AssetsRegistry, ManifestRoadTakesTheNameAsPath) {
    Folder folder;
    folder.file("x.bundle/library.json", HELLO_LIBRARY);
    const std::string jsonPath = folder.file("lib/extra.json", HELLO_LIBRARY);
    struct Case {
        std::string name;
        std::string expectedPath;
    };
    const std::vector<Case> cases = {
        {folder.at("x.bundle"), folder.at("x.bundle/hello.txt")},
        {jsonPath, folder.at("lib/hello.txt")},
    };
    for (const Case& c : cases) {
        const auto future = Assets::loadLibrary(c.name);
        ASSERT_TRUE(waitFor(future));
        ASSERT_TRUE(future.isComplete()) << c.name << ": " << core::toText(future.error());
        EXPECT_EQ(future.value()->paths.at("hello"), c.expectedPath);
        EXPECT_EQ(Assets::getLibrary(c.name), future.value());
    }
}

// Missing or empty files give the "with an ID of" message. A readable manifest whose libraryType
// is unknown gives "Cannot open library". A null name is shown as "null". None of these registers
// anything.
TEST_F(AssetsRegistry, FailedLoadsReportTheirMessageAndRegisterNothing) {
    Folder folder;
    const std::string unknownType = R"({"version":3,"libraryType":"test.NoSuchLibrary","assets":[]})";
    Assets::bundlePaths["missingBundle"] = folder.at("missing.zip");
    Assets::bundlePaths["emptyBundle"] = folder.file("empty.zip", "");
    Assets::bundlePaths["strangeBundle"] = folder.file("strange.zip", bundleWith(unknownType));
    Assets::libraryPaths["missingManifest"] = folder.at("missing.json");
    Assets::libraryPaths["emptyManifest"] = folder.file("empty.json", "");
    Assets::libraryPaths["strangeManifest"] = folder.file("strange.json", unknownType);
    struct Case {
        OptionalString name;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missingBundle", "There is no asset library with an ID of \"missingBundle\""},
        {"emptyBundle", "There is no asset library with an ID of \"emptyBundle\""},
        {"strangeBundle", "Cannot open library \"strangeBundle\""},
        {"missingManifest", "There is no asset library with an ID of \"missingManifest\""},
        {"emptyManifest", "There is no asset library with an ID of \"emptyManifest\""},
        {"strangeManifest", "Cannot open library \"strangeManifest\""},
        {folder.at("unregistered.json"),
         "There is no asset library with an ID of \"" + folder.at("unregistered.json") + "\""},
        {std::nullopt, "There is no asset library with an ID of \"null\""},
    };
    for (const Case& c : cases) {
        const auto future = Assets::loadLibrary(c.name);
        ASSERT_TRUE(waitFor(future));
        ASSERT_TRUE(future.isError()) << core::toText(c.name);
        EXPECT_EQ(future.error(), Value(c.message));
    }
    EXPECT_TRUE(Assets::libraries.empty());
}

// A failure is not remembered: the second load reads the file again and succeeds once it exists.
TEST_F(AssetsRegistry, LibraryIsReadAgainAfterAFailedLoad) {
    Folder folder;
    Assets::libraryPaths["lib"] = folder.at("lib.json");
    const auto failed = Assets::loadLibrary("lib");
    ASSERT_TRUE(waitFor(failed));
    ASSERT_TRUE(failed.isError());
    folder.file("lib.json", HELLO_LIBRARY);
    const auto loaded = Assets::loadLibrary("lib");
    ASSERT_TRUE(waitFor(loaded));
    EXPECT_TRUE(loaded.isComplete());
}

// A truncated zip and a manifest that is not JSON raise core::Error out of a main queue task
// rather than failing the future. The future stays unfinished and nothing is registered;
// rfind(raised, 0) == 0 checks that the text starts with the expected prefix.
TEST_F(AssetsRegistry, MalformedFilesRaiseOutOfTheQueueAndLeaveTheLoadPending) {
    Folder folder;
    test_support::ZipWriter damaged;
    damaged.add("library.json", HELLO_LIBRARY);
    auto archive = damaged.bytes();
    // Cutting the archive in half leaves a zip that cannot be read to its end.
    archive.resize(archive.size() / 2);
    Assets::bundlePaths["damaged"] = folder.file("damaged.zip", std::string(archive.begin(), archive.end()));
    Assets::libraryPaths["notJson"] = folder.file("notJson.json", "not json");
    const std::vector<std::pair<std::string, std::string>> cases = {{"damaged", "Eof"}, {"notJson", "Invalid JSON: "}};
    for (const auto& [name, raised] : cases) {
        const auto future = Assets::loadLibrary(name);
        EXPECT_EQ(drainUntilRaised().rfind(raised, 0), 0u) << name;
        EXPECT_FALSE(future.isFinished()) << name;
        EXPECT_FALSE(Assets::hasLibrary(name)) << name;
    }
}

// The library is registered before its assets preload, so a failed preload rejects the future but
// leaves the registration in place.
TEST_F(AssetsRegistry, PreloadErrorReachesTheCallerAndTheLibraryStaysRegistered) {
    Folder folder;
    Assets::libraryPaths["lib"] = folder.file(
        "lib.json", R"({"version":3,"assets":[{"id":"gone","path":"gone.txt","type":"TEXT","preload":true}]})");
    const auto future = Assets::loadLibrary("lib");
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isError());
    EXPECT_EQ(core::toText(future.error()).rfind("Error loading asset \"gone\"", 0), 0u)
        << core::toText(future.error());
    EXPECT_TRUE(Assets::hasLibrary("lib"));
}

// Two loads started together each build their own library, and the registry ends up holding the
// second.
TEST_F(AssetsRegistry, TwoLoadsOfOneNameEachGetTheirOwnLibrary) {
    Folder folder;
    Assets::libraryPaths["lib"] = folder.file("lib.json", HELLO_LIBRARY);
    const auto first = Assets::loadLibrary("lib");
    const auto second = Assets::loadLibrary("lib");
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    ASSERT_TRUE(first.isComplete());
    ASSERT_TRUE(second.isComplete());
    EXPECT_NE(first.value(), second.value());
    EXPECT_EQ(Assets::getLibrary("lib"), second.value());
}

// The wait stops once the first load has registered its library, while its preload may still be
// running. A load started from then on takes the registered road and yields the same object.
TEST_F(AssetsRegistry, SecondLoadAfterRegistrationGivesTheSameLibrary) {
    Folder folder;
    folder.file("slow.txt", "slow");
    Assets::libraryPaths["lib"] = folder.file(
        "lib.json", R"({"version":3,"assets":[{"id":"slow","path":"slow.txt","type":"BINARY","preload":true}]})");
    const auto first = Assets::loadLibrary("lib");
    ASSERT_TRUE(core::app::MainQueue::instance().drainUntil([] { return Assets::hasLibrary("lib"); },
                                                            std::chrono::seconds(10)));
    const auto second = Assets::loadLibrary("lib");
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(first.value(), second.value());
}

// The preloader reaches its libraries through the registry roads: the bundle for "loading" and the
// manifest for "default". While it runs, the not-found message carries the preload tail.
TEST_F(AssetsRegistry, PreloaderLoadsLibrariesByNameThroughTheRegistry) {
    Folder folder;
    Assets::libraryPaths["default"] = folder.file("default.json", HELLO_LIBRARY);
    Assets::bundlePaths["loading"] = folder.file("loading.zip", bundleWith(HELLO_LIBRARY));
    core::app::Application application;
    application.preloader->addLibraryName("loading");
    application.preloader->addLibraryName("default");
    application.preloader->load();
    EXPECT_EQ(Assets::_libraryNotFound("merrowin"),
              "There is no asset library named \"merrowin\", or it is not yet preloaded");
    ASSERT_TRUE(core::app::MainQueue::instance().drainUntil([&] { return application.preloader->complete(); },
                                                            std::chrono::seconds(10)));
    EXPECT_TRUE(Assets::hasLibrary("loading"));
    EXPECT_TRUE(Assets::hasLibrary("default"));
    EXPECT_EQ(Assets::_libraryNotFound("merrowin"), "There is no asset library named \"merrowin\"");
}

}  // namespace

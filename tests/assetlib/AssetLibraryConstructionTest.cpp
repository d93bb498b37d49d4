/*
 * Tests the ways an AssetLibrary is built: from a manifest whose libraryType names a registered
 * class, from a zip bundle with or without a library.json, and from manifest files or bytes,
 * either at once or through futures run on the main queue. registerTestClasses puts two classes in
 * the ClassRegistry: a library subclass that keeps its constructor arguments and counts its
 * manifest reads, and a class whose factory makes Bytes instead of a library. printedBy captures
 * stdout so that warnings can be compared as whole lines. Bundles are built in memory with
 * ZipWriter, and the file tests work in a temporary directory that the fixture makes for each
 * test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "assetlib/AssetBundle.h"
#include "assetlib/AssetLibrary.h"
#include "assetlib/AssetManifest.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/graphics/Image.h"
#include "tests/support/ZipWriter.h"

namespace {

using core::OptionalString;
using core::Value;
using core::app::Future;
using core::app::MainQueue;
using core::utils::AssetBundle;
using core::utils::AssetLibrary;
using core::utils::AssetLibraryPtr;
using core::utils::AssetManifest;
using core::utils::AssetManifestPtr;
using core::utils::Bytes;
using test_support::ZipWriter;
using testing::ElementsAre;

// Sample data directory from the MERROWIN_TEST_DATA macro, with a trailing slash so that file
// names can be appended directly.
const std::string DATA = std::string(MERROWIN_TEST_DATA) + "/";
// Every warning the library prints starts with this text, and the tests compare whole lines
// including the final newline.
const std::string WARNING_PREFIX = "[core.utils.AssetLibrary] WARNING: ";

// A missing sample file records a non-fatal failure and yields an empty vector, so the test goes
// on and fails at its later checks.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    auto bytes = Bytes::fromFile(path);
    EXPECT_NE(bytes, nullptr) << "sample file missing: " << path;
    return bytes ? bytes->data() : std::vector<std::uint8_t>{};
}

// Sets only libraryType and libraryArgs; passing std::nullopt leaves the type unset, which selects
// the base class.
AssetManifestPtr manifestOfType(const OptionalString& libraryType, std::vector<std::string> arguments = {}) {
    auto manifest = AssetManifest::create();
    manifest->libraryType = libraryType;
    manifest->libraryArgs = std::move(arguments);
    return manifest;
}

// A library class of its own, as an animation library would be: made by name with the manifest's
// arguments, with its own reading of manifests.
class ArgumentLibrary : public AssetLibrary {
public:
    // The registry factory passes the manifest's libraryArgs here, so a test can check exactly
    // what the factory received.
    explicit ArgumentLibrary(core::Array arguments) : arguments(std::move(arguments)) {}
    std::string className() const override { return "test.construction.ArgumentLibrary"; }
    // The base reading runs first so that types is filled from the assets as usual, and only then
    // is the read counted.
    void _fromManifest(const AssetManifestPtr& manifest) override {
        AssetLibrary::_fromManifest(manifest);
        ++manifestsRead;
    }
    core::Array arguments;
    int manifestsRead = 0;
};

// Each test that needs the classes calls this first. NotALibrary's factory returns a Bytes object,
// which lets tests reach the case of a registered class that is not an AssetLibrary.
void registerTestClasses() {
    auto& registry = core::ClassRegistry::instance();
    registry.registerClass(core::ClassInfo{
        "test.construction.ArgumentLibrary",
        [](const core::Array& arguments) -> core::ObjectPtr { return std::make_shared<ArgumentLibrary>(arguments); },
        nullptr});
    registry.registerClass(core::ClassInfo{"test.construction.NotALibrary",
                                           [](const core::Array&) -> core::ObjectPtr { return Bytes::create(); },
                                           nullptr});
}

// Runs an action and returns what it printed.
template <typename Action>
std::string printedBy(Action action) {
    // Everything written to stdout between these two calls is returned, so a silent action yields
    // an empty string.
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

// Covers four cases: a null manifest gives null, an unset type gives the base class, naming the
// base class ignores the arguments, and a custom class receives its arguments as Values.
TEST(AssetLibraryConstruction, FromManifestBuildsTheClassTheManifestNames) {
    registerTestClasses();
    EXPECT_EQ(AssetLibrary::fromManifest(nullptr), nullptr);

    auto plain = AssetLibrary::fromManifest(manifestOfType(std::nullopt));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->className(), "core.utils.AssetLibrary");

    auto byName = AssetLibrary::fromManifest(manifestOfType("core.utils.AssetLibrary", {"ignored"}));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(typeid(*byName), typeid(AssetLibrary));

    auto manifest = manifestOfType("test.construction.ArgumentLibrary", {"data.json", "2"});
    // One asset record that has only an id; the check below shows that the base reading still
    // enters it into types.
    manifest->assets = core::makeArray({Value(core::Record::create())});
    manifest->assets->at(0).asRecord()->set("id", "x");
    auto custom = std::dynamic_pointer_cast<ArgumentLibrary>(AssetLibrary::fromManifest(manifest));
    ASSERT_NE(custom, nullptr);
    EXPECT_THAT(custom->arguments, ElementsAre(Value("data.json"), Value("2")));
    EXPECT_EQ(custom->manifestsRead, 1) << "the subclass's reading of the manifest runs";
    EXPECT_TRUE(custom->types.contains("x"));
}

TEST(AssetLibraryConstruction, AnUnknownOrUnfitLibraryTypeWarnsAndYieldsNothing) {
    registerTestClasses();
    // An unknown name and a registered class that is not a library both give null and the same
    // warning text.
    for (const std::string type : {"anim.NoSuchLibrary", "test.construction.NotALibrary"}) {
        AssetLibraryPtr library;
        const std::string printed = printedBy([&] { library = AssetLibrary::fromManifest(manifestOfType(type)); });
        EXPECT_EQ(library, nullptr);
        EXPECT_EQ(printed, WARNING_PREFIX + "Could not find library type: " + type + "\n");
    }

    // The future form fails with a generic text, while the warning printed by the construction
    // step names the missing type.
    Future<AssetLibraryPtr> future;
    const std::string printed =
        printedBy([&] { future = AssetLibrary::loadFromManifest(manifestOfType("anim.NoSuchLibrary")); });
    ASSERT_TRUE(future.isError());
    EXPECT_EQ(core::toText(future.error()), "Could not load asset manifest");
    EXPECT_EQ(printed, WARNING_PREFIX + "Could not find library type: anim.NoSuchLibrary\n");
}

// Unlike an unknown type, a null manifest prints nothing; only the failed future reports the
// problem.
TEST(AssetLibraryConstruction, LoadFromManifestWithoutAManifestFailsSilently) {
    Future<AssetLibraryPtr> future;
    const std::string printed = printedBy([&] { future = AssetLibrary::loadFromManifest(nullptr); });
    ASSERT_TRUE(future.isError());
    EXPECT_EQ(core::toText(future.error()), "Could not load asset manifest");
    EXPECT_EQ(printed, "");
}

TEST(AssetLibraryBundle, AnswersFromItsCachesWithoutReadingFiles) {
    // The entries cover preload and size (ignored for bundles), an entry with no id, a path
    // missing from the archive, and one id declared twice.
    const std::string libraryJson = R"({"name": "pack", "assets": [
        {"id": "picture", "path": "img/opaque.png", "type": "IMAGE", "preload": true, "size": 10},
        {"id": "words", "path": "words.txt", "type": "TEXT"},
        {"id": "blob", "path": "words.txt", "type": "BINARY"},
        {"path": "words.txt"},
        {"id": "custom", "path": "words.txt", "type": "CUSTOM"},
        {"id": "font", "path": "font.ttf", "type": "FONT"},
        {"id": "song", "path": "bell.ogg", "type": "SOUND"},
        {"id": "absent", "path": "not-in-archive.txt", "type": "TEXT"},
        {"id": "twice", "path": "words.txt", "type": "BINARY"},
        {"id": "twice", "path": "img/opaque.png", "type": "IMAGE"}
    ]})";
    ZipWriter writer;
    writer.add("library.json", libraryJson);
    writer.add("img/opaque.png", fileBytes(DATA + "opaque.png"));
    // The same UTF-8 bytes are expected back unchanged from getText and from the binary view.
    writer.add("words.txt", "gr\xC3\xBC\xC3\x9F");
    writer.add("font.ttf", fileBytes(DATA + "DejaVuSansMono.ttf"));
    writer.add("bell.ogg", fileBytes(DATA + "bell.ogg"));
    auto library = AssetLibrary::fromBundle(AssetBundle::fromBytes(writer.toBytes()));
    ASSERT_NE(library, nullptr);

    // A bundle library keeps no file paths, preload flags or sizes, so bytesTotal stays 0 even
    // though one entry declares a size of 10.
    EXPECT_TRUE(library->paths.empty());
    EXPECT_TRUE(library->preload.empty());
    EXPECT_TRUE(library->sizes.empty());
    EXPECT_EQ(library->bytesTotal, 0);

    ASSERT_NE(library->getImage("picture"), nullptr);
    EXPECT_EQ(library->getImage("picture"), library->cachedImages.at("picture"));
    EXPECT_TRUE(library->exists("picture", "IMAGE"));
    EXPECT_EQ(library->getText("words"), OptionalString("gr\xC3\xBC\xC3\x9F"));
    EXPECT_FALSE(library->cachedBytes.contains("words")) << "text is decoded once, at open";
    EXPECT_EQ(library->getBytes("blob")->toString(), "gr\xC3\xBC\xC3\x9F");
    // The entry with no id is keyed by its path "words.txt", and its bytes are the same object as
    // those of "blob".
    EXPECT_EQ(library->getBytes("words.txt"), library->getBytes("blob")) << "both ids share the archive's entry";
    EXPECT_EQ(library->types.at("words.txt"), OptionalString("BINARY")) << "an entry without a type is binary";
    EXPECT_EQ(library->types.at("custom"), OptionalString("CUSTOM"));
    EXPECT_NE(library->cachedBytes.at("custom"), nullptr);
    EXPECT_NE(library->getFont("font"), nullptr);
    EXPECT_NE(library->getAudioBuffer("song"), nullptr);
    // The key is present even though the archive has no such file, and its value is empty.
    EXPECT_TRUE(library->cachedText.contains("absent"));
    EXPECT_EQ(library->getText("absent"), std::nullopt);
    // When an id is declared twice, the later declaration wins: "twice" becomes an image.
    EXPECT_EQ(library->types.at("twice"), OptionalString("IMAGE"));
    EXPECT_NE(library->cachedImages.at("twice"), nullptr);

    // Nothing is marked for preload, so load settles synchronously with the library itself and
    // counts no bytes.
    auto future = library->load();
    ASSERT_TRUE(future.isComplete()) << "nothing to preload: the first load completes at once";
    EXPECT_EQ(future.value(), library);
    EXPECT_EQ(library->bytesLoaded, 0);
}

// Without a library.json every entry, including directory entries, becomes a BINARY asset. list
// gives them in the order shown, and getText decodes binary bytes.
TEST(AssetLibraryBundle, WithoutAManifestEveryEntryIsABinaryAsset) {
    ZipWriter writer;
    writer.addDirectory("data/");
    writer.add("data/a.bin", "A");
    writer.add("b.txt", "B");
    auto library = AssetLibrary::fromBundle(AssetBundle::fromBytes(writer.toBytes()));
    ASSERT_NE(library, nullptr);
    EXPECT_THAT(library->list(std::nullopt), ElementsAre("b.txt", "data/", "data/a.bin"));
    EXPECT_THAT(library->list("BINARY"), ElementsAre("b.txt", "data/", "data/a.bin"));
    EXPECT_EQ(library->getText("data/a.bin"), OptionalString("A"));
    EXPECT_EQ(library->getBytes("data/")->length(), 0u);
}

// 30 is the fixed length of a zip local file header; adding the name length gives the first byte
// of the compressed data, which is overwritten with 0xFF.
TEST(AssetLibraryBundle, EntriesTheManifestDoesNotNameAreNeverInflated) {
    // A stray entry whose DEFLATE data is damaged: inflating it would raise.
    std::vector<std::uint8_t> stray = ZipWriter().add("stray.bin", std::string(4000, 'x')).localBytes();
    stray[30 + std::string("stray.bin").size()] = 0xFF;
    ZipWriter writer;
    writer.add("library.json", R"({"assets": [{"id": "words", "path": "words.txt", "type": "TEXT"}]})");
    writer.add("words.txt", "named");
    // The damaged local entry is placed in front of the well-formed archive. Opening succeeds only
    // if entries that the manifest does not name are left alone.
    std::vector<std::uint8_t> archive = stray;
    const std::vector<std::uint8_t> rest = writer.bytes();
    archive.insert(archive.end(), rest.begin(), rest.end());

    const auto bundle = AssetBundle::fromBytes(core::utils::Bytes::create(archive));
    auto library = AssetLibrary::fromBundle(bundle);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->getText("words"), OptionalString("named"));
    // Confirms that the stray entry really fails to inflate, so the successful open above proves
    // something.
    EXPECT_THROW(bundle->bytes("stray.bin"), core::Error) << "the stray entry is damaged indeed";
}

TEST(AssetLibraryBundle, ItsManifestChoosesTheLibraryClass) {
    registerTestClasses();
    // Each bundle holds the given library.json and a data.json whose content is "{}".
    auto bundleWith = [](const std::string& json) {
        ZipWriter writer;
        writer.add("library.json", json);
        writer.add("data.json", "{}");
        return AssetBundle::fromBytes(writer.toBytes());
    };

    auto custom = std::dynamic_pointer_cast<ArgumentLibrary>(AssetLibrary::fromBundle(bundleWith(
        R"({"libraryType": "test.construction.ArgumentLibrary", "libraryArgs": ["data.json"],
            "assets": [{"path": "data.json", "type": "TEXT"}]})")));
    ASSERT_NE(custom, nullptr);
    EXPECT_THAT(custom->arguments, ElementsAre(Value("data.json")));
    // The class is built with the manifest's arguments, but _fromManifest is not called; the text
    // cache is still filled from the bundle.
    EXPECT_EQ(custom->manifestsRead, 0) << "a bundle's library is not filled from the manifest's entries";
    EXPECT_EQ(custom->cachedText.at("data.json"), OptionalString("{}"));

    AssetLibraryPtr unknown;
    const std::string printed =
        printedBy([&] { unknown = AssetLibrary::fromBundle(bundleWith(R"({"libraryType": "anim.Missing"})")); });
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(printed, WARNING_PREFIX + "Could not find library type: anim.Missing\n");

    // An empty library.json gives null, unlike an archive with no library.json at all, which gives
    // an all-binary library.
    EXPECT_EQ(AssetLibrary::fromBundle(bundleWith("")), nullptr) << "an empty library.json reads as no manifest";

    // An assets value that is not an array leaves the library empty instead of failing.
    auto withoutAssets = AssetLibrary::fromBundle(bundleWith(R"({"assets": "not a list"})"));
    ASSERT_NE(withoutAssets, nullptr);
    EXPECT_TRUE(withoutAssets->types.empty());
}

// The directory name joins the process id and the test name so that concurrent runs do not
// collide. The manifest lives in manifest/, and its "../" paths point at files one level up.
class AssetLibraryManifestFiles : public testing::Test {
protected:
    void SetUp() override {
        directory =
            std::filesystem::temp_directory_path() / ("asset-library-construction-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory / "manifest");
        std::filesystem::copy_file(DATA + "opaque.png", directory / "fin.png");
        std::ofstream(directory / "info.dat") << "{\"width\": 4}";
        std::ofstream(directory / "manifest" / "default.json") << manifestJson;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Both assets are preloaded, so their declared sizes 30 + 10 give the bytesTotal of 40 checked
    // below.
    const std::string manifestJson = R"({"name": "default", "assets": [
        {"id": "data/fin.png", "path": "../fin.png", "type": "IMAGE", "preload": true, "size": 30},
        {"id": "data/info.dat", "path": "../info.dat", "type": "TEXT", "preload": true, "size": 10}
    ]})";
    std::filesystem::path directory;
};

// With root manifest/, the path "../fin.png" resolves to exactly directory/fin.png, as the string
// comparison requires.
TEST_F(AssetLibraryManifestFiles, ReadsAManifestAtOnceOrThroughAFuture) {
    const std::string manifestPath = (directory / "manifest" / "default.json").string();
    const std::string root = (directory / "manifest").string();

    auto atOnce = AssetLibrary::fromFile(manifestPath, root);
    ASSERT_NE(atOnce, nullptr);
    EXPECT_EQ(atOnce->paths.at("data/fin.png"), (directory / "fin.png").string());
    EXPECT_NE(atOnce->getImage("data/fin.png"), nullptr);
    EXPECT_EQ(atOnce->bytesTotal, 40);

    // drainUntil runs main-queue work until the future finishes or 10 seconds pass. bytesLoaded
    // ends at the declared 40, not at the real file sizes.
    auto future = AssetLibrary::loadFromFile(manifestPath, root);
    ASSERT_TRUE(MainQueue::instance().drainUntil([&] { return future.isFinished(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(future.isComplete()) << core::toText(future.error());
    const AssetLibraryPtr loaded = future.value();
    EXPECT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->getText("data/info.dat"), OptionalString("{\"width\": 4}"));
    EXPECT_NE(loaded->cachedImages.at("data/fin.png"), nullptr);
    EXPECT_EQ(loaded->bytesLoaded, 40);

    // Parsing the same JSON from bytes with the same root gives the same resolved paths as reading
    // the file.
    auto fromBytes = AssetLibrary::fromBytes(Bytes::ofString(manifestJson), root);
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(fromBytes->paths, atOnce->paths);

    auto loadedFromBytes = AssetLibrary::loadFromBytes(Bytes::ofString(manifestJson), root);
    ASSERT_TRUE(
        MainQueue::instance().drainUntil([&] { return loadedFromBytes.isFinished(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(loadedFromBytes.isComplete()) << core::toText(loadedFromBytes.error());
    EXPECT_EQ(loadedFromBytes.value()->cachedText.at("data/info.dat"), OptionalString("{\"width\": 4}"));
}

// A missing file or null bytes gives no library. The future forms fail instead, and for a missing
// file they carry the reader's non-empty error text.
TEST_F(AssetLibraryManifestFiles, ManifestsThatCannotBeReadGiveNoLibrary) {
    EXPECT_EQ(AssetLibrary::fromFile((directory / "none.json").string(), std::nullopt), nullptr);
    EXPECT_EQ(AssetLibrary::fromBytes(nullptr, std::nullopt), nullptr);

    auto nullPath = AssetLibrary::loadFromFile(std::nullopt, std::nullopt);
    ASSERT_TRUE(MainQueue::instance().drainUntil([&] { return nullPath.isFinished(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(nullPath.isError());

    auto missing = AssetLibrary::loadFromFile((directory / "none.json").string(), std::nullopt);
    ASSERT_TRUE(MainQueue::instance().drainUntil([&] { return missing.isFinished(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(missing.isError());
    EXPECT_NE(core::toText(missing.error()), "") << "the read's failure passes through";
}

}  // namespace

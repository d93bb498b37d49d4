/*
 * Exercises AssetLibrary through its public maps (types, paths, sizes, preload, classTypes and the
 * cached* maps) and its getters. The tests cover the type-compatibility rule in exists, how
 * getAsset dispatches on a type name, and where a getter takes its value from: cached text or
 * bytes, a registered class, or a file on disk. They also cover path folding and how _fromManifest
 * fills the maps from manifest entries. Manifests are built in memory by manifestOf. Libraries are
 * created fresh in each test, but the ClassRegistry that registerMakerClasses fills is
 * process-wide, so its classes stay registered for later tests in the same run.
 */
#include "assetlib/AssetLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assetlib/AssetManifest.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Error.h"
#include "kit/core/Json.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/core/text/Font.h"

namespace {

using core::OptionalString;
using core::utils::AssetLibrary;
using core::utils::AssetLibraryPtr;
using core::utils::AssetManifest;
using core::utils::AssetManifestPtr;
using core::utils::Bytes;
using core::utils::BytesPtr;
using testing::ElementsAre;

// Directory of the test data files with a trailing slash, so a file name can be appended directly.
const std::string DATA = std::string(MERROWIN_TEST_DATA) + "/";

// The JSON text must parse to an array, since asArray is taken at once. rootPath defaults to none,
// so entry paths are used as written. version keeps whatever AssetManifest::create sets.
AssetManifestPtr manifestOf(const std::string& assetsJson, const OptionalString& rootPath = std::nullopt) {
    auto manifest = AssetManifest::create();
    manifest->assets = core::json::parse(assetsJson).asArray();
    manifest->rootPath = rootPath;
    return manifest;
}

// Classes that the class step of the getters constructs.
void registerMakerClasses() {
    // Registers into the process-wide singleton, so the classes outlive the test that called this.
    auto& registry = core::ClassRegistry::instance();
    auto add = [&](const std::string& name, std::function<core::ObjectPtr()> make) {
        // Both the argument-taking constructor and the plain maker end in make(); any constructor
        // arguments are ignored.
        registry.registerClass(core::ClassInfo{name, [make](const core::Array&) { return make(); }, make});
    };
    add("test.library.MadeBytes", [] { return Bytes::ofString("made"); });
    add("test.library.MadeImage", [] { return core::graphics::Image::fromFile(DATA + "opaque.png"); });
    // A class whose maker returns a null object, used to check that getters then give null instead
    // of raising.
    add("test.library.MadeNothing", [] { return core::ObjectPtr(); });
}

// Passes only when action throws core::Error with exactly this text. No throw records a failure; a
// throw of another type escapes and fails the test.
void expectError(const std::function<void()>& action, const std::string& text) {
    try {
        action();
        ADD_FAILURE() << "no error raised, expected: " << text;
    } catch (const core::Error& error) {
        EXPECT_EQ(error.text(), text);
    }
}

TEST(AssetLibraryExists, FollowsTheTypeCompatibilityRule) {
    struct Case {
        OptionalString stored;
        OptionalString asked;
        bool expected;
    };
    // Observed rule: an exact match counts, IMAGE and TEXT may be asked as BINARY, BINARY may be
    // asked as TEXT, and SOUND and MUSIC stand in for each other. With no type asked, any stored
    // type matches, but an entry stored with no type never exists. Names are compared
    // case-sensitively, so "image" fails against "IMAGE".
    const std::vector<Case> cases = {
        {"IMAGE", "IMAGE", true},
        {"IMAGE", "BINARY", true},
        {"IMAGE", std::nullopt, true},
        {"IMAGE", "TEXT", false},
        {"IMAGE", "FONT", false},
        {"SOUND", "MUSIC", true},
        {"MUSIC", "SOUND", true},
        {"SOUND", "SOUND", true},
        {"MUSIC", "IMAGE", false},
        {"TEXT", "IMAGE", false},
        {"TEXT", "BINARY", true},
        {"TEXT", std::nullopt, true},
        {"BINARY", "TEXT", true},
        {"BINARY", "IMAGE", false},
        {"BINARY", "SOUND", false},
        {"image", "IMAGE", false},
        {"CUSTOM", "CUSTOM", true},
        {"CUSTOM", "TEXT", false},
        {std::nullopt, std::nullopt, false},
        {std::nullopt, "BINARY", false},
    };
    // Each case gets a fresh library holding only the one id, so earlier cases cannot leak in.
    for (const Case& entry : cases) {
        auto library = AssetLibrary::create();
        library->types["id"] = entry.stored;
        EXPECT_EQ(library->exists("id", entry.asked), entry.expected)
            << core::toText(entry.stored) << " asked as " << core::toText(entry.asked);
    }
    // An id missing from types is absent even when no type is asked.
    EXPECT_FALSE(AssetLibrary::create()->exists("unlisted", std::nullopt));
}

TEST(AssetLibraryGetAsset, DispatchesByTypeAndRejectsTemplatesAndUnknownTypes) {
    auto library = AssetLibrary::create();
    library->cachedText["greeting"] = "hello";
    library->cachedBytes["raw"] = Bytes::ofString("raw");

    // TEXT gives a string Value from cachedText, and BINARY gives back the very Bytes pointer held
    // in cachedBytes.
    EXPECT_EQ(library->getAsset("greeting", "TEXT"), core::Value("hello"));
    EXPECT_EQ(library->getAsset("raw", "BINARY").objectAs<Bytes>(), library->cachedBytes["raw"]);
    // A known type with nothing stored yields null, unlike the template and unknown-type cases
    // below, which raise.
    EXPECT_TRUE(library->getAsset("absent", "IMAGE").isNull());

    expectError([&] { library->getAsset("menu", "TEMPLATE"); }, "Not sure how to get template: menu");
    expectError([&] { library->getAsset("clip", "MOVIE_CLIP"); }, "Unknown asset type: MOVIE_CLIP");
    // A missing type is printed as "null" in the message.
    expectError([&] { library->getAsset("raw", std::nullopt); }, "Unknown asset type: null");
}

TEST(AssetLibraryGetters, BytesMadeFromCachedTextAreStoredAndHandedOutAgain) {
    auto library = AssetLibrary::create();
    library->cachedText["note"] = "h\xC3\xA9llo";

    BytesPtr first = library->getBytes("note");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toString(), "h\xC3\xA9llo");
    // The two escaped bytes count separately, so five visible characters give a length of 6.
    EXPECT_EQ(first->length(), 6u);
    // The first call stored the made Bytes in cachedBytes, so the second call returns the same
    // pointer.
    EXPECT_EQ(library->getBytes("note"), first);
    EXPECT_EQ(library->cachedBytes.at("note"), first);
}

TEST(AssetLibraryGetters, TextOfCachedBytesIsDecodedOnEveryCallAndNotStored) {
    auto library = AssetLibrary::create();
    auto bytes = Bytes::ofString("first");
    library->cachedBytes["note"] = bytes;

    EXPECT_EQ(library->getText("note"), OptionalString("first"));
    // Changing the shared Bytes after the first call shows that the text is decoded again on every
    // call rather than copied.
    bytes->data().push_back('!');
    EXPECT_EQ(library->getText("note"), OptionalString("first!"));
    EXPECT_FALSE(library->cachedText.contains("note"));
}

TEST(AssetLibraryGetters, ClassStepConstructsTheRegisteredClassAndChecksItsKind) {
    registerMakerClasses();
    auto library = AssetLibrary::create();
    // The root is DATA, so "opaque.png" names a real file. The "image" entry has no path, so only
    // its class can supply a value.
    library->_fromManifest(manifestOf(R"([
        {"id": "bytes", "className": "test.library.MadeBytes", "path": "opaque.png"},
        {"id": "image", "className": "test.library.MadeImage"},
        {"id": "nothing", "className": "test.library.MadeNothing"},
        {"id": "unregistered", "className": "test.library.NotThere", "path": "opaque.png", "type": "IMAGE"}
    ])",
                                      DATA));

    // "bytes" also has a path to a PNG, yet the class result "made" is returned: the class step
    // comes before the file.
    EXPECT_EQ(library->getBytes("bytes")->toString(), "made");
    // getText turns the made Bytes into text.
    EXPECT_EQ(library->getText("bytes"), OptionalString("made"));
    ASSERT_NE(library->getImage("image"), nullptr);
    // Each call constructs a new object, so class results are not cached.
    EXPECT_NE(library->getImage("image"), library->getImage("image")) << "a class step makes a new value each time";

    // A made object of the wrong class raises "Invalid Cast" rather than giving null.
    expectError([&] { library->getImage("bytes"); }, "Invalid Cast");
    expectError([&] { library->getFont("image"); }, "Invalid Cast");
    expectError([&] { library->getAudioBuffer("image"); }, "Invalid Cast");
    expectError([&] { library->getBytes("image"); }, "Invalid Cast");

    // A class that makes null gives null from any getter, with no cast error.
    EXPECT_EQ(library->getImage("nothing"), nullptr);
    EXPECT_EQ(library->getAudioBuffer("nothing"), nullptr);

    // The entry names a class that is not registered: the class step applies and makes nothing,
    // so the existing file is never read.
    EXPECT_TRUE(library->classTypes.contains("unregistered"));
    // _fromManifest keeps an entry for an unknown className, holding a null class. Its presence in
    // classTypes is what selects the class step.
    EXPECT_EQ(library->classTypes.at("unregistered"), nullptr);
    EXPECT_EQ(library->getImage("unregistered"), nullptr);
    EXPECT_EQ(library->getBytes("unregistered"), nullptr);
    EXPECT_TRUE(library->cachedImages.empty());
    EXPECT_TRUE(library->cachedBytes.empty());
}

TEST(AssetLibraryGetters, FileStepDecodesAtOnceAndStoresNothing) {
    auto library = AssetLibrary::create();
    library->_fromManifest(manifestOf(R"([
        {"id": "png", "path": "opaque.png", "type": "IMAGE"},
        {"id": "jpeg", "path": "quadrants.jpg", "type": "IMAGE"},
        {"id": "ogg", "path": "bell.ogg", "type": "SOUND"},
        {"id": "font", "path": "DejaVuSansMono.ttf", "type": "FONT"},
        {"id": "missing", "path": "no-such-file.png", "type": "IMAGE"},
        {"id": "noPath", "type": "IMAGE"}
    ])",
                                      DATA));

    auto png = library->getImage("png");
    ASSERT_NE(png, nullptr);
    EXPECT_GT(png->width(), 0);
    // A second read decodes the file again and yields a new image.
    EXPECT_NE(library->getImage("png"), png) << "nothing read from a file is cached";
    EXPECT_NE(library->getImage("jpeg"), nullptr);
    auto sound = library->getAudioBuffer("ogg");
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->frameCount(), 0u);
    EXPECT_NE(library->getFont("font"), nullptr);
    // getBytes on an IMAGE entry returns the raw file, as long as reading the file directly.
    EXPECT_EQ(library->getBytes("png")->length(), Bytes::fromFile(DATA + "opaque.png")->length());

    // A file that reads but does not decode as the asked kind gives null, not an error.
    EXPECT_EQ(library->getImage("ogg"), nullptr) << "undecodable as an image";
    // A missing file gives null from getImage and getBytes and nullopt from getText, without
    // raising.
    EXPECT_EQ(library->getImage("missing"), nullptr);
    EXPECT_EQ(library->getBytes("missing"), nullptr);
    EXPECT_EQ(library->getText("missing"), std::nullopt);
    EXPECT_EQ(library->getImage("noPath"), nullptr);

    // After every read above, each cache map is still empty.
    EXPECT_TRUE(library->cachedImages.empty());
    EXPECT_TRUE(library->cachedAudioBuffers.empty());
    EXPECT_TRUE(library->cachedFonts.empty());
    EXPECT_TRUE(library->cachedBytes.empty());
    EXPECT_TRUE(library->cachedText.empty());
}

TEST(AssetLibraryGetPath, PrefersThePathThenTheGroupsFirstPath) {
    auto library = AssetLibrary::create();
    // "music" is the root joined before every path and group path.
    library->_fromManifest(manifestOf(R"([
        {"id": "both", "path": "a.ogg", "pathGroup": ["b.ogg"]},
        {"id": "group", "pathGroup": ["x\\one.ogg", "two.ogg"], "type": "SOUND"},
        {"id": "emptyGroup", "pathGroup": []}
    ])",
                                      "music"));

    // A plain path wins over a pathGroup.
    EXPECT_EQ(library->getPath("both"), OptionalString("music/a.ogg"));
    // The group's first path is used, with its backslash turned into a slash.
    EXPECT_EQ(library->getPath("group"), OptionalString("music/x/one.ogg"));
    // An empty group and an unknown id both give nullopt, not an error.
    EXPECT_EQ(library->getPath("emptyGroup"), std::nullopt);
    EXPECT_EQ(library->getPath("absent"), std::nullopt);
    // A group alone gives the synchronous getter no file to read.
    EXPECT_EQ(library->getAudioBuffer("group"), nullptr);
}

// Hides "hidden" on top of the base rule, so the tests can show that list goes through the virtual
// exists.
class ImagesOnlyLibrary : public AssetLibrary {
public:
    bool exists(const std::string& id, const OptionalString& type) override {
        return AssetLibrary::exists(id, type) && id != "hidden";
    }
};

TEST(AssetLibraryList, FiltersByTypeThroughTheOverridableExists) {
    auto library = std::make_shared<ImagesOnlyLibrary>();
    library->types["b.png"] = "IMAGE";
    library->types["a.txt"] = "TEXT";
    library->types["hidden"] = "IMAGE";
    library->types["untyped"] = std::nullopt;

    // With no type, every id in types comes back in key order, including "hidden" and "untyped",
    // which exists would reject.
    EXPECT_THAT(library->list(std::nullopt), ElementsAre("a.txt", "b.png", "hidden", "untyped"));
    // With a type, ids pass through exists, so the override drops "hidden".
    EXPECT_THAT(library->list("IMAGE"), ElementsAre("b.png"));
    // BINARY accepts the IMAGE and TEXT entries. "hidden" is still dropped, and "untyped" fails
    // because its stored type is null.
    EXPECT_THAT(library->list("BINARY"), ElementsAre("a.txt", "b.png"));
    // The base isLocal answers true even for an id it does not hold.
    EXPECT_TRUE(library->isLocal("anything", "IMAGE"));
}

TEST(AssetLibraryResolvePath, FoldsSlashesAndDotComponents) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\\b//c", "a/b/c"},
        {"./manifest/../data/x.dat", "./data/x.dat"},
        {"../a/../b", "../b"},
        {"../../x", "../../x"},
        {"../x/../../y", "../../y"},
        {"a/../../b", "b"},
        {"x/./y", "x/y"},
        {"./x", "./x"},
        {"a////b", "a//b"},
        {"a/b/..", "a/b/.."},
        {"http://host//a//b", "http://host/a/b"},
        {"https://host/./a", "https://host/a"},
        {"c://dir//file", "c:/dir/file"},
        {"http:", "http:"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(AssetLibrary::_resolvePath(input), expected) << input;
    }
    // _cacheBreak returns this path unchanged.
    EXPECT_EQ(AssetLibrary::_cacheBreak("a//b"), "a//b");
}

TEST(AssetLibraryFromManifest, JoinsTheRootPathAndReadsEveryEntryKey) {
    // Covers no root, an empty root, and a root with and without a trailing slash.
    for (const OptionalString& root :
         {OptionalString(), OptionalString(""), OptionalString("lib"), OptionalString("lib/")}) {
        auto library = AssetLibrary::create();
        library->_fromManifest(manifestOf(R"([{"path": "a.png"}])", root));
        // An empty or missing root leaves the path as written, while "lib" and "lib/" both give
        // one slash.
        const std::string expected = root && !root->empty() ? "lib/a.png" : "a.png";
        // An entry with a path but no id is keyed by its path.
        EXPECT_EQ(library->paths.at("a.png"), expected) << core::toText(root);
    }

    auto library = AssetLibrary::create();
    auto manifest = manifestOf(R"([
        {"id": "sized", "path": "s.bin", "size": 250.9, "type": "BINARY", "preload": true},
        {"id": "unsized", "path": "u.bin", "type": "TEXT", "preload": 1},
        {"id": "boolSize", "path": "b.bin", "size": true, "preload": false},
        {"id": "textSize", "path": "t.bin", "size": "300", "preload": "0"},
        {"id": "group", "pathGroup": ["g1.ogg", "..\\up.ogg"]},
        {"size": 5, "type": "IMAGE"}
    ])",
                               "root");
    library->_fromManifest(manifest);

    // 250.9 truncates to 250, true gives 1 and the string "300" gives 0. Entries without a size,
    // the group included, get 100. The entry with neither id nor path adds nothing.
    EXPECT_EQ(library->sizes, (core::utils::AssetMap<std::int32_t>{
                                  {"boolSize", 1}, {"group", 100}, {"sized", 250}, {"textSize", 0}, {"unsized", 100}}));
    EXPECT_EQ(library->types.at("sized"), OptionalString("BINARY"));
    // An entry without a type is stored with nullopt rather than left out.
    EXPECT_EQ(library->types.at("boolSize"), std::nullopt);
    // true and 1 count as preloading, while false and "0" do not. The group has no preload key and
    // is missing from the map.
    EXPECT_EQ(library->preload, (core::utils::AssetMap<bool>{
                                    {"boolSize", false}, {"sized", true}, {"textSize", false}, {"unsized", true}}));
    // 250 for "sized" plus 100 for "unsized" gives 350: only preloaded ids are summed.
    EXPECT_EQ(library->bytesTotal, 350);
    // Group paths get the root joined and are then folded, so "root/../up.ogg" becomes "up.ogg".
    EXPECT_THAT(library->pathGroups.at("group"), ElementsAre("root/g1.ogg", "up.ogg"));
    // The group is resolved in place in the manifest's entry as well.
    const core::Value group = manifest->assets->at(4).field("pathGroup");
    EXPECT_EQ(group.element(1), core::Value("up.ogg"));
    // A group entry gets no entry in paths.
    EXPECT_FALSE(library->paths.contains("group"));
    EXPECT_EQ(library->types.size(), 5u) << "an entry with neither id nor path is skipped";
}

TEST(AssetLibraryFromManifest, SizesBeforeVersionTwoAreIgnored) {
    auto library = AssetLibrary::create();
    auto manifest = manifestOf(R"([{"id": "a", "size": 7, "preload": true}])");
    manifest->version = 1;
    library->_fromManifest(manifest);
    EXPECT_EQ(library->sizes.at("a"), 100);
    EXPECT_EQ(library->bytesTotal, 100);
}

TEST(AssetLibraryFromManifest, LaterEntriesOverwriteAndTotalsCountOnlyTheLastManifest) {
    auto library = AssetLibrary::create();
    library->_fromManifest(manifestOf(R"([
        {"id": "a", "path": "first", "size": 10, "preload": true, "type": "TEXT"},
        {"id": "a", "size": 20, "type": "BINARY"}
    ])"));
    // The second entry has no path, so the first path stays, while its size and type replace the
    // earlier ones.
    EXPECT_EQ(library->paths.at("a"), "first");
    EXPECT_EQ(library->sizes.at("a"), 20);
    EXPECT_EQ(library->types.at("a"), OptionalString("BINARY"));
    // 40 is twice the final size of 20, not 10 plus 20: each listing of a preloaded id adds the
    // size stored last.
    EXPECT_EQ(library->bytesTotal, 40) << "an id listed twice is counted twice";

    // Maps accumulate across manifests, but bytesTotal is recomputed from this manifest alone.
    library->_fromManifest(manifestOf(R"([{"id": "b", "size": 5, "preload": true}])"));
    EXPECT_TRUE(library->types.contains("a"));
    EXPECT_TRUE(library->types.contains("b"));
    EXPECT_EQ(library->bytesTotal, 5);

    auto withoutAssets = AssetManifest::create();
    withoutAssets->assets = nullptr;
    // A manifest with null assets changes nothing and raises nothing.
    library->_fromManifest(withoutAssets);
    EXPECT_EQ(library->types.size(), 2u);
}

TEST(AssetLibraryRegistration, RegistersThePlainLibraryOnceByItsFullName) {
    // Registering twice must still leave the class creatable under its full name.
    core::utils::registerAssetLibraryClasses();
    core::utils::registerAssetLibraryClasses();
    // The constructor argument is ignored; the made library starts empty.
    auto made = core::ClassRegistry::instance().createInstance("core.utils.AssetLibrary", {core::Value("ignored")});
    auto library = std::dynamic_pointer_cast<AssetLibrary>(made);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->className(), "core.utils.AssetLibrary");
    EXPECT_TRUE(library->types.empty());
    EXPECT_EQ(library->bytesTotal, 0);
    EXPECT_FALSE(library->promise.has_value());
}

}  // namespace

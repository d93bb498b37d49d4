/*
 * Tests AnimLibrary from end to end. Library data can come from a cached text or binary asset, a
 * file under the working directory, or a bundle. The parse turns the symbols array into the
 * symbol, bitmap and class-name tables that getMovieClip, bind, exists and list answer from.
 * Unload releases names and bitmaps, and a weak registry keeps libraries by uuid. A load reads and
 * parses on the Worker and completes only when the MainQueue is drained; a JSON error is raised
 * from that drain, out of waitFor. The asset caches, name bindings and registry are static, so
 * every test starts and ends by resetting them.
 */
#include "animation/AnimLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "animation/AnimBitmapSymbol.h"
#include "animation/AnimButtonSymbol.h"
#include "animation/AnimDynamicTextSymbol.h"
#include "animation/AnimFontSymbol.h"
#include "animation/AnimShapeSymbol.h"
#include "animation/AnimSpriteSymbol.h"
#include "animation/AnimStaticTextSymbol.h"
#include "assetlib/AssetManifest.h"
#include "assetlib/Assets.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/app/Worker.h"
#include "kit/core/utils/Bytes.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/SimpleButton.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/support/Errors.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"
#include "viewassets/Assets.h"

namespace {

using test_support::failureText;
using test_support::waitFor;

using anim::AnimLibrary;
using anim::AnimLibraryPtr;
using LibraryFuture = core::app::Future<core::utils::AssetLibraryPtr>;

constexpr const char* DATA_ID = "data.json";
// A one-frame sprite of id 7, used as the root in most tests.
constexpr const char* SPRITE_7 = R"({"type":5,"id":7,"frames":[{}]})";

// Library data of the given symbol records (JSON text, comma separated) with a root position.
std::string libraryJson(const std::string& records, int rootPosition = 0) {
    // Version 1 and frameRate 24 are fixed; rootPosition is an index into the symbols array, not a
    // symbol id.
    return R"({"version":1,"frameRate":24,"root":)" + std::to_string(rootPosition) + R"(,"symbols":[)" + records + "]}";
}

class AnimLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override {
        try {
            // Runs any task still queued so that it cannot reach the next test.
            core::app::MainQueue::instance().drain();
        } catch (const core::Error&) {
            // A test that leaves a raising task behind has already checked it.
        }
        resetAll();
    }

    static void resetAll() {
        core::utils::Assets::_reset();
        view::utils::Assets::_reset();
        // Emptying the uuid registry keeps get from finding a library made by an earlier test.
        AnimLibrary::instances().clear();
    }

    // A library whose data text is a cached text asset, as a bundle leaves it.
    static AnimLibraryPtr libraryOf(const std::string& text, const std::string& uuid = "test-uuid") {
        auto library = AnimLibrary::create(DATA_ID, uuid);
        // Marking the data id as a TEXT asset with cached text makes load take the text from the
        // cache instead of a file.
        library->types[DATA_ID] = "TEXT";
        library->cachedText[DATA_ID] = text;
        return library;
    }

    // The library with its data parsed: the parse runs on the worker, and its symbols land when the
    // main queue is drained.
    static AnimLibraryPtr loaded(const std::string& text) {
        auto library = libraryOf(text);
        const LibraryFuture future = library->load();
        // A wait that fails or ends in an error is reported, but the library is still returned, so
        // the test's own checks show what went wrong.
        EXPECT_TRUE(waitFor(future));
        EXPECT_TRUE(future.isComplete()) << failureText(future);
        return library;
    }
};

TEST_F(AnimLibraryTest, RootIsThePositionInTheSymbolArrayNotAnId) {
    // Position 1 holds a sprite whose id is 2; position 2 holds the sprite with id 7.
    auto library = loaded(
        libraryJson(R"({"type":4,"id":1,"commands":[]},{"type":5,"id":2,"frames":[{}]},)" + std::string(SPRITE_7), 2));
    ASSERT_NE(library->root, nullptr);
    EXPECT_EQ(library->root->id, 7);
    // The 24 comes from libraryJson.
    EXPECT_DOUBLE_EQ(library->frameRate, 24);
}

TEST_F(AnimLibraryTest, RootPositionWithoutASpriteGivesNoRootClip) {
    // With two records, position 0 is a shape, 5 is past the end and -1 is before the start.
    const std::vector<std::pair<const char*, int>> cases = {{"a shape", 0}, {"past the end", 5}, {"negative", -1}};
    for (const auto& [name, position] : cases) {
        SCOPED_TRACE(name);
        auto library = loaded(libraryJson(R"({"type":4,"id":1,"commands":[]},)" + std::string(SPRITE_7), position));
        EXPECT_EQ(library->root, nullptr);
        // Once parsed, the root name "" is still reported as an existing movie clip, even though
        // no clip can be made for it.
        EXPECT_TRUE(library->exists("", "MOVIE_CLIP"));
        EXPECT_EQ(library->getMovieClip(""), nullptr);
    }
}

TEST_F(AnimLibraryTest, NullElementsAreSkippedAndOtherElementsReadAsBitmapRecords) {
    // A null counts as a position only; an element that is no record has no "type" and no "id".
    auto library = loaded(libraryJson(R"(null,7,"text",)" + std::string(SPRITE_7), 3));
    ASSERT_NE(library->root, nullptr);
    EXPECT_EQ(library->root->id, 7);
    ASSERT_EQ(library->symbols->size(), 2U);
    ASSERT_EQ(library->bitmapSymbols.size(), 2U);
    // The two non-records, 7 and "text", both become bitmap symbols of id 0, so the table holds
    // only ids 0 and 7; the later one, bitmapSymbols[1], took id 0.
    EXPECT_EQ(library->symbols->at(0), library->bitmapSymbols[1]);
    EXPECT_EQ(library->bitmapSymbols[0]->id, 0);
    EXPECT_EQ(library->bitmapSymbols[0]->path, std::nullopt);
}

TEST_F(AnimLibraryTest, RecordsAreDispatchedByTheirTypeConversion) {
    struct Case {
        const char* name;
        std::string record;
        std::function<bool(const anim::AnimSymbolPtr&)> madeRightKind;
    };
    // Turns a typed null pointer into a predicate for that symbol kind, so each case names its
    // kind as a type.
    auto is = [](auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return [](const anim::AnimSymbolPtr& symbol) { return std::dynamic_pointer_cast<Kind>(symbol) != nullptr; };
    };
    // A record without type reads as 0, the bitmap kind, matching the type 0 records in later
    // tests.
    const std::vector<Case> cases = {
        {"no type is a bitmap", R"({"id":3,"path":"a.png"})", is(static_cast<anim::AnimBitmapSymbol*>(nullptr))},
        {"type text \"5\" is a sprite", R"({"type":"5","id":3,"frames":[]})",
         is(static_cast<anim::AnimSpriteSymbol*>(nullptr))},
        {"type 5.9 truncates to a sprite", R"({"type":5.9,"id":3})", is(static_cast<anim::AnimSpriteSymbol*>(nullptr))},
        {"button", R"({"type":1,"id":3})", is(static_cast<anim::AnimButtonSymbol*>(nullptr))},
        {"dynamic text", R"({"type":2,"id":3})", is(static_cast<anim::AnimDynamicTextSymbol*>(nullptr))},
        {"font", R"({"type":3,"id":3})", is(static_cast<anim::AnimFontSymbol*>(nullptr))},
        {"shape", R"({"type":4,"id":3,"commands":[]})", is(static_cast<anim::AnimShapeSymbol*>(nullptr))},
        {"static text", R"({"type":6,"id":3})", is(static_cast<anim::AnimStaticTextSymbol*>(nullptr))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto library = loaded(libraryJson(test.record));
        // Every record uses id 3, so the table is checked at that id.
        ASSERT_EQ(library->symbols->count(3), 1U);
        EXPECT_TRUE(test.madeRightKind(library->symbols->at(3)));
    }
}

TEST_F(AnimLibraryTest, UnknownTypesMakeNoSymbolAndRegisterNothing) {
    // Types 9 and -1 match no kind: no symbol is made, and the class name Nine is not bound.
    auto library = loaded(libraryJson(R"({"type":9,"id":3,"className":"Nine"},{"type":-1,"id":4})"));
    EXPECT_TRUE(library->symbols->empty());
    // Only the root name "" is listed.
    EXPECT_EQ(library->list(std::nullopt), std::vector<std::string>{""});
    EXPECT_EQ(view::utils::Assets::getBinding("Nine"), nullptr);
}

TEST_F(AnimLibraryTest, ClassNamesAreReadForBitmapsButtonsAndSpritesOnly) {
    auto library = loaded(libraryJson(R"({"type":0,"id":1,"path":"p.png","className":"Pic"},)"
                                      R"({"type":1,"id":2,"className":"Btn"},)"
                                      R"({"type":2,"id":3,"className":"Field"},)"
                                      R"({"type":5,"id":4,"frames":[],"className":"Hero"})"));
    // Bitmap, button and sprite class names are listed with "" for the root; the dynamic text's
    // Field is not, since that kind keeps no class name.
    EXPECT_EQ(library->list("IMAGE"), (std::vector<std::string>{"", "Btn", "Hero", "Pic"}));
    EXPECT_EQ(library->symbols->at(2)->className, "Btn");
    EXPECT_EQ(library->symbols->at(3)->className, std::nullopt);
    // A bitmap's class name maps to its image path.
    EXPECT_EQ(library->bitmapClassNames.at("Pic"), "p.png");
    EXPECT_EQ(library->bitmapSymbols.size(), 1U);
}

TEST_F(AnimLibraryTest, LaterRecordsWinForTheSameIdAndClassName) {
    auto library = loaded(libraryJson(R"({"type":5,"id":3,"className":"Hero","frames":[{}]},)"
                                      R"({"type":1,"id":3,"className":"Hero"})"));
    // Both records share id 3 and class name Hero; the later button replaces the sprite, and the
    // name is listed once.
    ASSERT_EQ(library->symbols->size(), 1U);
    EXPECT_NE(std::dynamic_pointer_cast<anim::AnimButtonSymbol>(library->symbols->at(3)), nullptr);
    EXPECT_EQ(library->list(std::nullopt), (std::vector<std::string>{"", "Hero"}));
    // The class name now names a button: no clip for it.
    EXPECT_EQ(library->getMovieClip("Hero"), nullptr);
}

TEST_F(AnimLibraryTest, ButtonStatesBelongToTheButtonAlone) {
    auto library =
        loaded(libraryJson(R"({"type":1,"id":2,"className":"Btn","upState":{"type":5,"id":9,"frames":[]}})"));
    EXPECT_EQ(library->symbols->size(), 1U) << "the state sprite is not entered in the symbol table";
    const auto button = view::display::SimpleButton::create();
    // Binding by the button's class name gives an existing button its state clips.
    EXPECT_TRUE(library->bind("Btn", button));
    EXPECT_NE(std::dynamic_pointer_cast<view::display::MovieClip>(button->upState()), nullptr);
    EXPECT_EQ(library->getMovieClip("Btn"), nullptr);
}

TEST_F(AnimLibraryTest, MissingFrameRateIsZero) {
    // A document with no frameRate and no version still parses.
    auto library = loaded(R"({"root":0,"symbols":[]})");
    EXPECT_DOUBLE_EQ(library->frameRate, 0);
}

TEST_F(AnimLibraryTest, EveryRootRequestMakesANewClip) {
    auto library =
        loaded(libraryJson(std::string(SPRITE_7) + R"(,{"type":5,"id":8,"className":"Hero","frames":[{},{}]},)"
                                                   R"({"type":0,"id":9,"path":"p.png","className":"Pic"})"));
    // Each request builds a new clip from the root symbol.
    auto first = library->getMovieClip("");
    auto second = library->getMovieClip("");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    auto hero = library->getMovieClip("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->totalFrames(), 2);
    // A bitmap's class name gives no clip, and neither does an unknown name.
    EXPECT_EQ(library->getMovieClip("Pic"), nullptr);
    EXPECT_EQ(library->getMovieClip("Nobody"), nullptr);
}

TEST_F(AnimLibraryTest, BeforeTheParseTheBaseRulesAnswer) {
    // Before the parse, the answers come from the asset tables alone: img.png exists as an IMAGE,
    // while class names and the root do not.
    auto library = libraryOf(libraryJson(R"({"type":5,"id":1,"className":"Hero","frames":[{}]})"));
    library->types["img.png"] = "IMAGE";

    EXPECT_EQ(library->getMovieClip(""), nullptr);
    EXPECT_TRUE(library->list(std::nullopt).empty());
    EXPECT_FALSE(library->bind("Hero", nullptr));
    EXPECT_TRUE(library->exists("img.png", "IMAGE"));
    EXPECT_FALSE(library->exists("Hero", "IMAGE"));
    EXPECT_FALSE(library->exists("", "MOVIE_CLIP"));

    const LibraryFuture future = library->load();
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete());

    // After the parse the answers change. img.png, known only from types, no longer counts as an
    // IMAGE, while Hero with any kind and the root as MOVIE_CLIP now exist. "" with no kind does
    // not, and the data id still exists as TEXT.
    EXPECT_FALSE(library->exists("img.png", "IMAGE"));
    EXPECT_TRUE(library->exists("Hero", "IMAGE"));
    EXPECT_TRUE(library->exists("Hero", std::nullopt));
    EXPECT_TRUE(library->exists("", "MOVIE_CLIP"));
    EXPECT_FALSE(library->exists("", std::nullopt));
    EXPECT_TRUE(library->exists(DATA_ID, "TEXT"));
    EXPECT_FALSE(library->exists("Hero", "TEXT"));
}

// The data is parsed on the worker thread: while the worker is held, `load` returns at once and the
// main queue drains without the symbols; they land, and the load completes, only through the queue.
TEST_F(AnimLibraryTest, TheDataIsParsedOnTheWorkerAndTakenOverThroughTheMainQueue) {
    auto library = libraryOf(libraryJson(SPRITE_7));
    std::promise<void> release;
    // The held task blocks the Worker, so the parse cannot start until release is set.
    core::app::Worker::instance().run([held = release.get_future().share()] { held.wait(); });

    const LibraryFuture future = library->load();
    // Draining now runs none of the parse's work, because the worker has not produced it yet.
    core::app::MainQueue::instance().drain();
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(library->symbols.has_value());
    EXPECT_TRUE(library->preloading);

    release.set_value();
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << failureText(future);
    EXPECT_EQ(future.value(), library);
    EXPECT_EQ(library->symbols->count(7), 1U);
    EXPECT_FALSE(library->preloading);
    // The parse leaves the cached text as it was.
    EXPECT_EQ(library->cachedText.at(DATA_ID), libraryJson(SPRITE_7));
}

TEST_F(AnimLibraryTest, DataHeldAsABinaryAssetIsReadAsText) {
    auto library = AnimLibrary::create(DATA_ID, "binary");
    library->types[DATA_ID] = "BINARY";
    // The data is held as bytes of a BINARY asset, and load decodes it as text.
    library->cachedBytes[DATA_ID] = core::utils::Bytes::ofString(libraryJson(SPRITE_7));
    const LibraryFuture future = library->load();
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << failureText(future);
    EXPECT_NE(library->getMovieClip(""), nullptr);
    // Once loaded, the text is cached as well, and the data id is marked as preloaded.
    EXPECT_EQ(library->cachedText.at(DATA_ID), libraryJson(SPRITE_7));
    EXPECT_TRUE(library->preload.at(DATA_ID));
}

TEST_F(AnimLibraryTest, BindGivesAnInstanceTheSymbolsTimeline) {
    auto library = loaded(libraryJson(R"({"type":5,"id":1,"className":"Hero","frames":[{},{},{}]},)"
                                      R"({"type":1,"id":2,"className":"Btn"})"));
    auto clip = view::display::MovieClip::create();
    EXPECT_TRUE(library->bind("Hero", clip));
    EXPECT_EQ(clip->totalFrames(), 3);
    // A button class name binds even with a null object; an unknown name does not bind.
    EXPECT_TRUE(library->bind("Btn", nullptr));
    EXPECT_FALSE(library->bind("Nobody", clip));
}

TEST_F(AnimLibraryTest, ParseBindsClassNamesAndUnloadReleasesThem) {
    auto library = loaded(libraryJson(R"({"type":5,"id":1,"className":"Hero","frames":[{}]},)"
                                      R"({"type":0,"id":2,"path":"p.png","className":"Pic"},)"
                                      R"({"type":0,"id":3,"path":"q.png"})"));
    auto bitmap = view::display::BitmapData::create(1, 1);
    // q.png has no class name but is still a bitmap symbol's path, so unload releases it as well;
    // other.png belongs to no symbol and stays.
    view::utils::Assets::cache.setBitmapData("p.png", bitmap);
    view::utils::Assets::cache.setBitmapData("q.png", bitmap);
    view::utils::Assets::cache.setBitmapData("other.png", bitmap);
    EXPECT_EQ(view::utils::Assets::getBinding("Hero"), library);
    EXPECT_EQ(view::utils::Assets::getBinding("Pic"), library);
    EXPECT_EQ(AnimLibrary::get("test-uuid"), library);

    library->unload();
    EXPECT_EQ(view::utils::Assets::getBinding("Hero"), nullptr);
    EXPECT_EQ(view::utils::Assets::getBinding("Pic"), nullptr);
    EXPECT_FALSE(view::utils::Assets::cache.hasBitmapData("p.png"));
    EXPECT_FALSE(view::utils::Assets::cache.hasBitmapData("q.png"));
    EXPECT_TRUE(view::utils::Assets::cache.hasBitmapData("other.png"));
    EXPECT_EQ(AnimLibrary::get("test-uuid"), nullptr);
    // The symbols stay.
    EXPECT_NE(library->getMovieClip("Hero"), nullptr);

    // A second unload unbinds no name that a later library took over, but the entry under its
    // uuid goes, whichever library it names by now.
    auto later = loaded(libraryJson(R"({"type":5,"id":1,"className":"Hero","frames":[{}]})"));
    // The later library, loaded under the same uuid, took over both the registry entry and the
    // Hero binding.
    EXPECT_EQ(AnimLibrary::get("test-uuid"), later);
    library->unload();
    EXPECT_EQ(view::utils::Assets::getBinding("Hero"), later);
    EXPECT_EQ(AnimLibrary::get("test-uuid"), nullptr);
}

TEST_F(AnimLibraryTest, UnloadBeforeTheParseOnlyLeavesInstances) {
    auto library = AnimLibrary::create(DATA_ID, "early");
    // Unload before any parse is allowed and can be repeated; it only removes the uuid entry.
    library->unload();
    library->unload();
    EXPECT_EQ(AnimLibrary::get("early"), nullptr);
}

TEST_F(AnimLibraryTest, InstancesHoldWeakReferencesByUuid) {
    auto first = AnimLibrary::create(DATA_ID, "shared");
    EXPECT_EQ(AnimLibrary::get("shared"), first);
    // A second library with the same uuid replaces the first in the registry.
    auto second = AnimLibrary::create("other.json", "shared");
    EXPECT_EQ(AnimLibrary::get("shared"), second);

    std::weak_ptr<AnimLibrary> watched = second;
    second.reset();
    // The registry does not keep a library alive: once the last shared pointer goes, get returns
    // null.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(AnimLibrary::get("shared"), nullptr);
    EXPECT_EQ(AnimLibrary::get("never"), nullptr);
}

TEST_F(AnimLibraryTest, ConstructedByNameWithTheManifestArguments) {
    anim::registerAnimLibraryClasses();
    // Registering a second time is harmless.
    anim::registerAnimLibraryClasses();
    const core::ClassRegistry& registry = core::ClassRegistry::instance();

    auto full = std::dynamic_pointer_cast<AnimLibrary>(
        registry.createInstance("anim.AnimLibrary", {core::Value("lib.json"), core::Value("u-1")}));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->id, "lib.json");
    EXPECT_EQ(full->uuid, "u-1");
    EXPECT_EQ(full->instanceID, "u-1");
    EXPECT_EQ(AnimLibrary::get("u-1"), full);

    auto idOnly = std::dynamic_pointer_cast<AnimLibrary>(registry.createInstance("anim.AnimLibrary", {core::Value(5)}));
    ASSERT_NE(idOnly, nullptr);
    // A numeric id becomes its text, and with no uuid the instanceID falls back to the id.
    EXPECT_EQ(idOnly->id, "5");
    EXPECT_EQ(idOnly->uuid, std::nullopt);
    EXPECT_EQ(idOnly->instanceID, "5");

    auto none = std::dynamic_pointer_cast<AnimLibrary>(registry.createInstance("anim.AnimLibrary", {}));
    ASSERT_NE(none, nullptr);
    // With no arguments there is no data id and the root path is empty.
    EXPECT_EQ(none->id, std::nullopt);
    EXPECT_EQ(none->rootPath, "");
}

TEST_F(AnimLibraryTest, BundlesLoadThroughTheStaticLoaders) {
    anim::registerAnimLibraryClasses();
    test_support::BundleBuilder bundle;
    // A bundle holding only the library data text.
    bundle.libraryDataText(libraryJson(SPRITE_7));

    const LibraryFuture fromBytes = AnimLibrary::loadFromBytes(bundle.toBytes());
    ASSERT_TRUE(waitFor(fromBytes));
    auto library = std::dynamic_pointer_cast<AnimLibrary>(fromBytes.value());
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->getMovieClip(""), nullptr);

    test_support::TemporaryDirectory folder;
    bundle.writeTo(folder.file("anim.zip"));
    const LibraryFuture fromFile = AnimLibrary::loadFromFile(folder.file("anim.zip"));
    ASSERT_TRUE(waitFor(fromFile));
    ASSERT_TRUE(fromFile.isComplete()) << failureText(fromFile);
    EXPECT_NE(std::dynamic_pointer_cast<AnimLibrary>(fromFile.value()), nullptr);

    // A bundle with a plain manifest holds no animation library data, so it fails with the same
    // message as a null bundle.
    test_support::BundleBuilder plain;
    plain.manifestText(R"({"name":"plain","assets":[],"version":3})");
    const LibraryFuture notAnimation = AnimLibrary::loadFromBytes(plain.toBytes());
    EXPECT_EQ(failureText(notAnimation), "Bundle is not an AnimLibrary");
    EXPECT_EQ(failureText(AnimLibrary::loadFromBundle(nullptr)), "Bundle is not an AnimLibrary");
}

TEST_F(AnimLibraryTest, UnusableLibraryDataFailsTheLoad) {
    const std::string noSymbols = "Library data \"data.json\" has no \"symbols\" array";
    // The symbols member missing, an object, a string, an array at the top level or a null
    // document: all fail with this one message, and no table is set.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"frameRate":24,"root":0})", noSymbols},
        {R"({"symbols":{"0":{"type":5}}})", noSymbols},
        {R"({"symbols":"[]"})", noSymbols},
        {R"([{"type":5}])", noSymbols},
        {"null", noSymbols},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto library = libraryOf(text);
        const LibraryFuture future = library->load();
        ASSERT_TRUE(waitFor(future));
        EXPECT_EQ(failureText(future), expected);
        EXPECT_FALSE(library->symbols.has_value());
    }
}

TEST_F(AnimLibraryTest, ALibraryWithoutDataFailsTheLoad) {
    auto withoutId = AnimLibrary::create(std::nullopt, "no-id");
    // With no data id there is nothing to read.
    EXPECT_EQ(failureText(withoutId->load()), "AnimLibrary has no library data id to load");

    // A bundle whose manifest lists the data but does not hold it.
    auto missingText = AnimLibrary::create(DATA_ID, "no-text");
    missingText->types[DATA_ID] = "TEXT";
    // The data is listed as a TEXT asset, but the cache holds no value for it.
    missingText->cachedText[DATA_ID] = std::nullopt;
    EXPECT_EQ(failureText(missingText->load()), "Library data \"data.json\" is missing");
}

TEST_F(AnimLibraryTest, AFailedReloadKeepsTheSymbols) {
    auto library = loaded(libraryJson(SPRITE_7));
    // symbols is no array, so the reload fails, and the failed parse leaves the existing tables
    // untouched.
    library->cachedText[DATA_ID] = R"({"symbols":5})";
    const LibraryFuture reload = library->load();
    ASSERT_TRUE(waitFor(reload));
    EXPECT_TRUE(reload.isError());
    EXPECT_EQ(library->symbols->count(7), 1U);
    EXPECT_NE(library->getMovieClip(""), nullptr);
}

TEST_F(AnimLibraryTest, TextThatIsNotJsonRaisesOnTheMainLoopAndLeavesTheLoadPending) {
    auto library = libraryOf("{ not json");
    const LibraryFuture future = library->load();
    std::string raised;
    try {
        waitFor(future);
    } catch (const core::Error& error) {
        raised = error.text();
    }
    // rfind at position 0 checks that the message begins with Invalid JSON.
    EXPECT_EQ(raised.rfind("Invalid JSON", 0), 0U) << raised;
    // The raise leaves the future unfinished and no symbol table set.
    EXPECT_FALSE(future.isFinished());
    EXPECT_FALSE(library->symbols.has_value());
}

// A load asked for while the worker reads the data waits for that parse, so the cached text is never
// changed under the worker; then it parses the text the cache holds by then.
TEST_F(AnimLibraryTest, ALoadAskedForDuringAParseStartsAfterIt) {
    auto library = libraryOf(libraryJson(SPRITE_7));
    std::promise<void> release;
    // Holding the worker ensures the second load is requested before the first has parsed.
    core::app::Worker::instance().run([held = release.get_future().share()] { held.wait(); });
    const LibraryFuture first = library->load();
    const LibraryFuture second = library->load();
    release.set_value();
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_TRUE(first.isComplete()) << failureText(first);
    EXPECT_TRUE(second.isComplete()) << failureText(second);
    EXPECT_EQ(library->symbols->count(7), 1U);
}

TEST_F(AnimLibraryTest, ReloadingReplacesTheTablesAndKeepsTheRest) {
    auto library = loaded(libraryJson(R"({"type":5,"id":1,"frames":[{}]},)"
                                      R"({"type":0,"id":2,"path":"a.png","className":"Pic"})"));
    // The reload's root position 0 holds a shape, so no new root is made and the old root stays.
    const auto firstRoot = library->root;
    ASSERT_NE(firstRoot, nullptr);

    library->cachedText[DATA_ID] = R"({"frameRate":12,"root":0,"symbols":[{"type":4,"id":5,"commands":[]}]})";
    const LibraryFuture reload = library->load();
    ASSERT_TRUE(waitFor(reload));
    ASSERT_TRUE(reload.isComplete());
    EXPECT_DOUBLE_EQ(library->frameRate, 12);
    EXPECT_EQ(library->root, firstRoot);
    // The symbol and bitmap tables are replaced and frameRate follows the new data, while the
    // bitmap class names from the first load stay.
    EXPECT_EQ(library->symbols->count(1), 0U);
    EXPECT_EQ(library->symbols->count(5), 1U);
    EXPECT_TRUE(library->bitmapSymbols.empty());
    EXPECT_EQ(library->bitmapClassNames.at("Pic"), "a.png");
}

// --- the data read from its file, inside the showing's folder (the working directory) ---

TEST_F(AnimLibraryTest, DataThatIsNoAssetIsReadFromItsFile) {
    test_support::TemporaryDirectory folder;
    folder.write("anim/data.json", libraryJson(SPRITE_7));
    folder.write("elsewhere.json", R"({"frameRate":6,"root":0,"symbols":[]})");
    // Relative paths resolve against the working directory, which is the folder for this scope.
    const test_support::ScopedWorkingDirectory showing(folder.path());

    // With no asset entry and no path of its own, the data is read from the root path joined with
    // the data id, here anim/data.json.
    auto underRoot = AnimLibrary::create(DATA_ID, "by-root");
    underRoot->rootPath = "anim";
    const LibraryFuture first = underRoot->load();
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(first.isComplete()) << failureText(first);
    EXPECT_DOUBLE_EQ(underRoot->frameRate, 24);
    EXPECT_NE(underRoot->getMovieClip(""), nullptr);

    // A path that steps out of a folder and back stays inside.
    for (const std::string path : {"elsewhere.json", "./anim/../elsewhere.json", "anim/x/../../elsewhere.json"}) {
        SCOPED_TRACE(path);
        auto byPath = AnimLibrary::create(DATA_ID, "by-path");
        byPath->rootPath = "anim";
        // A path given in paths is taken from the working directory, not from rootPath:
        // elsewhere.json at the folder's top is read although rootPath is anim.
        byPath->paths[DATA_ID] = path;
        const LibraryFuture second = byPath->load();
        ASSERT_TRUE(waitFor(second));
        ASSERT_TRUE(second.isComplete()) << failureText(second);
        EXPECT_DOUBLE_EQ(byPath->frameRate, 6);
    }
}

TEST_F(AnimLibraryTest, DataOutsideTheShowingsFolderIsRefusedUnread) {
    test_support::TemporaryDirectory folder;
    folder.write("showing/inside.json", libraryJson(SPRITE_7));
    folder.write("outside.json", libraryJson(SPRITE_7));
    const test_support::ScopedWorkingDirectory showing(folder.path() / "showing");

    struct Case {
        std::string rootPath;
        std::string path;
        std::string refused;
    };
    const std::vector<Case> cases{
        {"", folder.file("outside.json"), folder.file("outside.json")},
        {"", "../outside.json", "../outside.json"},
        {"", "a/../../outside.json", "a/../../outside.json"},
        {"", "./../showing/inside.json", "./../showing/inside.json"},
        // With no path of its own the data is looked for under the root path.
        {"..", "", "../data.json"},
        {folder.path().string(), "", folder.file("data.json")},
    };
    // The check goes by the path's text, not by the file it reaches: ./../showing/inside.json
    // names a file inside the folder but climbs above it first, so it is refused, while
    // anim/x/../../elsewhere.json in the previous test never climbs above and is read.
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.refused);
        auto library = AnimLibrary::create(DATA_ID, "outside");
        library->rootPath = refusal.rootPath;
        if (!refusal.path.empty()) library->paths[DATA_ID] = refusal.path;
        const LibraryFuture future = library->load();
        ASSERT_TRUE(waitFor(future));
        EXPECT_EQ(failureText(future),
                  "Library data path \"" + refusal.refused + "\" leaves the showing's folder; it is not read");
        // A refused path is not read, and no table is set.
        EXPECT_FALSE(library->symbols.has_value());
    }
}

TEST_F(AnimLibraryTest, AnUnreadableDataFileFailsTheLoad) {
    test_support::TemporaryDirectory folder;
    const test_support::ScopedWorkingDirectory showing(folder.path());
    auto library = AnimLibrary::create(DATA_ID, "unreadable");
    library->rootPath = "missing";
    const LibraryFuture future = library->load();
    ASSERT_TRUE(waitFor(future));
    // The message names the path built from the root path and the data id.
    EXPECT_EQ(failureText(future), "Cannot open file missing/data.json");
    EXPECT_FALSE(library->symbols.has_value());
}

TEST_F(AnimLibraryTest, ADataFileThatIsNotJsonRaisesOnTheMainLoopAndLeavesTheLoadPending) {
    test_support::TemporaryDirectory folder;
    folder.write("data.json", "not json at all");
    const test_support::ScopedWorkingDirectory showing(folder.path());
    auto library = AnimLibrary::create(DATA_ID, "bad-file");
    const LibraryFuture future = library->load();

    std::string raised;
    try {
        waitFor(future);
    } catch (const core::Error& error) {
        raised = error.text();
    }
    EXPECT_EQ(raised.rfind("Invalid JSON", 0), 0U) << raised;
    // The text comes from the file this time, with the same pending outcome as the cached-text
    // case.
    EXPECT_FALSE(future.isFinished());
}

TEST_F(AnimLibraryTest, AFailedBaseLoadFailsTheFutureButKeepsTheSymbols) {
    test_support::TemporaryDirectory folder;
    auto library = libraryOf(libraryJson(SPRITE_7));
    library->types["img.png"] = "IMAGE";
    // img.png is to be preloaded from a file that does not exist in the empty folder.
    library->paths["img.png"] = folder.file("img.png");
    library->preload["img.png"] = true;

    const LibraryFuture future = library->load();
    ASSERT_TRUE(waitFor(future));
    // The base load fails the future only after the data has been parsed, so the symbols and the
    // root clip are usable, while preloading stays set.
    EXPECT_TRUE(future.isError());
    EXPECT_TRUE(library->preloading);
    EXPECT_NE(library->getMovieClip(""), nullptr);
}

TEST_F(AnimLibraryTest, TheBaseLoadsProgressReachesTheLoadsFuture) {
    auto library = libraryOf(libraryJson(SPRITE_7));
    library->types["img.png"] = "IMAGE";
    library->paths["img.png"] = std::string(MERROWIN_TEST_DATA) + "/quadrants.png";
    // With a size, the preload reports a byte total, and the total reaches the load's future
    // through onProgress.
    library->sizes["img.png"] = 1000;
    library->preload["img.png"] = true;

    std::vector<std::int64_t> totals;
    const LibraryFuture future = library->load();
    future.onProgress([&totals](std::int64_t, std::int64_t total) { totals.push_back(total); });
    ASSERT_TRUE(waitFor(future));
    ASSERT_TRUE(future.isComplete()) << failureText(future);
    EXPECT_FALSE(totals.empty());
    EXPECT_FALSE(library->preloading);
}

TEST_F(AnimLibraryTest, ManifestRootPathAndTotalOfEveryAssetWithAPath) {
    auto manifest = core::utils::AssetManifest::create();
    manifest->version = 3;
    manifest->rootPath = "lib";
    manifest->assets = core::makeArray();
    // Each entry is an IMAGE record; path is left out when null.
    auto entry = [](const char* id, const char* path, int size, bool preload) {
        auto record = core::Record::create();
        record->set("id", id);
        if (path) record->set("path", path);
        record->set("size", size);
        record->set("type", "IMAGE");
        record->set("preload", preload);
        return core::Value(record);
    };
    manifest->assets->push_back(entry("a", "a.png", 10, false));
    manifest->assets->push_back(entry("b", "b.png", 5, true));
    manifest->assets->push_back(entry("c", nullptr, 7, true));

    auto library = AnimLibrary::create(DATA_ID, "manifest");
    // bytesTotal counts every asset that has a path, preloaded or not: a (10) + b (5) = 15; c has
    // no path, so its 7 is left out.
    library->_fromManifest(manifest);
    EXPECT_EQ(library->rootPath, "lib");
    EXPECT_EQ(library->bytesTotal, 15);
}

TEST(AnimLibraryPixel, TwentiethsOfAPixelTruncatedFirst) {
    // _pixel truncates toward zero before dividing by 20: 31.9 becomes 31, so 1.55, and -31.9
    // becomes -1.55. The text 40 reads as 40, null as 0 and true as 1, giving 0.05.
    const std::vector<std::pair<core::Value, double>> cases = {
        {core::Value(30), 1.5}, {core::Value(31.9), 1.55}, {core::Value(-31.9), -1.55},
        {core::Value("40"), 2}, {core::Value(), 0},        {core::Value(true), 0.05},
    };
    for (const auto& [value, pixels] : cases) {
        SCOPED_TRACE(core::toText(value));
        EXPECT_DOUBLE_EQ(AnimLibrary::_pixel(value), pixels);
    }
}

}  // namespace

/*
 * Tests the static Assets facade over libraries registered by name. An identifier with a "name:"
 * prefix picks that library, a plain one uses "default", and getters consult Assets::cache before
 * the library when caching is on. SpyLibrary counts getAsset and loadAsset calls and records the
 * types passed to exists, so each test can tell whether the cache or the library answered. Getter
 * failures are checked as raised text, mostly carrying the Assets log tag, and loader failures as
 * futures already failed when returned.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assetlib/Assets.h"
#include "kit/core/ClassRegistry.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/text/Font.h"
#include "tests/assetlib/AssetsTestSupport.h"

namespace {

using assets_test::DATA;
using assets_test::expectRaised;
using assets_test::waitFor;
using core::OptionalString;
using core::Value;
using core::graphics::Image;
using core::graphics::ImagePtr;
using core::utils::AssetLibrary;
using core::utils::Assets;

using AssetsAccess = assets_test::RegistryTest;

// A plain library that records what it is asked and may answer getAsset with a fixed value.
class SpyLibrary : public AssetLibrary {
public:
    // Number of getAsset calls that reached this library.
    int gets = 0;
    // Number of loadAsset calls that reached this library.
    int loads = 0;
    // Type argument of each exists call, in order.
    std::vector<OptionalString> typesAsked;
    // Returned by isLocal for every id.
    bool local = true;
    // When set, getAsset returns this value instead of the base result.
    std::optional<Value> answer;

    bool exists(const std::string& id, const OptionalString& type) override {
        typesAsked.push_back(type);
        return AssetLibrary::exists(id, type);
    }
    Value getAsset(const std::string& id, const OptionalString& type) override {
        ++gets;
        return answer ? *answer : AssetLibrary::getAsset(id, type);
    }
    bool isLocal(const std::string&, const OptionalString&) override { return local; }
    core::app::Future<Value> loadAsset(const std::string& id, const OptionalString& type) override {
        ++loads;
        return AssetLibrary::loadAsset(id, type);
    }
};

// Returns the library so a test can fill its maps after registering it.
std::shared_ptr<SpyLibrary> registerSpy(const std::string& name) {
    auto library = std::make_shared<SpyLibrary>();
    Assets::registerLibrary(name, library);
    return library;
}

ImagePtr sampleImage() {
    return Image::fromFile(DATA + "opaque.png");
}

TEST_F(AssetsAccess, TextOfAPlainIdentifierComesFromDefaultWithoutTheCache) {
    auto library = registerSpy("default");
    library->types["data/clip.dat"] = "TEXT";
    library->cachedText["data/clip.dat"] = "640,480";
    EXPECT_EQ(Assets::getText("data/clip.dat"), OptionalString("640,480"));
    // getText asks exists with TEXT exactly once, and the text is not put in Assets::cache.
    EXPECT_EQ(library->typesAsked, std::vector<OptionalString>{"TEXT"});
    EXPECT_FALSE(Assets::cache.exists("data/clip.dat"));
}

TEST_F(AssetsAccess, CachedImageIsGivenWithoutAskingTheLibrary) {
    auto library = registerSpy("default");
    const ImagePtr image = sampleImage();
    library->types["a.png"] = "IMAGE";
    library->cachedImages["a.png"] = image;

    // The first call asks the library and stores the image. The next is served from the cache, so
    // gets stays 1.
    EXPECT_EQ(Assets::getImage("a.png"), image);
    EXPECT_EQ(Assets::cache.getImage("a.png"), image);
    EXPECT_EQ(Assets::getImage("a.png"), image);
    EXPECT_EQ(library->gets, 1);

    // A cached image with no pixels is treated as absent, so the library is asked again and gets
    // becomes 2.
    Assets::cache.image["a.png"] = Image::create(nullptr);
    EXPECT_EQ(Assets::getImage("a.png"), image) << "an image without pixels is not taken from the cache";
    EXPECT_EQ(library->gets, 2);

    Assets::cache.clear();
    // false skips the cache both ways: the library answers, and nothing is stored.
    EXPECT_EQ(Assets::getImage("a.png", false), image);
    EXPECT_FALSE(Assets::cache.exists("a.png"));
}

TEST_F(AssetsAccess, TypesTheCacheCannotHoldGiveNullWhenCaching) {
    auto library = registerSpy("default");
    library->types["clip"] = "MOVIE_CLIP";
    library->answer = Value("a clip");
    // With caching on, a type the cache cannot hold, or no type, gives null before getAsset is
    // reached. Only with caching off does the library answer.
    EXPECT_TRUE(Assets::getAsset("clip", "MOVIE_CLIP", true).isNull());
    EXPECT_TRUE(Assets::getAsset("clip", std::nullopt, true).isNull());
    EXPECT_EQ(library->gets, 0);
    EXPECT_EQ(Assets::getAsset("clip", "MOVIE_CLIP", false), Value("a clip"));
    EXPECT_EQ(library->gets, 1);
}

TEST_F(AssetsAccess, ValueOfAnotherClassGivesNullFromTypedGetters) {
    auto library = registerSpy("default");
    library->types["x"] = "BINARY";
    library->answer = Value("text, not bytes");
    // getBytes returns null when the library answers with a value that is not Bytes, while getText
    // accepts the string.
    EXPECT_EQ(Assets::getBytes("x"), nullptr);
    EXPECT_EQ(Assets::getText("x"), OptionalString("text, not bytes"));
}

TEST_F(AssetsAccess, ExistsAsksForBinaryWithoutAType) {
    auto library = registerSpy("default");
    library->types["x"] = "TEXT";
    EXPECT_TRUE(Assets::exists("x"));
    EXPECT_TRUE(Assets::exists("x", std::nullopt));
    EXPECT_FALSE(Assets::exists("x", "IMAGE"));
    // Without a type, and with nullopt, exists asks the library for BINARY.
    EXPECT_EQ(library->typesAsked, (std::vector<OptionalString>{"BINARY", "BINARY", "IMAGE"}));
    // An unknown library prefix gives false here, whereas the getters raise.
    EXPECT_FALSE(Assets::exists("missing:x"));
}

TEST_F(AssetsAccess, IsLocalTrustsTheCacheEvenWithoutTheLibrary) {
    Assets::cache.image["gone:pic"] = sampleImage();
    // A cached image counts as local even though no library named "gone" is registered.
    EXPECT_TRUE(Assets::isLocal("gone:pic", "IMAGE"));
    EXPECT_TRUE(Assets::isLocal("gone:pic", std::nullopt));
    // false stops the cache from counting, and a FONT question does not match a cached image.
    EXPECT_FALSE(Assets::isLocal("gone:pic", "IMAGE", false));
    EXPECT_FALSE(Assets::isLocal("gone:pic", "FONT"));

    auto library = registerSpy("remote");
    library->local = false;
    EXPECT_FALSE(Assets::isLocal("remote:pic", "IMAGE"));
}

TEST_F(AssetsAccess, CachedFontLoadsAsACompletedFuture) {
    const auto font = core::text::Font::fromFile(DATA + "DejaVuSansMono.ttf");
    ASSERT_NE(font, nullptr);
    Assets::cache.font["lib:font"] = font;
    const auto future = Assets::loadFont("lib:font");
    // A cached font is handed back in a future that is already complete.
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value(), font);
}

TEST_F(AssetsAccess, ListJoinsTheLibrariesAndSkipsNullOnes) {
    auto first = registerSpy("a");
    auto second = registerSpy("b");
    Assets::registerLibrary("c", nullptr);
    first->types["same"] = "TEXT";
    first->types["pic"] = "IMAGE";
    second->types["same"] = "TEXT";
    // Ids from every library are joined without removing duplicates, and the null library is
    // skipped.
    EXPECT_EQ(Assets::list("TEXT"), (std::vector<std::string>{"same", "same"}));
    EXPECT_EQ(Assets::list(std::nullopt), (std::vector<std::string>{"pic", "same", "same"}));
}

TEST_F(AssetsAccess, GettersRaiseTheirFailuresThroughTheLog) {
    registerSpy("default")->types["pic"] = "IMAGE";
    auto remote = registerSpy("remote");
    remote->types["pic"] = "IMAGE";
    remote->local = false;
    // Prefix every getter failure carries except the template errors, which come straight from
    // AssetLibrary.
    const std::string tag = "[core.utils.Assets] ERROR: ";
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { Assets::getAsset("missing:x", "TEXT"); }, tag + "There is no asset library named \"missing\""},
        {[] { Assets::getImage("missing:x"); }, tag + "There is no asset library named \"missing\""},
        {[] { Assets::getText("absent"); }, tag + "There is no TEXT asset with an ID of \"absent\""},
        {[] { Assets::getText("pic"); }, tag + "There is no TEXT asset with an ID of \"pic\""},
        {[] { Assets::getImage("remote:pic"); }, tag + "IMAGE asset \"remote:pic\" exists, but only asynchronously"},
        {[] { Assets::getPath("missing:x"); }, tag + "There is no asset library named \"missing\""},
        {[] { Assets::getPath("absent"); }, tag + "There is no asset with an ID of \"absent\""},
        {[] { Assets::getAsset("x", "TEMPLATE", true); }, "Not sure how to get template: x"},
        {[] { Assets::loadAsset("x", "TEMPLATE", true); }, "Not sure how to get template: x"},
    };
    // Each action must raise exactly its message, checked through the shared support helper.
    for (const auto& [action, message] : cases) expectRaised(action, message);
}

TEST_F(AssetsAccess, LoadersFailTheirFutures) {
    registerSpy("default")->types["pic"] = "IMAGE";
    // Each future has already failed when returned, and the messages carry no log tag.
    const std::vector<std::pair<core::app::Future<Value>, std::string>> cases = {
        {Assets::loadAsset("missing:x", "TEXT"), "There is no asset library named \"missing\""},
        {Assets::loadAsset("absent", "IMAGE"), "There is no IMAGE asset with an ID of \"absent\""},
        {Assets::loadAsset("pic", "TEXT"), "There is no TEXT asset with an ID of \"pic\""},
        {Assets::loadAsset("pic", "MOVIE_CLIP", true), "Unknown asset type: MOVIE_CLIP"},
        {Assets::loadAsset("pic", std::nullopt, true), "Unknown asset type: null"},
    };
    for (const auto& [future, message] : cases) {
        ASSERT_TRUE(future.isError()) << message;
        EXPECT_EQ(future.error(), Value(message));
    }
    // A typed loader passes the failure of the underlying load through unchanged.
    const auto typed = Assets::loadImage("missing:x");
    ASSERT_TRUE(typed.isError());
    EXPECT_EQ(typed.error(), Value("There is no asset library named \"missing\""));
}

TEST_F(AssetsAccess, LoadingDoesNotAskWhetherTheAssetIsLocal) {
    auto remote = registerSpy("remote");
    remote->local = false;
    remote->types["note"] = "TEXT";
    remote->cachedText["note"] = "far away";
    const auto future = Assets::loadText("remote:note");
    // Loading skips the local check, so a non-local library's cached text arrives in an already
    // completed future.
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value(), OptionalString("far away"));
}

TEST_F(AssetsAccess, LoadedImageIsCachedUnderTheIdentifier) {
    auto library = registerSpy("lib");
    library->types["pic"] = "IMAGE";
    library->paths["pic"] = DATA + "opaque.png";
    library->types["gone"] = "IMAGE";
    library->paths["gone"] = DATA + "no-such-file.png";

    const auto loaded = Assets::loadImage("lib:pic");
    const auto failed = Assets::loadImage("lib:gone");
    ASSERT_TRUE(waitFor(loaded));
    ASSERT_TRUE(waitFor(failed));
    ASSERT_TRUE(loaded.isComplete());
    EXPECT_TRUE(Assets::isValidImage(loaded.value()));
    // A successful load is cached under the full "lib:pic" identifier; a failed one leaves nothing
    // behind.
    EXPECT_EQ(Assets::cache.getImage("lib:pic"), loaded.value());
    EXPECT_TRUE(failed.isError());
    EXPECT_FALSE(Assets::cache.exists("lib:gone"));

    const auto again = Assets::loadImage("lib:pic");
    ASSERT_TRUE(again.isComplete());
    EXPECT_EQ(again.value(), loaded.value());
    // The count of 2 is the first "pic" load and the "gone" load; the repeated request came from
    // the cache.
    EXPECT_EQ(library->loads, 2);
}

TEST_F(AssetsAccess, LoadedNullIsNotOfferedToTheCache) {
    core::ClassRegistry::instance().registerClass(core::ClassInfo{"test.assets.MadeNothing",
                                                                  [](const core::Array&) { return core::ObjectPtr(); },
                                                                  [] { return core::ObjectPtr(); }});
    auto library = registerSpy("lib");
    library->types["nothing"] = "IMAGE";
    // The class step makes null, so the load completes with a null image.
    library->classTypes["nothing"] = core::ClassRegistry::instance().findClass("test.assets.MadeNothing");
    bool heard = false;
    // The callback has already run by the next line, so the future was complete when returned.
    Assets::loadImage("lib:nothing").onComplete([&](const ImagePtr& image) { heard = image == nullptr; });
    EXPECT_TRUE(heard);
    EXPECT_FALSE(Assets::cache.exists("lib:nothing"));
}

TEST_F(AssetsAccess, GettingNullWithCachingIsRefusedByTheCache) {
    auto library = registerSpy("lib");
    library->types["blank"] = "IMAGE";
    library->paths["blank"] = DATA + "no-such-file.png";
    EXPECT_EQ(Assets::getImage("lib:blank", false), nullptr);
    // The getter gives null for the missing file with caching off. With caching on, the cache
    // refuses null and raises.
    expectRaised([] { Assets::getImage("lib:blank"); }, "Cannot cache non-Image asset: null as Image");
}

}  // namespace

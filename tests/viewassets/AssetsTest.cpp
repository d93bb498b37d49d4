/*
 * Tests the display-side Assets facade over the core asset layer, core::utils::Assets. Libraries
 * are registered in the core layer, and the facade turns their images and audio into BitmapData
 * and Sound objects. It keeps those in its own cache, Assets::cache, and asks libraries for movie
 * clips. Both layers keep static registries and caches, so the fixture resets both before and
 * after every test. Ids take the form "library:symbol", and a bare id means the library "default".
 * Errors arrive as core::Error with a tag naming the layer that raised them.
 */
#include "viewassets/Assets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "assetlib/Assets.h"
#include "kit/core/Error.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/graphics/Image.h"
#include "kit/core/graphics/ImageBuffer.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/media/Sound.h"

namespace {

using view::utils::Assets;

// A display-side library whose answers a test sets, recording the calls it gets.
class FakeClipLibrary : public view::utils::AssetLibrary {
public:
    // Set by a test to choose the answers of exists and isLocal.
    bool hasClip = true;
    bool local = true;
    // Each call recorded as one string; an empty id or type shows as an empty field.
    std::vector<std::string> calls;

    bool exists(const std::string& id, const core::OptionalString& type) override {
        calls.push_back("exists " + id + " " + core::toText(type));
        return hasClip;
    }
    bool isLocal(const std::string& id, const core::OptionalString& type) override {
        calls.push_back("isLocal " + id + " " + core::toText(type));
        return local;
    }
    std::shared_ptr<view::display::MovieClip> getMovieClip(const std::string& id) override {
        calls.push_back("getMovieClip " + id);
        // A new clip on every call, so any sameness between results would come from caching above
        // this library.
        return view::display::MovieClip::create();
    }
};

// Catches only core::Error. Any other exception escapes and fails the test.
std::string raisedText(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::Error& error) {
        return error.text();
    }
    return "(nothing raised)";
}

class ViewAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::utils::Assets::_reset();
        Assets::_reset();
    }
    void TearDown() override {
        core::utils::Assets::_reset();
        Assets::_reset();
    }

    // The library "default" with one 3x2 image "pic.png", one sound "song.ogg" and one text "info.txt".
    core::utils::AssetLibraryPtr registerDefault() {
        auto library = core::utils::AssetLibrary::create();
        library->types["pic.png"] = "IMAGE";
        library->cachedImages["pic.png"] = core::graphics::Image::create(core::graphics::ImageBuffer::create(3, 2));
        library->types["song.ogg"] = "SOUND";
        auto buffer = std::make_shared<core::media::AudioBuffer>();
        buffer->channels = 2;
        buffer->samples = {1, 2, 3, 4};
        library->cachedAudioBuffers["song.ogg"] = buffer;
        library->types["info.txt"] = "TEXT";
        library->cachedText["info.txt"] = "hello";
        core::utils::Assets::registerLibrary("default", library);
        return library;
    }
};

TEST_F(ViewAssetsTest, GetMovieClipAsksTheLibraryInOrderWithTheSymbolName) {
    auto library = std::make_shared<FakeClipLibrary>();
    core::utils::Assets::registerLibrary("loading", library);

    // "loading:" has an empty symbol name, and the calls show that empty id passed on with the
    // type MOVIE_CLIP.
    auto first = Assets::getMovieClip("loading:");
    auto second = Assets::getMovieClip("loading:");

    ASSERT_NE(first, nullptr);
    // Clips are not cached: each request asks the library again and gets a new object.
    EXPECT_NE(first, second);
    const std::vector<std::string> expected = {"exists  MOVIE_CLIP", "isLocal  MOVIE_CLIP", "getMovieClip "};
    // Only the first request's three calls are compared, because the second request adds more
    // calls.
    EXPECT_EQ(std::vector<std::string>(library->calls.begin(), library->calls.begin() + 3), expected);
}

TEST_F(ViewAssetsTest, GetMovieClipRaisesForEachMissingPiece) {
    auto library = std::make_shared<FakeClipLibrary>();
    core::utils::Assets::registerLibrary("anim", library);
    const std::string tag = "[view.utils.Assets] ERROR: ";

    EXPECT_EQ(raisedText([] { Assets::getMovieClip("nolib:"); }), tag + "There is no asset library named \"nolib\"");
    // An id without a library prefix looks in "default", which this test never registers.
    EXPECT_EQ(raisedText([] { Assets::getMovieClip("clip"); }), tag + "There is no asset library named \"default\"");

    library->hasClip = false;
    // The checks run in order: the library, then exists, then isLocal. Each flag is flipped to
    // reach the next error.
    EXPECT_EQ(raisedText([] { Assets::getMovieClip("anim:Hero"); }),
              tag + "There is no MovieClip asset with an ID of \"anim:Hero\"");

    library->hasClip = true;
    library->local = false;
    EXPECT_EQ(raisedText([] { Assets::getMovieClip("anim:Hero"); }),
              tag + "MovieClip asset \"anim:Hero\" exists, but only asynchronously");
}

TEST_F(ViewAssetsTest, GetMovieClipOfALibraryThatMakesNoClipsRaises) {
    auto library = core::utils::AssetLibrary::create();
    core::utils::Assets::registerLibrary("plain", library);
    // The base library answers for no clips, so the lookup reports a missing asset.
    EXPECT_EQ(raisedText([] { Assets::getMovieClip("plain:"); }),
              "[view.utils.Assets] ERROR: There is no MovieClip asset with an ID of \"plain:\"");
}

TEST_F(ViewAssetsTest, GetTextReadsTheDefaultLibrary) {
    registerDefault();
    EXPECT_EQ(Assets::getText("info.txt"), "hello");
    EXPECT_EQ(Assets::getText("default:info.txt"), "hello");
    // The missing-text error carries the core layer's tag, so it comes from the core layer
    // unchanged.
    EXPECT_EQ(raisedText([] { Assets::getText("missing.txt"); }),
              "[core.utils.Assets] ERROR: There is no TEXT asset with an ID of \"missing.txt\"");
}

TEST_F(ViewAssetsTest, GetBitmapDataIsKeptInTheDisplayCacheOnlyWhenAskedFor) {
    registerDefault();

    auto first = Assets::getBitmapData("pic.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 3);
    EXPECT_EQ(first->height(), 2);
    EXPECT_EQ(Assets::getBitmapData("pic.png"), first);
    // Passing false bypasses the display cache and returns a new BitmapData.
    EXPECT_NE(Assets::getBitmapData("pic.png", false), first);
    // The asset layer's own cache is not used for it.
    EXPECT_FALSE(core::utils::Assets::cache.exists("pic.png"));

    // The first removal reports true and the second false, because the entry is already gone.
    EXPECT_TRUE(Assets::cache.removeBitmapData("pic.png"));
    EXPECT_FALSE(Assets::cache.removeBitmapData("pic.png"));
    EXPECT_NE(Assets::getBitmapData("pic.png"), first);

    Assets::cache.enabled = false;
    // With the cache disabled, two calls give two separate objects.
    EXPECT_NE(Assets::getBitmapData("pic.png"), Assets::getBitmapData("pic.png"));
}

TEST_F(ViewAssetsTest, GetBitmapDataOfAMissingImageRaisesTheAssetLayersError) {
    registerDefault();
    EXPECT_EQ(raisedText([] { Assets::getBitmapData("data/fin.png"); }),
              "[core.utils.Assets] ERROR: There is no IMAGE asset with an ID of \"data/fin.png\"");
}

TEST_F(ViewAssetsTest, GetSoundHoldsTheDecodedAudio) {
    auto library = registerDefault();

    auto sound = Assets::getSound("song.ogg");
    ASSERT_NE(sound, nullptr);
    // The Sound shares the library's decoded buffer itself.
    EXPECT_EQ(sound->buffer(), library->cachedAudioBuffers["song.ogg"]);
    EXPECT_EQ(Assets::getSound("song.ogg"), sound);
    EXPECT_NE(Assets::getSound("song.ogg", false), sound);
    EXPECT_FALSE(core::utils::Assets::cache.exists("song.ogg"));

    EXPECT_EQ(raisedText([] { Assets::getSound("data/audio/none.ogg"); }),
              "[core.utils.Assets] ERROR: There is no SOUND asset with an ID of \"data/audio/none.ogg\"");
    EXPECT_FALSE(view::media::Sound::create()->hasData());
}

TEST_F(ViewAssetsTest, GetSoundOfAnUndecodableAssetIsNull) {
    auto library = registerDefault();
    library->cachedAudioBuffers["song.ogg"] = nullptr;
    // A null buffer gives a null Sound, and nothing is cached for it.
    EXPECT_EQ(Assets::getSound("song.ogg"), nullptr);
    EXPECT_FALSE(Assets::cache.hasSound("song.ogg"));
}

TEST_F(ViewAssetsTest, CacheClearRemovesByPrefix) {
    auto bitmap = view::display::BitmapData::create(1, 1);
    Assets::cache.setBitmapData("lib:a", bitmap);
    Assets::cache.setBitmapData("other:a", bitmap);
    Assets::cache.setSound("lib:s", view::media::Sound::create());

    // The prefix clears both bitmaps and sounds whose ids start with it, while "other:a" stays.
    // With no argument, clear empties everything.
    Assets::cache.clear("lib:");
    EXPECT_FALSE(Assets::cache.hasBitmapData("lib:a"));
    EXPECT_FALSE(Assets::cache.hasSound("lib:s"));
    EXPECT_EQ(Assets::cache.getBitmapData("other:a"), bitmap);
    Assets::cache.clear();
    EXPECT_FALSE(Assets::cache.hasBitmapData("other:a"));
}

TEST_F(ViewAssetsTest, BindingsAreRemovedOnlyByTheLibraryTheyName) {
    auto first = std::make_shared<FakeClipLibrary>();
    auto second = std::make_shared<FakeClipLibrary>();

    Assets::registerBinding("Hero", first);
    // Unbinding with a library other than the bound one leaves the binding in place.
    Assets::unregisterBinding("Hero", second);
    EXPECT_EQ(Assets::getBinding("Hero"), first);

    Assets::registerBinding("Hero", second);
    Assets::unregisterBinding("Hero", first);
    EXPECT_EQ(Assets::getBinding("Hero"), second);
    Assets::unregisterBinding("Hero", second);
    EXPECT_EQ(Assets::getBinding("Hero"), nullptr);
}

TEST_F(ViewAssetsTest, ABindingKeepsNoLibraryAlive) {
    auto library = std::make_shared<FakeClipLibrary>();
    std::weak_ptr<FakeClipLibrary> watched = library;
    Assets::registerBinding("Hero", library);
    library.reset();
    // The binding holds no strong reference, so resetting the test's pointer destroys the library,
    // and the binding then reads as null.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(Assets::getBinding("Hero"), nullptr);
}

TEST_F(ViewAssetsTest, LoadLibraryGivesTheRegisteredLibraryOnceLoaded) {
    auto library = registerDefault();
    core::utils::Assets::registerLibrary("extra", library);
    auto future = Assets::loadLibrary("extra");
    // A registered library is returned in an already completed future.
    ASSERT_TRUE(future.isComplete());
    EXPECT_EQ(future.value(), library);
    // An unknown name is read as a path on the worker thread.
    auto missing = Assets::loadLibrary("unknown-library");
    // Runs main-queue work until the load finishes, for at most ten seconds, so the worker's
    // result can be delivered.
    core::app::MainQueue::instance().drainUntil([&] { return missing.isFinished(); }, std::chrono::seconds(10));
    EXPECT_TRUE(missing.isError());
}

}  // namespace

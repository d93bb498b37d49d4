/*
 * Exercises AssetCache, which keeps images, fonts and audio buffers in separate maps keyed by
 * identifier and chosen by a type name. set sends IMAGE and FONT to their own maps and both MUSIC
 * and SOUND to the audio map. It raises a descriptive error for a value of the wrong class or for
 * a type that is not cached. exists checks one type's map, or any map when no type is given. clear
 * drops identifiers by prefix, or drops everything when called without an argument.
 */
#include "kit/core/utils/AssetCache.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/core/Error.h"
#include "tests/support/Errors.h"

namespace core::utils {
namespace {

using test_support::raisedText;

// Each test gets a fresh cache and one asset of each class. The 1x1 image and the font with empty
// bytes only need to be valid objects to store.
class AssetCacheTest : public testing::Test {
protected:
    AssetCache cache;
    graphics::ImagePtr image = graphics::Image::create(graphics::ImageBuffer::create(1, 1));
    text::FontPtr font = std::make_shared<text::Font>("Sample", Bytes::create());
    media::AudioBufferPtr audio = std::make_shared<media::AudioBuffer>();
};

TEST_F(AssetCacheTest, StartsEnabledAndEmpty) {
    EXPECT_TRUE(cache.enabled);
    EXPECT_FALSE(cache.exists("a"));
}

TEST_F(AssetCacheTest, StoresEachTypeInItsOwnMap) {
    cache.set("lib:picture", "IMAGE", Value(image));
    cache.set("lib:face", "FONT", Value(font));
    cache.set("lib:music", "MUSIC", Value(audio));
    cache.set("lib:sound", "SOUND", Value(audio));
    EXPECT_EQ(cache.getImage("lib:picture"), image);
    EXPECT_EQ(cache.getFont("lib:face"), font);
    EXPECT_EQ(cache.getAudioBuffer("lib:music"), audio);
    EXPECT_EQ(cache.getAudioBuffer("lib:sound"), audio);
    // The wrong getter finds nothing, because the identifier is stored only in the font map.
    EXPECT_EQ(cache.getImage("lib:face"), nullptr);

    struct Case {
        const char* id;
        OptionalString type;
        bool exists;
    };
    // MUSIC and SOUND share the audio map, so either type name finds an entry stored under the
    // other. BINARY has no map and reports false even for a stored identifier.
    const std::array<Case, 10> cases{{
        {"lib:picture", "IMAGE", true},
        {"lib:picture", "FONT", false},
        {"lib:picture", std::nullopt, true},
        {"lib:face", "FONT", true},
        {"lib:face", std::nullopt, true},
        {"lib:music", "SOUND", true},
        {"lib:sound", "MUSIC", true},
        {"lib:music", "IMAGE", false},
        {"lib:picture", "BINARY", false},
        {"lib:other", std::nullopt, false},
    }};
    for (const Case& test : cases) {
        EXPECT_EQ(cache.exists(test.id, test.type), test.exists) << test.id << " " << toText(test.type);
    }
}

TEST_F(AssetCacheTest, SetReplacesAnEarlierValue) {
    // The test relies on this being a different pointer from image, so the second set must visibly
    // replace the first.
    const auto other = graphics::Image::create(nullptr);
    cache.set("x", "IMAGE", Value(image));
    cache.set("x", "IMAGE", Value(other));
    EXPECT_EQ(cache.getImage("x"), other);
}

TEST_F(AssetCacheTest, RefusesValuesOfAnotherClassAndOtherTypes) {
    struct Case {
        OptionalString type;
        Value value;
        std::string error;
    };
    // Class mismatches are reported with the expected class and the refused value, shown by its
    // class name or its text. TEXT and a missing type are refused whatever the value is.
    const std::array<Case, 7> cases{{
        {"IMAGE", Value(), "Cannot cache non-Image asset: null as Image"},
        {"IMAGE", Value(font), "Cannot cache non-Image asset: core.text.Font as Image"},
        {"SOUND", Value("tune"), "Cannot cache non-AudioBuffer asset: tune as AudioBuffer"},
        {"MUSIC", Value(image), "Cannot cache non-AudioBuffer asset: core.graphics.Image as AudioBuffer"},
        {"FONT", Value(3), "Cannot cache non-Font asset: 3 as Font"},
        {"TEXT", Value("words"), "TEXT assets cannot be cached"},
        {std::nullopt, Value(image), "null assets cannot be cached"},
    }};
    for (const Case& test : cases) {
        EXPECT_EQ(raisedText([&] { cache.set("id", test.type, test.value); }), test.error);
    }
    // No refused set stores anything, so the identifier is still absent afterwards.
    EXPECT_FALSE(cache.exists("id"));
}

TEST_F(AssetCacheTest, ClearRemovesIdentifiersWithThePrefixFromEveryMap) {
    cache.set("lib:picture", "IMAGE", Value(image));
    cache.set("lib:face", "FONT", Value(font));
    cache.set("lib:sound", "SOUND", Value(audio));
    cache.set("library:picture", "IMAGE", Value(image));
    cache.set("lib", "IMAGE", Value(image));
    cache.set("data/fin.png", "IMAGE", Value(image));
    // The prefix match is literal: "library:picture" and "lib" do not start with "lib:", so they
    // survive.
    cache.clear("lib:");
    EXPECT_FALSE(cache.exists("lib:picture"));
    EXPECT_FALSE(cache.exists("lib:face"));
    EXPECT_FALSE(cache.exists("lib:sound"));
    EXPECT_TRUE(cache.exists("library:picture"));
    EXPECT_TRUE(cache.exists("lib"));
    EXPECT_TRUE(cache.exists("data/fin.png"));
    cache.clear();
    EXPECT_FALSE(cache.exists("library:picture"));
    EXPECT_FALSE(cache.exists("data/fin.png"));
    // Reads the image map directly to confirm that clear() empties the storage itself, not only
    // what lookups report.
    EXPECT_TRUE(cache.image.empty());
}

}  // namespace
}  // namespace core::utils

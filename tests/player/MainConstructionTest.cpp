/*
 * Checks how the player's start-up treats its content folder: bad content must end it with a set
 * error text, and odd but readable content must still start. constructionError prepares a
 * PlayerScene from a ContentFolder and returns the text of the core::Error that build raises. The
 * cases cover the clip info file's design size, loading libraries that lack the start button's
 * children, a missing finish picture, and the keys of the music table. The music cases start a
 * scene and drive it with finishLoad, click and tick, then read the music calls it recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Source/ClipInfoFile.h"
#include "kit/core/Error.h"
#include "tests/player/support/PlayerScene.h"

namespace {

using player_test::PlayerScene;
using test_content::ContentFolder;

// Returns "(nothing raised)" when build succeeds, so a case that expects an error fails with a
// readable value. Only core::Error is caught; any other exception fails the test by itself.
std::string constructionError(const ContentFolder& content) {
    PlayerScene scene;
    scene.prepare(content);
    try {
        scene.build();
    } catch (const core::Error& error) {
        return error.text();
    }
    return "(nothing raised)";
}

// std::nullopt gives the "listed but missing" case, while an empty string is a file that is
// present but empty.
ContentFolder withClipInfo(std::optional<std::string> text) {
    ContentFolder content;
    content.clipInfoText = std::move(text);
    return content;
}

TEST(MainConstruction, ClipInfoFilesThatCannotGiveADesignSizeEndTheStartUp) {
    const std::string file = "Clip info file data/merrowin.dat";
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"listed but missing", std::nullopt, file + " is missing or empty"},
        {"empty", "", file + " is missing or empty"},
        {"blank", " \r\n\t", file + " is missing or empty"},
        {"line 1 null", "null\n{}", file + ": line 1 is null, not the design size"},
        {"width 0", R"({"width":0,"height":600})", file + ": the design width 0 is not between 1 and 32767"},
        {"negative height", R"({"width":800,"height":-5})", file + ": the design height -5 is not between 1 and 32767"},
        {"width as a JSON string", R"({"width":"800","height":600})",
         file + ": the design width 0 is not between 1 and 32767"},
        {"width 1e300", R"({"width":1e300,"height":600})",
         file + ": the design width 2147483647 is not between 1 and 32767"},
        {"height past what a bitmap holds", R"({"width":800,"height":32768})",
         file + ": the design height 32768 is not between 1 and 32767"},
        {"line 1 not JSON", "{width:800}", ""},
        {"line 2 not JSON", "{\"width\":800,\"height\":600}\n{oops", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::string error = constructionError(withClipInfo(testCase.text));
        // An empty expected text marks the parser cases, which are checked only by their "Invalid
        // JSON: " prefix.
        if (testCase.error.empty()) {
            EXPECT_TRUE(error.starts_with("Invalid JSON: ")) << error;
        } else {
            EXPECT_EQ(error, testCase.error);
        }
    }
}

// Design sizes become integers: 800.9 truncates to 800, true counts as 1, and 32767 is accepted on
// both axes. The design size is also the window's last resize. A second line, even {}, becomes the
// frame_sound record, and a third line is never parsed.
TEST(MainConstruction, DesignSizesAreReadAsIntegers) {
    struct Case {
        const char* name;
        std::string text;
        int width, height;
        bool hasMusicTable;
    };
    const std::vector<Case> cases = {
        {"fractions truncate", "{\"width\":800.9,\"height\":600.2}", 800, 600, false},
        {"true reads as 1", "{\"width\":true,\"height\":2}", 1, 2, false},
        {"the widest a bitmap holds", "{\"width\":32767,\"height\":1}", 32767, 1, false},
        {"the tallest a bitmap holds", "{\"width\":2,\"height\":32767}", 2, 32767, false},
        {"carriage returns", "{\"width\":640,\"height\":480}\r\n{\"0\":\"a\"}\r\n", 640, 480, true},
        {"lines after the second are ignored", "{\"width\":10,\"height\":20}\n{}\nnot json", 10, 20, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PlayerScene scene;
        scene.start(withClipInfo(testCase.text));
        EXPECT_EQ(scene.main->basic_width, testCase.width);
        EXPECT_EQ(scene.main->basic_height, testCase.height);
        EXPECT_EQ(scene.window->resizes.back(), std::make_pair(testCase.width, testCase.height));
        EXPECT_EQ(scene.main->clipInfo->get("frame_sound").isRecord(), testCase.hasMusicTable);
    }
    // The record keeps the values as they were read.
    PlayerScene scene;
    scene.start(withClipInfo("{\"width\":800.9,\"height\":600}"));
    // Only basic_width is truncated; with a single line in the file, frame_sound is null rather
    // than an empty record.
    EXPECT_DOUBLE_EQ(scene.main->clipInfo->get("width").asFloat(), 800.9);
    EXPECT_TRUE(scene.main->clipInfo->get("frame_sound").isNull());
}

// Each case swaps in another loading library. One has an empty root timeline. One has a shape as
// child 0, so the cast to a clip fails with "Invalid Cast". One has no child 1 at frame 5, where
// the start button is looked for.
TEST(MainConstruction, LoadingLibrariesWithoutTheButtonsChildrenEndTheStartUp) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> loading;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"no child 0", test_content::emptyRootBundle(), "The root timeline of the library \"loading\" has no child 0"},
        {"child 0 is no clip", test_content::loadingBundleWithShapeChild(), "Invalid Cast"},
        {"no child 1 at frame 5", test_content::loadingBundle(10, {1, 2}),
         "The loading animation has no child 1 at frame 5 for the start button"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ContentFolder content;
        content.loading = testCase.loading;
        EXPECT_EQ(constructionError(content), testCase.error);
    }
}

// The finish picture is fetched from the asset layer during construction, and that layer's
// missing-image error is passed on unchanged.
TEST(MainConstruction, MissingFinishPictureEndsTheStartUpWithTheAssetLayersError) {
    ContentFolder content;
    content.withFinPicture = false;
    EXPECT_EQ(constructionError(content),
              "[core.utils.Assets] ERROR: There is no IMAGE asset with an ID of \"data/fin.png\"");
}

// frameIndexOfKey reads leading integers: "0x10" gives 16 and "0X1f" gives 31, " 7abc" stops at 7,
// and "-1" stays negative. "99999999999" is clamped to 2147483647, while "abc" and "" give 0. The
// scene then plays the 20-frame movie past its end after the click.
TEST(MainConstruction, UnusualMusicKeysInstallScriptsWithoutHarm) {
    struct Case {
        const char* key;
        int index;
    };
    const std::vector<Case> cases = {{"-1", -1},   {"0x10", 16}, {"99999999999", 2147483647}, {" 7abc", 7}, {"abc", 0},
                                     {"0X1f", 31}, {"", 0}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(frameIndexOfKey(testCase.key), testCase.index);
    }

    PlayerScene scene;
    ContentFolder content;
    content.clipInfoText =
        test_content::clipInfo(800, 600, R"({"-1":"a","0x10":"b","99999999999":"c","500":"d","1":"e"})");
    scene.start(content);
    scene.finishLoad();
    scene.click();
    for (int tick = 0; tick < 30; ++tick) scene.tick();
    EXPECT_EQ(scene.state(), "END");
    // Only frame index 1 (frame 2) is within the 20-frame movie and found by its lookup; "0x10" asks
    // for data/audio/null.ogg at index 16.
    EXPECT_EQ(scene.music->calls,
              (std::vector<std::string>{"stop", "BGM data/audio/e.ogg", "BGM data/audio/null.ogg"}));
}

TEST(MainConstruction, AHundredThousandMusicKeysLoadAndPlay) {
    std::string table = "{";
    // Builds {"0":"m","1":"m",...,"99999":"m"}; only the first key goes without a leading comma.
    for (int key = 0; key < 100000; ++key) table += (key ? ",\"" : "\"") + std::to_string(key) + "\":\"m\"";
    table += "}";
    PlayerScene scene;
    ContentFolder content;
    content.clipInfoText = test_content::clipInfo(800, 600, table);
    scene.start(content);
    scene.finishLoad();
    // Even with 100,000 entries in the table, loading reaches LOADING_OK, and the click then
    // starts playback.
    EXPECT_EQ(scene.state(), "LOADING_OK");
    scene.click();
    for (int tick = 0; tick < 5; ++tick) scene.tick();
    // The same music is asked for at every frame; the player itself ignores the repeats.
    EXPECT_EQ(scene.music->calls.size(), 7U);
}

}  // namespace

/*
 * Checks that loading a registered asset library through the view-level Assets turns its cached
 * fonts into enumerable view fonts. One of the two font entries holds a real font file and the
 * other holds null. After two loads, exactly one font, wrapping that file, must be listed.
 */
#include "viewassets/LibraryFonts.h"

#include <gtest/gtest.h>

#include "assetlib/Assets.h"
#include "kit/core/text/Font.h"
#include "kit/view/text/Font.h"
#include "tests/support/TestData.h"
#include "viewassets/Assets.h"

namespace view::utils {
namespace {

class LibraryFontsTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Called from both SetUp and TearDown, so no registered library or font carries into or out of
    // a test.
    static void reset() {
        core::utils::Assets::_reset();
        Assets::_reset();
        text::Font::_reset();
    }
};

TEST_F(LibraryFontsTest, LoadingALibraryRegistersItsLoadedFontsOnce) {
    auto library = core::utils::AssetLibrary::create();
    library->types["fonts/mono.ttf"] = "FONT";
    library->cachedFonts["fonts/mono.ttf"] = core::text::Font::fromFile(test_support::dataPath("DejaVuSansMono.ttf"));
    library->types["fonts/broken.ttf"] = "FONT";
    library->cachedFonts["fonts/broken.ttf"] = nullptr;
    core::utils::Assets::registerLibrary("extra", library);

    for (int load = 0; load < 2; ++load) {
        auto future = Assets::loadLibrary("extra");
        ASSERT_TRUE(future.isComplete());
        EXPECT_EQ(future.value(), library);
    }
    const auto fonts = text::Font::enumerateFonts();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0]->fontName(), "DejaVu Sans Mono");
    EXPECT_EQ(fonts[0]->file(), library->cachedFonts["fonts/mono.ttf"]);
}

}  // namespace
}  // namespace view::utils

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

TEST_F(LibraryFontsTest, EveryRegisteredLibraryCanRegisterItsFonts) {
    for (const char* name : {"first", "second"}) {
        auto library = core::utils::AssetLibrary::create();
        library->cachedFonts["font.ttf"] =
            std::make_shared<core::text::Font>(std::string("Family of ") + name, nullptr);
        core::utils::Assets::registerLibrary(name, library);
    }
    core::utils::Assets::registerLibrary("empty", nullptr);
    registerAllLibraryFonts();
    const auto fonts = text::Font::enumerateFonts();
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0]->fontName(), "Family of first");
    EXPECT_EQ(fonts[1]->fontName(), "Family of second");
}

}  // namespace
}  // namespace view::utils

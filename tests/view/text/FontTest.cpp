/*
 * Tests font registration and generic family names. The first test registers four fonts: one with
 * only a name, one loaded from a file, a null pointer, and one with an empty name and no file. It
 * then checks which fonts are listed, in what order, and how many reach fontconfig's application
 * font set.
 */
#include "kit/view/text/Font.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "tests/support/TestData.h"

namespace view::text {
namespace {

// Counts the fonts in the application set of fontconfig's current configuration, or zero when that
// set is null.
int applicationFontCount() {
    FcFontSet* fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetApplication);
    return fonts ? fonts->nfont : 0;
}

class FontTest : public ::testing::Test {
protected:
    // Resetting both before and after each test keeps fonts registered by one test out of the next
    // one's list and counts.
    void SetUp() override { Font::_reset(); }
    void TearDown() override { Font::_reset(); }
};

TEST_F(FontTest, RegistrationListsFontsInOrderAndHandsFilesToFontconfig) {
    const int before = applicationFontCount();
    const auto registrations = Font::_registrations();
    Font::registerFont(std::make_shared<Font>("Quill"));
    EXPECT_EQ(applicationFontCount(), before);  // a name without a file adds nothing to fontconfig
    Font::registerFont(core::text::Font::fromFile(test_support::dataPath("DejaVuSansMono.ttf")));
    // The null pointer and the fileless font with an empty name are neither listed nor counted:
    // the test expects two fonts and two more registrations.
    Font::registerFont(core::text::FontPtr());
    Font::registerFont(std::make_shared<core::text::Font>("", nullptr));

    const auto fonts = Font::enumerateFonts();
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0]->fontName(), "Quill");
    EXPECT_EQ(fonts[1]->fontName(), "DejaVu Sans Mono");
    EXPECT_EQ(applicationFontCount(), before + 1);
    EXPECT_EQ(Font::_registrations(), registrations + 2);
}

TEST_F(FontTest, GenericNamesMapToFontconfigFamilies) {
    EXPECT_EQ(Font::familyFor("_sans"), "sans-serif");
    EXPECT_EQ(Font::familyFor("_serif"), "serif");
    EXPECT_EQ(Font::familyFor("_typewriter"), "monospace");
    EXPECT_EQ(Font::familyFor(""), "serif");
    // The names are matched case by case, so "_Sans" is passed through unchanged.
    EXPECT_EQ(Font::familyFor("_Sans"), "_Sans");
}

}  // namespace
}  // namespace view::text

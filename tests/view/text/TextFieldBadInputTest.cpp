/*
 * Feeds text fields input of extreme size and depth: thousands of unclosed or unmatched tags, ten
 * million characters, and font sizes at and past the int range. It checks that parsing keeps the
 * text and formats and that the frame still renders. Each case builds its own field and its own
 * renderer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/render/RecordingRenderer.h"
#include "kit/view/text/TextField.h"
#include "tests/support/LayoutComplaints.h"

namespace view::text {
namespace {

// Renders the field in a 200 x 100 frame; true when the frame came out.
bool renders(const std::shared_ptr<TextField>& field) {
    auto root = display::Sprite::create();
    root->addChild(field);
    render::FrameRenderer renderer;
    return renderer.render(*root, {200, 100, 0xFFFFFFFF, {}});
}

std::shared_ptr<TextField> fieldOf(double width, double height) {
    auto field = TextField::create();
    field->setWidth(width);
    field->setHeight(height);
    return field;
}

TEST(TextFieldBadInputTest, TenThousandUnclosedTagsParseAndDraw) {
    std::string html;
    // Even values of i append "<b><i>" and odd ones a font tag, so 5000 of each are opened and
    // none is closed.
    for (int i = 0; i < 10000; ++i) html += i % 2 ? "<font color=\"#FF0000\" size=\"+1\">" : "<b><i>";
    html += "deep";
    auto field = fieldOf(200, 100);
    field->setHtmlText(html);
    EXPECT_EQ(field->text(), "deep");
    EXPECT_TRUE(field->styledText().formatAt(0, {}).bold.value_or(false));
    EXPECT_TRUE(renders(field));
    // Closing tags that match nothing cost nothing either.
    std::string strays;
    for (int i = 0; i < 100000; ++i) strays += "</u>";
    // One "</b>" closes only one of the 5000 open bold tags, so "end" (from index 4) is still
    // bold.
    field->setHtmlText(html + strays + "</b>end");
    EXPECT_EQ(field->text(), "deepend");
    EXPECT_TRUE(field->styledText().formatAt(4, {}).bold.value_or(false));
}

TEST(TextFieldBadInputTest, TenMegabytesOfTextKeepEveryCharacterAndDrawTheBoxOnly) {
    const std::string line(1000, 'w');
    std::string text;
    for (int i = 0; i < 10000; ++i) text += line + "\n";
    for (const bool wrap : {false, true}) {
        auto field = fieldOf(200, 100);
        field->setMultiline(true);
        field->setWordWrap(wrap);
        field->setText(text);
        // 10000 lines, each of 1000 characters plus a newline, make 10,010,000 characters.
        EXPECT_EQ(field->length(), 10010000u);
        EXPECT_TRUE(renders(field)) << wrap;
    }
}

TEST(TextFieldBadInputTest, OneTenMegabyteParagraph) {
    auto field = fieldOf(200, 100);
    // Ten million characters with no newline form a single paragraph in a single-line field.
    field->setText(std::string(10'000'000, 'x'));
    EXPECT_TRUE(renders(field));
}

}  // namespace
}  // namespace view::text

namespace view::text {
namespace {

TEST(TextFieldBadInputTest, HugeFontSizesAreBroughtWithinTheLargestLaidOutSize) {
    std::string nested;
    // 256 growths of 10000 each would take a size of 12 to 2,560,012.
    for (int i = 0; i < 256; ++i) nested += "<font size='+10000'>";
    struct Case {
        const char* name;
        int defaultSize;
        std::string html;
        int readSize;
    };
    // Growth is capped at MAX_FONT_SIZE, even when it starts from INT_MAX, and shrinking stops at
    // 0. A size that comes from the default format alone, with no tag, reads back unchanged, even
    // at INT_MAX.
    const std::vector<Case> cases{
        {"nested growth", 12, nested + "big", MAX_FONT_SIZE},
        {"growth from the largest int", INT_MAX, "<font size='+10000'>big</font>", MAX_FONT_SIZE},
        {"shrinking from the smallest int", INT_MIN, "<font size='-10000'>big</font>", 0},
        {"a size of the format alone", INT_MAX, "big", INT_MAX},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto field = fieldOf(200, 100);
        TextFormat format;
        format.size = test.defaultSize;
        field->setDefaultTextFormat(format);
        field->setHtmlText(test.html);
        EXPECT_EQ(field->styledText().formatAt(0, {}).size, test.readSize);
        // Even for the INT_MAX default in the last case, drawing each field must raise no layout
        // complaint.
        const test_support::LayoutComplaints complaints;
        EXPECT_TRUE(renders(field));
        EXPECT_EQ(complaints.count(), 0);
    }
}

}  // namespace
}  // namespace view::text

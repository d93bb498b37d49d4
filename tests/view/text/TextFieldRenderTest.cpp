/*
 * Renders small scenes of text fields and compares each frame with a stored image, one
 * parameterised test per case. Each case names its image folder, gives the frame size and supplies
 * a build function that adds fields to a fresh root sprite. The build function may return an
 * object, such as a stage, that the test holds until the end so that it outlives the render. The
 * test renders the root with a FrameRenderer at the case's size and checks the surface against the
 * expected image. TearDown resets the font registry, so a font registered by one case is gone in
 * the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/app/Clock.h"
#include "kit/core/text/Font.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/display/Stage.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/text/Font.h"
#include "kit/view/text/TextField.h"
#include "tests/support/TestData.h"
#include "tests/support/render/GoldenImage.h"

namespace view::text {
namespace {

namespace fs = std::filesystem;

// One golden-image case; the instantiation also uses `name` as the gtest test name, so it must be
// unique and made of letters, digits and underscores.
struct TextRenderCase {
    std::string name;  // the folder under tests/data/text-render
    // Width and height of the rendered surface, passed as the first two fields of the frame
    // description.
    int width;
    int height;
    // Builds the scene below the root; answers what must live as long as it, if anything.
    std::function<std::shared_ptr<void>(display::Sprite&)> build;
};

// gtest finds this overload by argument-dependent lookup and prints a failing parameter as its
// name instead of the raw bytes of the struct.
void PrintTo(const TextRenderCase& renderCase, std::ostream* stream) {
    *stream << renderCase.name;
}

// The default format is set before any text, because text takes the default format that is current
// when it is set. The root holds the field as a child, and the returned pointer is only for
// further setup.
std::shared_ptr<TextField> fieldAt(display::Sprite& root, double x, double y, double width, double height,
                                   const TextFormat& format) {
    auto field = TextField::create();
    field->setX(x);
    field->setY(y);
    field->setWidth(width);
    field->setHeight(height);
    field->setDefaultTextFormat(format);
    root.addChild(field);
    return field;
}

// Fields of the format that are not set here stay unset, and the colour defaults to black.
TextFormat formatOf(const std::string& font, int size, std::uint32_t color = 0x000000) {
    TextFormat format;
    format.font = font;
    format.size = size;
    format.color = color;
    return format;
}

// `format` is taken by value, so a shared base such as the one in the alignment case stays
// unchanged between rows.
TextFormat aligned(TextFormat format, TextFormatAlign align) {
    format.align = align;
    return format;
}

// The vector is a function-local static, built once on first use and read by ValuesIn when the
// suite is instantiated. None of the lambdas capture anything.
const std::vector<TextRenderCase>& textRenderCases() {
    static const std::vector<TextRenderCase> cases = {
        {"generic_and_registered_fonts", 240, 130,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             fieldAt(root, 0, 0, 240, 30, formatOf("_sans", 18))->setText("Sans Quill 123");
             fieldAt(root, 0, 30, 240, 30, formatOf("_serif", 18))->setText("Serif Quill 123");
             fieldAt(root, 0, 60, 240, 30, formatOf("_typewriter", 18))->setText("Typewriter 123");
             // Registration is global, which is why TearDown resets it. It must come before the
             // field that asks for the family by name.
             Font::registerFont(core::text::Font::fromFile(test_support::dataPath("DejaVuSansMono.ttf")));
             fieldAt(root, 0, 90, 240, 30, formatOf("DejaVu Sans Mono", 18, 0x2040C0))->setText("Registered 123");
             return nullptr;
         }},
        {"alignment_and_margins", 200, 170,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             const TextFormat base = formatOf("_sans", 14);
             const std::vector<std::pair<TextFormatAlign, const char*>> rows = {{TextFormatAlign::LEFT, "left"},
                                                                                {TextFormatAlign::CENTER, "center"},
                                                                                {TextFormatAlign::RIGHT, "right"}};
             // The rows are 26 pixels high and y steps by 30, leaving 4-pixel gaps. After the loop
             // y is 90, the margin field fills 90 to 116, and the justified field fills 120 to 164
             // inside the 170-pixel frame.
             double y = 0;
             for (const auto& [align, label] : rows) {
                 auto field = fieldAt(root, 0, y, 200, 26, aligned(base, align));
                 field->setBorder(true);
                 field->setText(label);
                 y += 30;
             }
             TextFormat margins = aligned(base, TextFormatAlign::LEFT);
             margins.leftMargin = 30;
             margins.indent = 20;
             auto indented = fieldAt(root, 0, y, 200, 26, margins);
             indented->setBorder(true);
             indented->setText("margin and indent");
             // The field is given two lines of height and word wrap, so justification has at least
             // one full line to spread.
             auto justified = fieldAt(root, 0, y + 30, 200, 44, aligned(base, TextFormatAlign::JUSTIFY));
             justified->setBorder(true);
             justified->setMultiline(true);
             justified->setWordWrap(true);
             justified->setText("justified words spread over the whole line width");
             return nullptr;
         }},
        {"wrapping_clipped", 160, 120,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             // With a height of 60 at size 14 the field clips the text, and the case shows the cut
             // on its third line.
             auto wrapped = fieldAt(root, 0, 0, 160, 60, formatOf("_sans", 14));
             wrapped->setBorder(true);
             wrapped->setMultiline(true);
             wrapped->setWordWrap(true);
             wrapped->setText("These words wrap at the field width and the third line is cut by the box.");
             // This field has no multiline or wrap, so the text stays on one line and is clipped
             // at the 100-pixel right edge.
             auto unwrapped = fieldAt(root, 0, 70, 100, 24, formatOf("_sans", 14));
             unwrapped->setBorder(true);
             unwrapped->setText("A single line that runs past the edge");
             return nullptr;
         }},
        {"password_border_background", 200, 70,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             auto password = fieldAt(root, 0, 0, 200, 28, formatOf("_sans", 16));
             password->setDisplayAsPassword(true);
             password->setBorder(true);
             password->setText("secret");
             // The colours are 0xRRGGBB values: white text on a blue background inside a red
             // border.
             auto coloured = fieldAt(root, 0, 36, 200, 28, formatOf("_serif", 16, 0xFFFFFF));
             coloured->setBackground(true);
             coloured->setBackgroundColor(0x204080);
             coloured->setBorder(true);
             coloured->setBorderColor(0xE03030);
             coloured->setText("White on blue");
             return nullptr;
         }},
        {"html_formats", 220, 100,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             auto field = fieldAt(root, 0, 0, 220, 100, formatOf("_sans", 14));
             field->setMultiline(true);
             // Covers paragraph alignment, font colour, face and size, bold, italic, underline, a
             // line break, escaped entities and an unknown tag whose text must still appear.
             field->setHtmlText(
                 "<p align=\"center\"><font color=\"#D02020\">Red</font> <b>bold</b> <i>italic</i> <u>under</u></p>"
                 "<p><font face=\"_serif\" size=\"20\" color=\"#208020\">Green serif</font><br>"
                 "&lt;tags&gt; &amp; <blink>unknown</blink></p>");
             return nullptr;
         }},
        {"offset_scaled_and_faded", 200, 80,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             auto field = fieldAt(root, 10, 10, 90, 30, formatOf("_sans", 14, 0x000000));
             field->setBorder(true);
             // The offsets are set before the text, and the scale and alpha after it, so the image
             // shows all of them together on one field.
             field->_setOffsetX(10);
             field->_setOffsetY(4);
             field->setText("Offset");
             field->setScaleX(2);
             field->setAlpha(0.5);
             return nullptr;
         }},
        {"metrics_from_format_and_caret", 220, 90,
         [](display::Sprite& root) -> std::shared_ptr<void> {
             auto plain = fieldAt(root, 0, 0, 100, 90, formatOf("_sans", 14));
             plain->setMultiline(true);
             plain->setText("one\ntwo\nthree");
             TextFormat spaced = formatOf("_sans", 14);
             // The left field keeps the plain metrics, and this field sets ascent, descent and
             // leading, so the two columns show the difference in line spacing.
             spaced._ascent = 1.2;
             spaced._descent = 0.4;
             spaced.leading = 4;
             auto input = fieldAt(root, 110, 0, 100, 90, spaced);
             input->setMultiline(true);
             input->setBorder(true);
             input->setType(TextFieldType::INPUT);
             input->setText("one\ntwo\nthree");
             // In "one\ntwo\nthree" index 6 falls between "w" and "o" of the second line.
             input->setCaretIndex(6);
             // The caret shows while the field has the focus of a stage.
             auto stage = display::Stage::create(std::make_shared<core::app::ManualClock>(), 220, 90);
             // The root must belong to a stage before the input can take focus. The test still
             // renders the root itself, not the stage.
             stage->addChild(root.shared_from_this());
             stage->setFocus(input);
             // The stage is returned as the keep-alive object, so it and its focus last until the
             // render.
             return stage;
         }},
    };
    return cases;
}

class TextFieldRenderTest : public ::testing::TestWithParam<TextRenderCase> {
protected:
    void TearDown() override { Font::_reset(); }
};

TEST_P(TextFieldRenderTest, MatchesExpectedImage) {
    const TextRenderCase& renderCase = GetParam();
    auto root = display::Sprite::create();
    const auto keepAlive = renderCase.build(*root);
    render::FrameRenderer renderer;
    // The check is fatal because there is no surface to compare if the render failed.
    ASSERT_TRUE(renderer.render(*root, {renderCase.width, renderCase.height, 0xFFFFFFFF, {}}));
    // Antialiased glyph edges may differ a little between library versions.
    render::testing::expectMatchesExpectedImage(renderer.surface(),
                                                fs::path(MERROWIN_TEST_DATA) / "text-render" / renderCase.name, 24);
}

// The lambda gives each test the case name, so a failure reads as, for example,
// Cases/TextFieldRenderTest.MatchesExpectedImage/html_formats.
INSTANTIATE_TEST_SUITE_P(Cases, TextFieldRenderTest, ::testing::ValuesIn(textRenderCases()),
                         [](const ::testing::TestParamInfo<TextRenderCase>& parameter) {
                             return parameter.param.name;
                         });

}  // namespace
}  // namespace view::text

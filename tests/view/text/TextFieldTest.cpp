/*
 * Tests the HTML subset reader and writer, the run bookkeeping of StyledText, and text fields. The
 * field tests cover format capture, password masking, drawing and hit-testing through the display
 * list, and editing driven through a stage. describeRuns flattens a StyledText into one string per
 * format run, and the expectations compare those strings. The editing fixture puts a 200 x 60
 * INPUT field on a stage with a manual clock. Clicks, keys and text reach the field only through
 * the stage, and some tests render first because caret movement and click placement use the layout
 * that rendering produces.
 */
#include "kit/view/text/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/core/app/Clock.h"
#include "kit/view/display/Stage.h"
#include "kit/view/events/TextEvent.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"
#include "kit/view/render/RecordingRenderer.h"
#include "kit/view/text/HtmlText.h"
#include "kit/view/ui/Keyboard.h"

namespace view::text {
namespace {

namespace Keyboard = ui::Keyboard;

// The format runs of a text as "text|bold|italic|underline|font|size|#colour|align", one per run.
std::vector<std::string> describeRuns(const StyledText& styled) {
    // Unset optional fields print as empty, as size -1 or as colour 000000, so an unset field and
    // an explicit default can look the same.
    std::vector<std::string> lines;
    for (const TextRun& run : styled.runs()) {
        const TextFormat& f = run.format;
        // Six hex digits plus the terminator fill the buffer exactly. snprintf truncates a colour
        // above 0xFFFFFF instead of overflowing.
        char colour[8];
        std::snprintf(colour, sizeof colour, "%06X", f.color.value_or(0));
        // The trailing number is the integer value of the align enum; in the expectations 0 is
        // CENTER, 3 is LEFT and 4 is RIGHT.
        lines.push_back(styled.text().substr(run.begin, run.end - run.begin) + "|" +
                        (f.bold.value_or(false) ? "b" : "") + "|" + (f.italic.value_or(false) ? "i" : "") + "|" +
                        (f.underline.value_or(false) ? "u" : "") + "|" + f.font.value_or("") + "|" +
                        std::to_string(f.size.value_or(-1)) + "|#" + colour + "|" +
                        std::to_string(int(f.align.value_or(TextFormatAlign::LEFT))));
    }
    return lines;
}

TEST(HtmlTextTest, ReadsTheSubset) {
    struct Case {
        const char* html;
        std::vector<std::string> runs;
    };
    const TextFormat base = TextFormat::kitDefault();
    // The base is _serif, 12, black and left. Adjacent text with an equal format merges into one
    // run ("xy", "ab"). Tags and attributes ignore case and quoting. A size of "-4" is relative,
    // so 12 - 4 gives 8. A paragraph ends with "\n" and carries its own alignment. Unknown tags
    // and entities and bad attribute values are dropped or kept literally without failing. A stray
    // closing tag is ignored, and closing an outer tag also ends the inner one. A lone "<" stays
    // as text, and an empty string yields no runs.
    const Case cases[] = {
        {"plain", {"plain||||_serif|12|#000000|3"}},
        {"a<b>b<i>c</i></b><u>d</u>",
         {"a||||_serif|12|#000000|3", "b|b|||_serif|12|#000000|3", "c|b|i||_serif|12|#000000|3",
          "d|||u|_serif|12|#000000|3"}},
        {"<FONT FACE='Quill' SIZE=\"20\" COLOR=\"#ff8000\">x</FONT><font size=\"-4\">y</font>",
         {"x||||Quill|20|#FF8000|3", "y||||_serif|8|#000000|3"}},
        {"<p align=\"center\">one</p><p align=right>two</p>three",
         {"one\n||||_serif|12|#000000|0", "two\n||||_serif|12|#000000|4", "three||||_serif|12|#000000|3"}},
        {"a<br>b<br/>c", {"a\nb\nc||||_serif|12|#000000|3"}},
        {"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&bogus;&", {"<>&\"'AB&bogus;&||||_serif|12|#000000|3"}},
        {"<blink>x</blink><font color=\"red\" size=\"big\">y", {"xy||||_serif|12|#000000|3"}},
        {"<b>a</i>b</b>c", {"ab|b|||_serif|12|#000000|3", "c||||_serif|12|#000000|3"}},
        {"<b><i>a</b>b", {"a|b|i||_serif|12|#000000|3", "b||||_serif|12|#000000|3"}},
        {"1 < 2", {"1 < 2||||_serif|12|#000000|3"}},
        {"", {}},
    };
    for (const Case& each : cases) {
        // Streaming the HTML into the expectation labels each failure with the input that caused
        // it.
        EXPECT_EQ(describeRuns(parseHtmlText(each.html, base)), each.runs) << each.html;
    }
}

TEST(HtmlTextTest, WritesWhatItReadsBack) {
    const TextFormat base = TextFormat::kitDefault();
    const StyledText original = parseHtmlText(
        "<p align=\"center\"><b>Bold &amp; <u>under</u></b></p><font color=\"#102030\">x&lt;y</font>", base);
    const std::string html = writeHtmlText(original);
    // The writer uses upper-case tags, wraps every run in a complete FONT, and puts trailing text
    // after the last paragraph into a P with LEFT alignment.
    EXPECT_EQ(html,
              "<P ALIGN=\"CENTER\"><FONT FACE=\"_serif\" SIZE=\"12\" COLOR=\"#000000\"><B>Bold &amp; </B></FONT>"
              "<FONT FACE=\"_serif\" SIZE=\"12\" COLOR=\"#000000\"><B><U>under</U></B></FONT></P>"
              "<P ALIGN=\"LEFT\"><FONT FACE=\"_serif\" SIZE=\"12\" COLOR=\"#102030\">x&lt;y</FONT></P>");
    // Reading the written HTML must give the same runs as the original, so any attribute the
    // writer drops would show up here.
    EXPECT_EQ(describeRuns(parseHtmlText(html, base)), describeRuns(original));
}

// erase takes begin and end indices. The steps run as follows. "abc"+"def" is {0,3 plain}{3,6
// bold}. Inserting bold "X" at 3 widens the bold run to {3,7}. Inserting bold "Y" at 1 gives
// a|Y|bc|Xdef, four runs. erase(1,2) removes only "Y", and the plain pieces merge back. erase(2,5)
// removes "cXd", leaving "abef" as {0,2 plain}{2,4 bold}. An end past the text removes everything.
TEST(StyledTextTest, InsertAndEraseKeepRunsWholeAndMerged) {
    TextFormat bold;
    bold.bold = true;
    StyledText styled;
    styled.append("abc", {});
    styled.append("def", bold);
    styled.insert(3, "X", bold);  // joins the bold run
    EXPECT_EQ(styled.text(), "abcXdef");
    ASSERT_EQ(styled.runs().size(), 2u);
    EXPECT_EQ(styled.runs()[1].begin, 3u);
    styled.insert(1, "Y", bold);  // splits the plain run
    EXPECT_EQ(styled.runs().size(), 4u);
    styled.erase(1, 2);  // the split closes again
    EXPECT_EQ(styled.text(), "abcXdef");
    EXPECT_EQ(styled.runs().size(), 2u);
    styled.erase(2, 5);
    EXPECT_EQ(styled.text(), "abef");
    EXPECT_EQ((std::vector<TextRun>{{0, 2, {}}, {2, 4, bold}}), styled.runs());
    styled.erase(0, 100);
    EXPECT_TRUE(styled.runs().empty());
}

TEST(TextFieldTest, TextTakesTheDefaultFormatOfItsTime) {
    auto field = TextField::create();
    TextFormat red;
    red.color = 0xFF0000;
    // The "\r\n" and the lone "\r" are both stored as "\n", as the next check shows.
    field->setText("a\r\nb\rc");
    field->setDefaultTextFormat(red);
    EXPECT_EQ(field->text(), "a\nb\nc");
    // Text set before the format change keeps the old default; changing the default does not
    // restyle existing text.
    EXPECT_EQ(field->styledText().formatAt(0, {}).color, 0u);
    field->setText("d");
    EXPECT_EQ(field->styledText().formatAt(0, {}).color, 0xFF0000u);
    EXPECT_EQ(field->defaultTextFormat().size, 12);  // fields the new format leaves null stay
    // HTML is parsed over the current default format, so the bold run is also red.
    field->setHtmlText("<b>e</b>");
    EXPECT_EQ(field->styledText().formatAt(0, {}).color, 0xFF0000u);
    EXPECT_EQ(field->htmlText(),
              "<P ALIGN=\"LEFT\"><FONT FACE=\"_serif\" SIZE=\"12\" COLOR=\"#FF0000\"><B>e</B></FONT></P>");
}

TEST(TextFieldTest, PasswordShowsOneMaskPerCharacter) {
    auto field = TextField::create();
    // The text is six bytes but five characters, because one character is a two-byte UTF-8
    // sequence. The mask and length() both count characters.
    field->setText("h\xC3\xA9llo");
    EXPECT_EQ(field->_displayedText().text(), "h\xC3\xA9llo");
    field->setDisplayAsPassword(true);
    EXPECT_EQ(field->_displayedText().text(), "*****");
    EXPECT_EQ(field->length(), 5u);
}

TEST(TextFieldTest, TheWalkerDrawsFieldsWithTheirMatrix) {
    auto stage = display::Stage::create(std::make_shared<core::app::ManualClock>(), 100, 100);
    auto field = TextField::create();
    field->setWidth(80);
    field->setHeight(20);
    field->setX(5);
    field->setText("Hello");
    stage->addChild(field);
    render::RecordingRenderer recorder;
    render::DisplayListWalker(recorder).renderFrame(*stage, {100, 100, 0xFFFFFFFF, {}});
    // The recorder logs each call as a string. The matrix is the identity with a translation of 5
    // on x from setX.
    EXPECT_EQ(
        recorder.calls(),
        (std::vector<std::string>{"beginFrame 100x100", "textField 80x20 \"Hello\" matrix(1 0 0 1 5 0)", "endFrame"}));
    // The box is the field's bounds, and a press inside it hits the field.
    EXPECT_DOUBLE_EQ(field->width(), 80);
    field->setScaleX(2);
    field->setWidth(50);
    EXPECT_DOUBLE_EQ(field->boxWidth(), 50);
    EXPECT_EQ(stage->pointerTargetAt({15, 10}), field);
    // At y 30 the point is below the field's 20-pixel height.
    EXPECT_NE(stage->pointerTargetAt({15, 30}), field);
}

// An INPUT field of 200 x 60 at (10, 10) on a 300 x 100 stage, typed into through the stage.
class TextFieldEditingTest : public testing::Test {
protected:
    // The stage and field already exist here, because the default member initialisers run before
    // SetUp. The format is set before INPUT so that typed text takes it.
    void SetUp() override {
        field->setX(10);
        field->setY(10);
        field->setWidth(200);
        field->setHeight(60);
        TextFormat format;
        format.font = "_typewriter";
        format.size = 16;
        field->setDefaultTextFormat(format);
        field->setType(TextFieldType::INPUT);
        stage->addChild(field);
    }

    // A press at one point is a down followed by an up there, which the stage treats as a click.
    void press(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
    void keys(std::initializer_list<unsigned> codes) {
        for (const unsigned code : codes) stage->keyDown(code, 0);
    }
    // Renders the whole stage at its 300 x 100 size. This fills the field's layout that caret
    // movement and click placement read.
    void render() { renderer.render(*stage, {300, 100, 0xFFFFFFFF, {}}); }

    // clock must stay declared before stage, because members are initialised in declaration order
    // and the stage is created with the clock.
    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<display::Stage> stage = display::Stage::create(clock, 300, 100);
    std::shared_ptr<TextField> field = TextField::create();
    render::FrameRenderer renderer;
};

TEST_F(TextFieldEditingTest, TypingAndKeysEditAtTheCaret) {
    // (100, 20) lies inside the field, which spans 10 to 210 across and 10 to 70 down.
    press(100, 20);
    ASSERT_EQ(stage->focus(), field);
    stage->textInput("hello");
    // After "hello" the caret is at 5. Two LEFTs put it at 3, and BACKSPACE removes the "l" at
    // index 2.
    keys({Keyboard::LEFT, Keyboard::LEFT, Keyboard::BACKSPACE});
    EXPECT_EQ(field->text(), "helo");
    EXPECT_EQ(field->caretIndex(), 2u);
    keys({Keyboard::DELETE});
    // DELETE removes the second "l", giving "heo". The two-byte character goes in at index 2 and
    // the tab is dropped, so the caret ends at 3.
    stage->textInput("\xC3\xA9\t");  // control characters are not typed
    EXPECT_EQ(field->text(), "he\xC3\xA9o");
    // LEFT then BACKSPACE removes the "e". At the start, after HOME, BACKSPACE does nothing and
    // DELETE removes the "h".
    keys({Keyboard::LEFT, Keyboard::BACKSPACE, Keyboard::HOME, Keyboard::BACKSPACE, Keyboard::DELETE});
    EXPECT_EQ(field->text(), "\xC3\xA9o");
    // END puts the caret at 2. RIGHT and DELETE do nothing at the end of the text, and ENTER does
    // nothing on one line.
    keys({Keyboard::END, Keyboard::RIGHT, Keyboard::DELETE, Keyboard::ENTER});
    stage->textInput("!");
    EXPECT_EQ(field->text(), "\xC3\xA9o!");  // ENTER adds no line to a single-line field
    // The caret counts characters, not bytes: it sits at 3 although the text is four bytes.
    EXPECT_EQ(field->caretIndex(), 3u);
}

TEST_F(TextFieldEditingTest, MultilineFieldsTakeEnterAndMoveBetweenLines) {
    field->setMultiline(true);
    field->setText("abcdef");
    stage->setFocus(field);
    field->setCaretIndex(3);
    // ENTER inserts "\n" at 3, leaving the caret at 4, the start of the second line.
    keys({Keyboard::ENTER});
    EXPECT_EQ(field->text(), "abc\ndef");
    // Up and down movement needs the line layout, so the field is rendered before those keys.
    render();
    // RIGHT moves to 5, which is column 1 of the second line. UP lands on column 1 of the first
    // line, index 1.
    keys({Keyboard::RIGHT, Keyboard::UP});
    EXPECT_EQ(field->caretIndex(), 1u);
    // END goes to 7, the end of the last line. DOWN on the last line leaves the caret at 7, and
    // HOME returns to 4.
    keys({Keyboard::END, Keyboard::DOWN});
    EXPECT_EQ(field->caretIndex(), 7u);
    keys({Keyboard::HOME});
    EXPECT_EQ(field->caretIndex(), 4u);
}

TEST_F(TextFieldEditingTest, AClickPlacesTheCaretNearestToIt) {
    field->setText("abcdefgh");
    render();
    const auto& line = field->_layoutGeometry().lines.at(0);
    // A line of 8 characters needs 9 stops, one per caret position from 0 to 8.
    ASSERT_GE(line.stops.size(), 9u);
    // The stops are relative to the field, so the field's x of 10 is added. Half a pixel left of
    // the midpoint makes stop 3 the nearest.
    const double between3And4 = 10 + (line.stops[3].x + line.stops[4].x) / 2 - 0.5;
    press(between3And4, 20);
    EXPECT_EQ(field->caretIndex(), 3u);
    // 205 is still inside the field's right edge at 210, but past the last character, so the caret
    // goes to the end, 8.
    press(290 - 85, 20);  // past the end of the text
    EXPECT_EQ(field->caretIndex(), 8u);
    field->setDisplayAsPassword(true);
    // The mask changes the glyphs, so the layout is rendered again before the next click.
    render();
    press(11, 20);
    EXPECT_EQ(field->caretIndex(), 0u);
}

TEST_F(TextFieldEditingTest, OnlyInputFieldsTakeFocusAndText) {
    field->setType(TextFieldType::DYNAMIC);
    // A click does not give focus to a DYNAMIC field.
    press(100, 20);
    EXPECT_EQ(stage->focus(), nullptr);
    stage->setFocus(field);
    // Even when focus is set by hand, a DYNAMIC field ignores typed text.
    stage->textInput("x");
    EXPECT_EQ(field->text(), "");
    field->setType(TextFieldType::INPUT);
    stage->setFocus(field);
    // Turning the focused field back to DYNAMIC also clears the stage's focus.
    field->setType(TextFieldType::DYNAMIC);
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST_F(TextFieldEditingTest, ACancelledTextEventInsertsNothing) {
    field->addEventListener(events::TextEvent::TEXT_INPUT, [](events::Event& event) {
        // preventDefault on the TEXT_INPUT event stops only that insertion, so "no" is dropped and
        // the later "ok" goes in.
        if (event.as<events::TextEvent>().text() == "no") event.preventDefault();
    });
    stage->setFocus(field);
    stage->textInput("no");
    stage->textInput("ok");
    EXPECT_EQ(field->text(), "ok");
}

TEST_F(TextFieldEditingTest, TheCaretBlinksOnTheStageClock) {
    EXPECT_FALSE(field->_caretShown());
    stage->setFocus(field);
    EXPECT_TRUE(field->_caretShown());
    render();
    // Rendering clears the stage's changed flag, and the caret shows for 500 ms after focus
    // without marking anything changed.
    EXPECT_FALSE(stage->changedSinceRender());
    clock->advance(499);
    EXPECT_FALSE(stage->changedSinceRender());
    // At exactly 500 ms the caret hides and the stage is marked changed, so a frame loop would
    // redraw.
    clock->advance(1);
    EXPECT_FALSE(field->_caretShown());
    EXPECT_TRUE(stage->changedSinceRender());
    render();
    clock->advance(400);
    // Typing shows the caret at once, 400 ms into a hidden phase.
    stage->textInput("a");  // typing shows the caret again at once
    EXPECT_TRUE(field->_caretShown());
    stage->setFocus(nullptr);
    EXPECT_FALSE(field->_caretShown());
}

}  // namespace
}  // namespace view::text

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "kit/view/display/InteractiveObject.h"
#include "kit/view/text/StyledText.h"
#include "kit/view/text/TextFieldType.h"
#include "kit/view/text/TextFormat.h"
#include "kit/view/text/TextLayoutGeometry.h"

namespace view::events {
class Event;
}

namespace view::text {

// A box of laid-out text. The field holds plain data: its formatted text, its box and its looks; the
// renderer lays it out and draws it, and reports back where the shown characters went
// (`_layoutGeometry`) so clicks and arrow keys can place the caret.
//
// The box spans (0, 0) to (width, height) and clips the text; the text starts at the offset
// (`_offsetX`, `_offsetY`) plus a gutter of 2 pixels. Size is never adjusted to the text (no
// auto-size). Paragraphs are separated by "\n"; "\r\n" and "\r" in a text set become "\n".
//
// An INPUT field takes the focus when pressed; then "textInput" inserts at the caret, and the keys
// BACKSPACE, DELETE, LEFT, RIGHT, UP, DOWN, HOME, END and (multiline) ENTER edit and move. The caret
// blinks on the stage's clock, half a second on, half a second off.
class TextField : public display::InteractiveObject {
public:
    static constexpr const char* CLASS_NAME = "view.text.TextField";
    static constexpr std::int64_t CARET_BLINK_MILLISECONDS = 500;
    static constexpr double GUTTER = 2;

    static std::shared_ptr<TextField> create() { return construct<TextField>(); }
    TextField() = default;

    // Font names a field has warned about missing, for the once-per-name warnings of its users.
    static std::map<std::string, bool, std::less<>>& _missingFontWarning();

    const std::string& text() const { return content_.text(); }
    // Replaces the text, in the default format.
    void setText(std::string_view text);
    std::string htmlText() const;
    // Replaces the text with what the HTML subset (see HtmlText.h) gives over the default format.
    void setHtmlText(std::string_view html);
    const StyledText& styledText() const { return content_; }
    // The number of characters.
    std::size_t length() const;

    // The format of text set or typed from now on; fields it leaves null keep their value.
    const TextFormat& defaultTextFormat() const { return defaultTextFormat_; }
    void setDefaultTextFormat(const TextFormat& format);

    bool multiline() const { return multiline_; }
    void setMultiline(bool multiline) { update(multiline_, multiline); }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wordWrap) { update(wordWrap_, wordWrap); }
    bool displayAsPassword() const { return displayAsPassword_; }
    void setDisplayAsPassword(bool password) { update(displayAsPassword_, password); }
    bool border() const { return border_; }
    void setBorder(bool border) { update(border_, border); }
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t color) { update(borderColor_, color & 0xFFFFFF); }
    bool background() const { return background_; }
    void setBackground(bool background) { update(background_, background); }
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t color) { update(backgroundColor_, color & 0xFFFFFF); }
    bool selectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    // Whether the field asks for registered fonts only; kept for its users, drawing falls back to
    // fontconfig's match either way.
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool embed) { update(embedFonts_, embed); }
    TextFieldType type() const { return type_; }
    void setType(TextFieldType type);

    // The box: setting the width or height resizes it (the scale stays).
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setWidth(double width) override;
    void setHeight(double height) override;
    double _offsetX() const { return offsetX_; }
    void _setOffsetX(double offset) { update(offsetX_, offset); }
    double _offsetY() const { return offsetY_; }
    void _setOffsetY(double offset) { update(offsetY_, offset); }

    // The caret, as a character index.
    std::size_t caretIndex() const;
    void setCaretIndex(std::size_t index);

    bool focusable() const override { return type_ == TextFieldType::INPUT; }
    bool hitTestContent(geom::Point localPoint) const override;

    // For the renderer: what is shown (one "*" per character for a password field), a counter that
    // changes whenever that or the field's looks change, whether the caret shows now, and where.
    StyledText _displayedText() const;
    std::uint64_t _revision() const { return revision_; }
    bool _caretShown() const;
    std::size_t _displayedCaretOffset() const;
    const TextLayoutGeometry& _layoutGeometry() const { return geometry_; }
    void _setLayoutGeometry(TextLayoutGeometry geometry) const { geometry_ = std::move(geometry); }

protected:
    void _initialize() override;
    geom::Rectangle contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    bool contentChangedSinceRender() const override;
    void markContentRendered() override;

private:
    template <typename T>
    void update(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed();
    }
    void changed();
    void replaceContent(StyledText content);
    std::int64_t now() const;
    void restartBlink();

    void onFocusIn(events::Event& event);
    void onFocusOut(events::Event& event);
    void onMouseDown(events::Event& event);
    void onKeyDown(events::Event& event);
    void onTextInput(events::Event& event);

    bool isTarget(const events::Event& event) const;
    bool editable() const { return type_ == TextFieldType::INPUT; }
    void insertAtCaret(std::string_view typed);
    void moveCaretTo(std::size_t offset);
    // The caret offset a point of the field lands on, from the last layout; none before any layout.
    std::optional<std::size_t> offsetAt(geom::Point localPoint) const;
    std::optional<std::size_t> offsetOnNeighbourLine(int direction) const;
    std::size_t textOffsetOfDisplayed(std::size_t displayedOffset) const;

    StyledText content_;
    TextFormat defaultTextFormat_ = TextFormat::kitDefault();
    bool multiline_ = false;
    bool wordWrap_ = false;
    bool displayAsPassword_ = false;
    bool border_ = false;
    std::uint32_t borderColor_ = 0x000000;
    bool background_ = false;
    std::uint32_t backgroundColor_ = 0xFFFFFF;
    bool selectable_ = true;
    bool embedFonts_ = false;
    TextFieldType type_ = TextFieldType::DYNAMIC;
    double boxWidth_ = 100;
    double boxHeight_ = 100;
    double offsetX_ = 0;
    double offsetY_ = 0;

    std::size_t caret_ = 0;  // byte offset in the text
    bool focused_ = false;
    std::int64_t blinkStart_ = 0;
    std::uint64_t revision_ = 1;
    std::uint64_t renderedRevision_ = 0;
    bool renderedCaretShown_ = false;
    mutable TextLayoutGeometry geometry_;
};

}  // namespace view::text

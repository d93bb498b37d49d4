/*
 * Implements a text box that can be display-only or editable. Setters store the content and the
 * looks through update(), which bumps a revision counter and marks the object changed. The
 * renderer compares that counter and the caret's blink phase to decide when to redraw. The
 * renderer hands back line geometry tagged with the revision it was laid out from, and clicks and
 * UP/DOWN use it only while that tag still matches. The caret is a byte offset kept on a UTF-8
 * character boundary; for a password field it is converted to and from the displayed text, where
 * each character is one '*' byte.
 */
#include "kit/view/text/TextField.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kit/view/display/Stage.h"
#include "kit/view/events/KeyboardEvent.h"
#include "kit/view/events/MouseEvent.h"
#include "kit/view/events/TextEvent.h"
#include "kit/view/text/HtmlText.h"
#include "kit/view/text/Utf8.h"
#include "kit/view/ui/Keyboard.h"

namespace view::text {

namespace {

// Turns each "\r\n" pair and each lone '\r' into a single '\n', so "a\r\nb\rc" becomes "a\nb\nc".
// The result is never longer than the input, so reserving the input's size is enough.
std::string normalizedLineEnds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            result += text[i];
            continue;
        }
        result += '\n';
        // Skips the '\n' of a "\r\n" pair so that the pair gives one paragraph break, not two.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return result;
}

}  // namespace

bool TextField::isTarget(const events::Event& event) const {
    // The handlers use this so they act only on events aimed at this field itself, not on events
    // whose target is another object.
    return event.target() == static_cast<const events::EventDispatcher*>(this);
}

// A function-local static gives one map, created on the first call and shared by every TextField.
std::map<std::string, bool, std::less<>>& TextField::_missingFontWarning() {
    static std::map<std::string, bool, std::less<>> warned;
    return warned;
}

void TextField::_initialize() {
    InteractiveObject::_initialize();
    // The listeners below need a shared_ptr to the field, so they are bound here, once the object
    // is owned, and not in the constructor.
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    using Listener = events::EventDispatcher::Listener;
    // Editing runs after the field's other listeners, so they can cancel typed text first.
    addEventListener("focusIn", Listener::bind(self, &TextField::onFocusIn));
    addEventListener("focusOut", Listener::bind(self, &TextField::onFocusOut));
    addEventListener(events::MouseEvent::MOUSE_DOWN, Listener::bind(self, &TextField::onMouseDown));
    // The last argument is the priority; INT_MIN puts these two listeners after any other
    // priority. Only onTextInput checks isDefaultPrevented, so cancelling a keyDown does not stop
    // BACKSPACE, the arrows or ENTER.
    addEventListener(events::KeyboardEvent::KEY_DOWN, Listener::bind(self, &TextField::onKeyDown), false, INT_MIN);
    addEventListener(events::TextEvent::TEXT_INPUT, Listener::bind(self, &TextField::onTextInput), false, INT_MIN);
}

void TextField::setText(std::string_view text) {
    StyledText content;
    // Line ends are normalized before storing, so '\n' is the only paragraph break that StyledText
    // and the caret code ever see.
    content.append(normalizedLineEnds(text), defaultTextFormat_);
    replaceContent(std::move(content));
}

std::string TextField::htmlText() const {
    return writeHtmlText(content_);
}

void TextField::setHtmlText(std::string_view html) {
    replaceContent(parseHtmlText(normalizedLineEnds(html), defaultTextFormat_));
}

std::size_t TextField::length() const {
    // Counts characters, not bytes: "né" has 3 bytes and a length of 2.
    return utf8::characterCount(content_.text());
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    // Merges rather than replaces: a format with only the size set keeps the current font, colour
    // and other fields. Only text set or typed later uses it; content_ is left alone.
    update(defaultTextFormat_, defaultTextFormat_.overlaidWith(format));
}

void TextField::setType(TextFieldType type) {
    update(type_, type);
    // A focused field that becomes DYNAMIC gives up the stage focus, since it is no longer
    // focusable and would no longer handle keys.
    if (!editable()) {
        if (auto stage = this->stage(); stage && stage->focus().get() == this) stage->setFocus(nullptr);
    }
}

void TextField::setWidth(double width) {
    // NaN and the infinities become 0 and negatives are clamped to 0, so the box that
    // hitTestContent and contentBounds use stays finite and non-negative.
    update(boxWidth_, std::isfinite(width) ? std::max(width, 0.0) : 0.0);
}

void TextField::setHeight(double height) {
    update(boxHeight_, std::isfinite(height) ? std::max(height, 0.0) : 0.0);
}

std::size_t TextField::caretIndex() const {
    // Counts the characters before byte offset caret_; for example, caret_ 3 in "né!" (é takes
    // bytes 1–2) gives index 2.
    return utf8::characterCount(content_.text(), caret_);
}

void TextField::setCaretIndex(std::size_t index) {
    // An index past the last character maps to the text's size, which places the caret at the end.
    moveCaretTo(utf8::byteOffset(content_.text(), index));
}

bool TextField::hitTestContent(geom::Point localPoint) const {
    // The whole box is hit, whether or not text covers it, so a click on empty space still reaches
    // onMouseDown.
    return localPoint.x >= 0 && localPoint.y >= 0 && localPoint.x < boxWidth_ && localPoint.y < boxHeight_;
}

StyledText TextField::_displayedText() const {
    if (!displayAsPassword_) return content_;
    StyledText masked;
    const std::string& text = content_.text();
    // Each run keeps its format, but its characters become one '*' byte each. Byte offsets in the
    // shown text therefore equal character indices in the real text, which _displayedCaretOffset
    // and textOffsetOfDisplayed rely on.
    for (const TextRun& run : content_.runs()) {
        const std::size_t count = utf8::characterCount(std::string_view(text).substr(run.begin, run.end - run.begin));
        masked.append(std::string(count, '*'), run.format);
    }
    return masked;
}

bool TextField::_caretShown() const {
    if (!focused_ || !editable()) return false;
    // The phase comes from time elapsed since restartBlink: with 500 ms, 0–499 ms shows the caret,
    // 500–999 hides it, and so on.
    return ((now() - blinkStart_) / CARET_BLINK_MILLISECONDS) % 2 == 0;
}

std::size_t TextField::_displayedCaretOffset() const {
    return displayAsPassword_ ? caretIndex() : caret_;
}

bool TextField::contentChangedSinceRender() const {
    // A redraw is also needed when only the blink phase has flipped since the last render, with
    // the text unchanged.
    return revision_ != renderedRevision_ || _caretShown() != renderedCaretShown_;
}

void TextField::markContentRendered() {
    // Records what was just drawn, so contentChangedSinceRender stays false until the next change
    // or blink flip.
    renderedRevision_ = revision_;
    renderedCaretShown_ = _caretShown();
}

void TextField::changed() {
    // Each change to text or looks goes through here. Bumping revision_ both asks for a redraw and
    // makes any stored layout geometry stale for offsetAt and offsetOnNeighbourLine.
    ++revision_;
    markChanged();
}

void TextField::replaceContent(StyledText content) {
    content_ = std::move(content);
    // The old caret may lie past the end of a shorter new text, so it is clamped to the new size.
    caret_ = std::min(caret_, content_.text().size());
    changed();
}

std::int64_t TextField::now() const {
    const auto stage = this->stage();
    // Without a stage there is no clock, and 0 is used.
    return stage ? stage->now() : 0;
}

void TextField::restartBlink() {
    // Marks the object changed without bumping revision_, so the now visible caret is redrawn
    // while the stored geometry stays valid.
    blinkStart_ = now();
    markChanged();
}

void TextField::onFocusIn(events::Event& event) {
    if (!isTarget(event)) return;
    focused_ = true;
    restartBlink();
}

void TextField::onFocusOut(events::Event& event) {
    if (!isTarget(event)) return;
    focused_ = false;
    markChanged();
}

void TextField::onMouseDown(events::Event& event) {
    if (!editable() || !isTarget(event)) return;
    const auto& mouse = event.as<events::MouseEvent>();
    // A click with no current layout (offsetAt gives none) puts the caret at the end of the text.
    moveCaretTo(offsetAt({mouse.localX(), mouse.localY()}).value_or(content_.text().size()));
}

void TextField::onKeyDown(events::Event& event) {
    if (!editable() || !isTarget(event)) return;
    const std::string& text = content_.text();
    switch (event.as<events::KeyboardEvent>().keyCode()) {
        case ui::Keyboard::BACKSPACE:
            if (caret_ > 0) {
                // Steps back over a whole UTF-8 character, so erasing "é" before the caret removes
                // both of its bytes.
                const std::size_t previous = utf8::previousBoundary(text, caret_);
                content_.erase(previous, caret_);
                caret_ = previous;
                changed();
                restartBlink();
            }
            break;
        case ui::Keyboard::DELETE:
            if (caret_ < text.size()) {
                // Erases the whole character after the caret; caret_ stays put because the text
                // after it has shifted.
                content_.erase(caret_, utf8::nextBoundary(text, caret_));
                changed();
                restartBlink();
            }
            break;
        case ui::Keyboard::LEFT:
            moveCaretTo(utf8::previousBoundary(text, caret_));
            break;
        case ui::Keyboard::RIGHT:
            moveCaretTo(utf8::nextBoundary(text, caret_));
            break;
        case ui::Keyboard::HOME:
            // Searches back from the byte before the caret. With no '\n' there, rfind gives npos
            // and npos + 1 wraps to 0, the start of the text. This moves by paragraphs, not by
            // wrapped lines.
            moveCaretTo(caret_ == 0 ? 0 : text.rfind('\n', caret_ - 1) + 1);
            break;
        case ui::Keyboard::END:
            // find gives npos when no '\n' follows, and min turns that into the end of the text; a
            // caret just before a '\n' stays where it is.
            moveCaretTo(std::min(text.find('\n', caret_), text.size()));
            break;
        case ui::Keyboard::UP:
            // With stale geometry or no line above, the caret stays where it is.
            moveCaretTo(offsetOnNeighbourLine(-1).value_or(caret_));
            break;
        case ui::Keyboard::DOWN:
            moveCaretTo(offsetOnNeighbourLine(1).value_or(caret_));
            break;
        case ui::Keyboard::ENTER:
            // In a single-line field ENTER does nothing, and onTextInput drops '\n' there too, so
            // no break can be typed.
            if (multiline_) insertAtCaret("\n");
            break;
        default:
            break;
    }
}

void TextField::onTextInput(events::Event& event) {
    if (!editable() || !isTarget(event) || event.isDefaultPrevented()) return;
    std::string typed;
    for (const char c : event.as<events::TextEvent>().text()) {
        // Drops control bytes (below 0x20, and DEL), such as tabs and '\r', so "a\tb" becomes
        // "ab". '\n' is kept only in a multiline field. Bytes 0x80 and above pass, so multibyte
        // characters are kept.
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        if (!control) typed += c;
        if (c == '\n' && multiline_) typed += c;
    }
    insertAtCaret(typed);
}

void TextField::insertAtCaret(std::string_view typed) {
    if (typed.empty()) return;
    // Typed text continues the format of the character before the caret.
    const std::size_t before = caret_ == 0 ? 0 : utf8::previousBoundary(content_.text(), caret_);
    const TextFormat format = content_.formatAt(before, defaultTextFormat_);
    content_.insert(caret_, typed, format);
    // Advancing by the inserted byte count leaves the caret just after the new text.
    caret_ += typed.size();
    changed();
    restartBlink();
}

void TextField::moveCaretTo(std::size_t offset) {
    offset = std::min(offset, content_.text().size());
    while (offset > 0 && offset < content_.text().size() && utf8::isContinuation(content_.text()[offset])) --offset;
    caret_ = offset;
    restartBlink();
}

std::optional<std::size_t> TextField::offsetAt(geom::Point localPoint) const {
    const auto& lines = geometry_.lines;
    // Geometry from an older revision describes other text or another box, so it is not used, and
    // the caller falls back.
    if (geometry_.revision != revision_ || lines.empty()) return std::nullopt;
    const auto line =
        std::ranges::find_if(lines, [&](const TextLineGeometry& each) { return localPoint.y < each.bottom; });
    // Picks the first line whose bottom lies below the point. A point under every line picks the
    // last line, and a point above the first line picks the first.
    const TextLineGeometry& chosen = line == lines.end() ? lines.back() : *line;
    if (chosen.stops.empty()) return std::nullopt;
    // Picks the nearest stop by horizontal distance. min_element returns the first minimum, so a
    // tie goes to the leftmost stop. The stop's offset is in the shown text and is converted back.
    const auto nearest = std::ranges::min_element(
        chosen.stops, {}, [&](const CaretStop& stop) { return std::abs(stop.x - localPoint.x); });
    return textOffsetOfDisplayed(nearest->offset);
}

std::optional<std::size_t> TextField::offsetOnNeighbourLine(int direction) const {
    const auto& lines = geometry_.lines;
    if (geometry_.revision != revision_) return std::nullopt;
    const std::size_t displayedCaret = _displayedCaretOffset();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const auto& stops = lines[index].stops;
        // Lines are searched from the top, so an offset that appears on two lines resolves to the
        // upper one.
        const auto here = std::ranges::find(stops, displayedCaret, &CaretStop::offset);
        if (here == stops.end()) continue;
        const std::ptrdiff_t target = std::ptrdiff_t(index) + direction;
        if (target < 0 || target >= std::ptrdiff_t(lines.size())) return std::nullopt;
        const TextLineGeometry& line = lines[std::size_t(target)];
        // Keeps the caret's x and aims at the middle of the target line, letting offsetAt pick the
        // nearest stop there.
        const geom::Point point{here->x, (line.top + line.bottom) / 2};
        return offsetAt(point);
    }
    return std::nullopt;
}

std::size_t TextField::textOffsetOfDisplayed(std::size_t displayedOffset) const {
    // In a password field a shown offset is a character index and maps to the real byte offset;
    // for example, shown offset 2 in "né!" gives byte 3.
    return displayAsPassword_ ? utf8::byteOffset(content_.text(), displayedOffset) : displayedOffset;
}

}  // namespace view::text

/*
 * drawRecord carries the running font, pen and colour over from earlier records. For each glyph id
 * it appends the glyph's character to the gathered text, draws the outline through drawGlyph and
 * advances the pen. drawGlyph charges the outline's command count against the shared limit. It
 * then passes each command to drawCommand, which places the points relative to the pen and makes
 * the matching Graphics call.
 */
#include "animation/StaticTextDrawing.h"

#include <cmath>
#include <optional>

#include "animation/AnimFontSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/AnimShapeSymbol.h"
#include "animation/LibraryData.h"
#include "animation/Twips.h"
#include "kit/core/Conversions.h"
#include "kit/view/display/Graphics.h"

namespace anim {

namespace {

using Command = AnimShapeCommand;

// Outline coordinates count 1024 units to the em.
constexpr double EMS_PER_UNIT = 0.0009765625;
// Used by appendCharacter for codes that name no character.
constexpr std::int32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The value of a key the record holds, or null when it lacks the key or its value is null.
std::optional<core::Value> heldValue(const core::Value& record, std::string_view key) {
    core::Value value = readLoose(record, key);
    if (value.isNull()) return std::nullopt;
    return value;
}

std::shared_ptr<const AnimFontSymbol> fontOf(const std::shared_ptr<AnimLibrary>& library, std::int32_t id) {
    return library ? library->symbolOf<const AnimFontSymbol>(id) : nullptr;
}

// An ARGB colour read with the Int conversion, except that a number written unsigned (2^31 up to 2^32,
// an alpha byte of 0x80 or more) keeps its 32 bits rather than clamping to a half-transparent white.
std::int32_t argbOf(const core::Value& color) {
    // Only floats are checked here; other values go straight to the Int conversion. 4278190080
    // (0xFF000000, opaque black) lies in the range and becomes -16777216, the same 32 bits.
    const double number = color.isFloat() ? std::trunc(color.asFloat()) : 0;
    if (number >= 2147483648.0 && number < 4294967296.0) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
    }
    return core::toInt(color);
}

double elementInPixels(const core::ArrayPtr& array, std::size_t index) {
    // Having no advances, or too few, gives 0, so the next glyph starts where this one did.
    if (!array || index >= array->size()) return 0;
    return glyphTwipsToPixels(core::toFloat((*array)[index]));
}

}  // namespace

void appendCharacter(std::string& text, std::int32_t code) {
    // Surrogates are refused so that the output stays valid UTF-8.
    const bool isCharacter = code >= 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    const auto point = static_cast<std::uint32_t>(isCharacter ? code : REPLACEMENT_CHARACTER);
    // U+00E9 is below 0x800, so it gives 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// The pen starts at the origin, so glyphs that come before any offset draw there.
StaticTextDrawing::StaticTextDrawing(view::display::Graphics& graphics, std::shared_ptr<AnimLibrary> library,
                                     view::geom::Point origin, std::size_t commandLimit)
    : graphics_(graphics), library_(std::move(library)), origin_(origin), commandsLeft_(commandLimit), pen_(origin) {}

void StaticTextDrawing::drawRecord(const core::Value& record) {
    // Font, offset and colour are read before the font check. A record without a font therefore
    // still moves the pen and sets the colour for later records. A held fontID that gives no font
    // clears the running font.
    if (const auto fontId = heldValue(record, "fontID")) font_ = fontOf(library_, core::toInt(*fontId));
    if (const auto offset = heldValue(record, "offset")) {
        // The offset replaces the pen position; it is not added to it.
        pen_.x = glyphTwipsToPixels(core::toFloat(offset->element(0))) + origin_.x;
        pen_.y = glyphTwipsToPixels(core::toFloat(offset->element(1))) + origin_.y;
    }
    if (const auto color = heldValue(record, "color")) color_ = argbOf(*color);
    if (!font_) return;

    // The font height in twips over 1024 units to the em, converted to pixels. Outline units
    // multiplied by this give pixels.
    const double scale = glyphTwipsToPixels(readFloat(record, "fontHeight") * EMS_PER_UNIT);
    const core::ArrayPtr glyphs = readArray(record, "glyphs");
    const core::ArrayPtr advances = readArray(record, "advances");
    if (!glyphs) return;
    for (std::size_t index = 0; index < glyphs->size(); ++index) {
        const std::int32_t glyph = core::toInt((*glyphs)[index]);
        // The character is gathered even when the outline is missing or over the limit, and the
        // pen advances either way.
        appendCharacter(text_, font_->characterCode(glyph));
        drawGlyph(font_->glyphOutline(glyph), scale);
        pen_.x += elementInPixels(advances, index);
    }
}

void StaticTextDrawing::drawGlyph(const AnimShapeCommandList* outline, double scale) {
    // Each outline draws whole or not at all. With 10 commands left, a 12-command outline is
    // skipped, and a later 8-command one still draws and leaves 2.
    if (!outline || outline->size() > commandsLeft_) return;
    commandsLeft_ -= outline->size();
    for (const AnimShapeCommand& command : *outline) drawCommand(command, scale);
}

// Points are scaled about the pen. Fills take the running colour, never the outline's own; bitmap
// and gradient fills are left out, so their paths draw unfilled.
void StaticTextDrawing::drawCommand(const AnimShapeCommand& command, double scale) {
    const auto x = [&](double unit) { return pen_.x + unit * scale; };
    const auto y = [&](double unit) { return pen_.y + unit * scale; };
    if (command.as<Command::BeginFill>()) {
        // 0x80FF0000 splits into the colour 0xFF0000 and an alpha of 128 / 255, about 0.5.
        const auto argb = static_cast<std::uint32_t>(color_);
        graphics_.beginFill(argb & 0xFFFFFFu, ((argb >> 24) & 0xFFu) / 255.0);
    } else if (const auto* curve = command.as<Command::CurveTo>()) {
        graphics_.curveTo(x(curve->controlX), y(curve->controlY), x(curve->anchorX), y(curve->anchorY));
    } else if (const auto* line = command.as<Command::LineTo>()) {
        graphics_.lineTo(x(line->x), y(line->y));
    } else if (const auto* move = command.as<Command::MoveTo>()) {
        graphics_.moveTo(x(move->x), y(move->y));
    } else if (command.as<Command::EndFill>() || command.as<Command::LineStyle>()) {
        // LineStyleNone matches no branch either and is dropped.
        AnimShapeSymbol::drawCommand(graphics_, command, nullptr);
    }
}

}  // namespace anim

#include "animation/ShapeCommandReader.h"

#include <cmath>
#include <optional>

#include "animation/LibraryData.h"
#include "animation/TransformRecords.h"
#include "animation/Twips.h"
#include "kit/core/Conversions.h"

namespace anim {

namespace {

using Command = AnimShapeCommand;

// The elements after a command's code; an element past the end of the stream reads as null.
class Elements {
public:
    Elements(const core::Value& stream, std::size_t codePosition) : stream_(stream), codePosition_(codePosition) {}

    core::Value loose(std::size_t offset) const { return stream_.element(codePosition_ + offset); }
    std::int32_t integer(std::size_t offset) const { return core::toInt(loose(offset)); }
    double number(std::size_t offset) const { return core::toFloat(loose(offset)); }
    bool flag(std::size_t offset) const { return core::toBool(loose(offset)); }
    // Twentieths of a pixel, truncated to a whole number first, in pixels.
    double coordinate(std::size_t offset) const { return wholeTwipsToPixels(loose(offset)); }
    // The matrix record, or null when the element is not an array.
    std::optional<view::geom::Matrix> matrix(std::size_t offset) const { return parseMatrix(toFloatArray(loose(offset))); }

private:
    const core::Value& stream_;
    std::size_t codePosition_;
};

// The code a stream value names: only a number equal to one of 0 to 8.
std::optional<ShapeCommandCode> codeOf(const core::Value& value) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.isInt() ? double(value.asInt()) : value.asFloat();
    if (!(number >= 0 && number <= 8) || std::trunc(number) != number) return std::nullopt;
    return static_cast<ShapeCommandCode>(static_cast<std::int32_t>(number));
}

// Appends the command of `code` read from the elements after it; gives the advance of the read position.
std::size_t readCommand(ShapeCommandCode code, const Elements& elements, AnimShapeCommandList& commands) {
    switch (code) {
        case ShapeCommandCode::BEGIN_BITMAP_FILL:
            commands.emplace_back(Command::BeginBitmapFill{elements.integer(1), elements.matrix(2), elements.flag(3),
                                                           elements.flag(4)});
            return 5;
        case ShapeCommandCode::BEGIN_FILL:
            commands.emplace_back(Command::BeginFill{elements.integer(1), elements.number(2)});
            return 3;
        case ShapeCommandCode::BEGIN_GRADIENT_FILL:
            commands.emplace_back(Command::BeginGradientFill{
                elements.loose(1), toIntArray(elements.loose(2)), toFloatArray(elements.loose(3)),
                toIntArray(elements.loose(4)), elements.matrix(5), elements.loose(6), elements.loose(7),
                elements.number(8)});
            return 9;
        case ShapeCommandCode::LINE_STYLE_NONE:
            commands.emplace_back(Command::LineStyle{});
            return 1;
        case ShapeCommandCode::CURVE_TO:
            commands.emplace_back(Command::CurveTo{elements.coordinate(1), elements.coordinate(2),
                                                   elements.coordinate(3), elements.coordinate(4)});
            return 5;
        case ShapeCommandCode::END_FILL:
            commands.emplace_back(Command::EndFill{});
            return 1;
        case ShapeCommandCode::LINE_STYLE:
            commands.emplace_back(Command::LineStyle{elements.loose(1), elements.loose(2), elements.loose(3),
                                                     elements.loose(4), elements.loose(5), elements.loose(6),
                                                     elements.loose(7), elements.loose(8)});
            return 9;
        case ShapeCommandCode::LINE_TO:
            commands.emplace_back(Command::LineTo{elements.coordinate(1), elements.coordinate(2)});
            return 3;
        case ShapeCommandCode::MOVE_TO:
            commands.emplace_back(Command::MoveTo{elements.coordinate(1), elements.coordinate(2)});
            return 3;
    }
    return 1;
}

}  // namespace

AnimShapeCommandList readShapeCommands(const core::Value& stream) {
    AnimShapeCommandList commands;
    if (!stream.isArray() || !stream.asArray()) return commands;
    std::size_t position = 0;
    while (position < stream.asArray()->size()) {
        const std::optional<ShapeCommandCode> code = codeOf(stream.element(position));
        position += code ? readCommand(*code, Elements(stream, position), commands) : 1;
    }
    return commands;
}

}  // namespace anim

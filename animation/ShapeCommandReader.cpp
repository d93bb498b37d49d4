/*
 * Turns a flat library command stream into an AnimShapeCommandList. readShapeCommands walks a
 * position through the elements, and codeOf decides whether the value there is a command code.
 * readCommand reads that command's arguments through an Elements view anchored at the code and
 * reports how many elements it used, code included. Anything that is not a code costs one step.
 */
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
    // Holds a reference to the stream, so a view must not outlive the vector it was built on. Here
    // each view lives for one readCommand call only.
    Elements(const std::vector<DataNode>& stream, std::size_t codePosition)
        : stream_(stream), codePosition_(codePosition) {}

    // Offset 0 is the code itself, so arguments start at 1.
    DataNode node(std::size_t offset) const {
        const std::size_t position = codePosition_ + offset;
        return position < stream_.size() ? stream_[position] : DataNode();
    }
    core::Value loose(std::size_t offset) const { return node(offset).loose(); }
    std::int32_t integer(std::size_t offset) const { return node(offset).toInt(); }
    double number(std::size_t offset) const { return node(offset).toFloat(); }
    bool flag(std::size_t offset) const { return node(offset).toBool(); }
    // Twentieths of a pixel, truncated to a whole number first, in pixels.
    double coordinate(std::size_t offset) const { return wholeTwipsToPixels(integer(offset)); }
    // The matrix record, or null when the element is not an array.
    std::optional<view::geom::Matrix> matrix(std::size_t offset) const {
        // toFloatArray gives no vector for an element that is not an array, and parseMatrix
        // receives that as it is.
        return parseMatrix(toFloatArray(node(offset)));
    }

private:
    const std::vector<DataNode>& stream_;
    std::size_t codePosition_;
};

// The code a stream value names: only a number equal to one of 0 to 8.
std::optional<ShapeCommandCode> codeOf(const DataNode& value) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.number();
    // The range test is written negated so that NaN is refused too. 2.5 fails the whole-number
    // test and 9 fails the range.
    if (!(number >= 0 && number <= 8) || std::trunc(number) != number) return std::nullopt;
    return static_cast<ShapeCommandCode>(static_cast<std::int32_t>(number));
}

// Appends the command of `code` read from the elements after it; gives the advance of the read position.
std::size_t readCommand(ShapeCommandCode code, const Elements& elements, AnimShapeCommandList& commands) {
    // Each case returns 1 plus its argument count; BEGIN_FILL takes two arguments and returns 3.
    // The next read therefore starts just past them, even when they ran past the end of the
    // stream.
    switch (code) {
        case ShapeCommandCode::BEGIN_BITMAP_FILL:
            commands.append(Command::BeginBitmapFill{elements.integer(1), elements.matrix(2), elements.flag(3),
                                                     elements.flag(4)});
            return 5;
        case ShapeCommandCode::BEGIN_FILL:
            commands.beginFill(elements.integer(1), elements.number(2));
            return 3;
        case ShapeCommandCode::BEGIN_GRADIENT_FILL:
            commands.append(Command::BeginGradientFill{
                elements.loose(1), toIntArray(elements.node(2)), toFloatArray(elements.node(3)),
                toIntArray(elements.node(4)), elements.matrix(5), elements.loose(6), elements.loose(7),
                elements.number(8)});
            return 9;
        case ShapeCommandCode::LINE_STYLE_NONE:
            commands.lineStyleNone();
            return 1;
        case ShapeCommandCode::CURVE_TO:
            commands.curveTo(elements.coordinate(1), elements.coordinate(2), elements.coordinate(3),
                             elements.coordinate(4));
            return 5;
        case ShapeCommandCode::END_FILL:
            commands.endFill();
            return 1;
        case ShapeCommandCode::LINE_STYLE:
            commands.append(Command::LineStyle{elements.loose(1), elements.loose(2), elements.loose(3),
                                               elements.loose(4), elements.loose(5), elements.loose(6),
                                               elements.loose(7), elements.loose(8)});
            return 9;
        case ShapeCommandCode::LINE_TO:
            commands.lineTo(elements.coordinate(1), elements.coordinate(2));
            return 3;
        case ShapeCommandCode::MOVE_TO:
            commands.moveTo(elements.coordinate(1), elements.coordinate(2));
            return 3;
    }
    // Reached only for a value outside the enumerators, which codeOf never yields. It steps past
    // the code alone.
    return 1;
}

}  // namespace

AnimShapeCommandList readShapeCommands(const DataNode& stream) {
    AnimShapeCommandList commands;
    // A local copy, which the Elements views refer to while the loop runs.
    const std::vector<DataNode> elements = stream.elements();
    // Each command uses at least one element, so the element count bounds the command count.
    commands.reserveForElements(elements.size());
    std::size_t position = 0;
    while (position < elements.size()) {
        const std::optional<ShapeCommandCode> code = codeOf(elements[position]);
        // For [8, 200, 400, "x", 7, 20], MOVE_TO at 0 advances to 3 and "x" is skipped to 4.
        // LINE_TO at 4 reads 20 and a null past the end, then advances to 7, which ends the loop.
        position += code ? readCommand(*code, Elements(elements, position), commands) : 1;
    }
    commands.shrinkToFit();
    return commands;
}

}  // namespace anim

/*
 * Builds the value tree of animation library data for tests out of core records and arrays. Each
 * symbol writer appends one record to LibraryData's symbol array and answers its position. Callers
 * keep that position to set the root or to add a scale-9 grid later, so those calls must come
 * after the record they name. ShapeCommands keeps one flat array in which each command is its
 * numeric code followed by its arguments. Frame and frame-object records nest inside sprite
 * records through their toValue methods. Pixel inputs become twentieths of a pixel by truncating
 * toward zero.
 */
#include "tests/animation/support/LibraryData.h"

#include <cmath>
#include <numbers>

#include "kit/core/Json.h"

namespace test_support {

namespace {

// A symbol record with its "type" and "id".
core::RecordPtr symbolRecord(int type, int id) {
    // The type codes passed in this file are 0 for bitmaps, 1 for buttons, 4 for shapes and 5 for
    // sprites.
    core::RecordPtr record = core::Record::create();
    record->set("type", type);
    record->set("id", id);
    return record;
}

// Each element goes through appendValue in input order, one array entry per number.
template <typename Number>
core::ArrayPtr arrayOf(const std::vector<Number>& numbers) {
    core::ArrayPtr array = core::makeArray();
    for (Number number : numbers) appendValue(*array, number);
    return array;
}

// Shared by sprite records and button states: the frames are written in order under "frames".
core::RecordPtr spriteValue(int id, const std::vector<FrameData>& frames) {
    core::ArrayPtr frameValues = core::makeArray();
    for (const FrameData& frame : frames) frameValues->push_back(frame.toValue());
    core::RecordPtr spriteRecord = symbolRecord(5, id);
    spriteRecord->set("frames", frameValues);
    return spriteRecord;
}

}  // namespace

[[gnu::noinline]] void appendValue(core::Array& array, core::Value value) {
    array.push_back(std::move(value));
}

core::Value MatrixData::toValue() const {
    core::ArrayPtr array = core::makeArray();
    // Written in the order a, b, c, d, tx, ty. The translation helpers already store tx and ty in
    // twentieths, so nothing is scaled here.
    for (double number : {a, b, c, d, tx, ty}) appendValue(*array, number);
    return array;
}

core::Value ColorTransformData::toValue() const {
    core::ArrayPtr array = core::makeArray();
    for (double number : {redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier, redOffset, greenOffset,
                          blueOffset, alphaOffset}) {
        // Every field is scaled, the multipliers included. A red multiplier of 0.5 writes 10, and
        // an offset of 255 writes 5100.
        appendValue(*array, number * 20);
    }
    return array;
}

ShapeCommands& ShapeCommands::beginBitmapFill(int bitmapSymbolId, std::optional<MatrixData> matrix, bool repeat,
                                              bool smooth) {
    // A missing matrix is written as a null value, so that repeat and smooth keep their positions
    // after code 0.
    append(0, bitmapSymbolId, matrix ? matrix->toValue() : core::Value(), repeat, smooth);
    return *this;
}

ShapeCommands& ShapeCommands::beginFill(std::int32_t color, double alpha) {
    // Code 1, followed by the colour and alpha.
    append(1, color, alpha);
    return *this;
}

ShapeCommands& ShapeCommands::beginGradientFill(const std::string& fillType, const std::vector<std::int32_t>& colors,
                                                const std::vector<double>& alphas, const std::vector<int>& ratios,
                                                const MatrixData& matrix, const std::string& spreadMethod,
                                                const std::string& interpolationMethod, double focalPointRatio) {
    // Code 2. Colours, alphas and ratios go as three separate arrays rather than one entry per
    // stop, and the matrix is written as its six numbers.
    append(2, fillType, arrayOf(colors), arrayOf(alphas), arrayOf(ratios), matrix.toValue(), spreadMethod,
           interpolationMethod, focalPointRatio);
    return *this;
}

ShapeCommands& ShapeCommands::lineStyleNone() {
    // Code 3, with no arguments.
    appendValue(values_, 3);
    return *this;
}

ShapeCommands& ShapeCommands::lineStyle(double thickness, std::int32_t color, double alpha) {
    // Code 6. Thickness, colour and alpha are followed by the fixed values false, "normal",
    // "round", "round" and 3.
    append(6, thickness, color, alpha, false, "normal", "round", "round", 3);
    return *this;
}

ShapeCommands& ShapeCommands::curveTo(int controlX, int controlY, int anchorX, int anchorY) {
    // Code 4, with the control point before the anchor.
    append(4, controlX, controlY, anchorX, anchorY);
    return *this;
}

ShapeCommands& ShapeCommands::endFill() {
    // Code 5, with no arguments.
    appendValue(values_, 5);
    return *this;
}

ShapeCommands& ShapeCommands::lineTo(int x, int y) {
    // Code 7, followed by x and y.
    append(7, x, y);
    return *this;
}

ShapeCommands& ShapeCommands::moveTo(int x, int y) {
    // Code 8, followed by x and y.
    append(8, x, y);
    return *this;
}

ShapeCommands& ShapeCommands::rectangle(double x, double y, double width, double height) {
    // Each corner is converted on its own, so truncation applies to the sums. For example, x 0.5
    // and width 1 give left 10 and right 30.
    const int left = twips(x);
    const int top = twips(y);
    const int right = twips(x + width);
    const int bottom = twips(y + height);
    // Five commands: a move and four lines, the last going back to the start, so the path is
    // closed explicitly.
    return moveTo(left, top).lineTo(right, top).lineTo(right, bottom).lineTo(left, bottom).lineTo(left, top);
}

ShapeCommands& ShapeCommands::circle(double centerX, double centerY, double radius) {
    // Each of the eight curves spans 45 degrees. With radius 10, the control radius is 10 /
    // cos(22.5°), about 10.82.
    constexpr double step = std::numbers::pi / 4;
    // The control point of each eighth lies on the bisector, far enough out for the curve to touch
    // the circle at its middle.
    const double controlRadius = radius / std::cos(step / 2);
    // The path starts at angle 0, to the right of the centre. Each anchor lies at index times 45
    // degrees, and its control point lies half a step before it.
    moveTo(twips(centerX + radius), twips(centerY));
    for (int index = 1; index <= 8; ++index) {
        const double control = (index - 0.5) * step;
        const double anchor = index * step;
        curveTo(twips(centerX + controlRadius * std::cos(control)), twips(centerY + controlRadius * std::sin(control)),
                twips(centerX + radius * std::cos(anchor)), twips(centerY + radius * std::sin(anchor)));
    }
    return *this;
}

ShapeCommands& ShapeCommands::raw(core::Value value) {
    // The value is appended unchanged with no code in front, so tests can put anything in the
    // stream.
    appendValue(values_, std::move(value));
    return *this;
}

ShapeCommands ShapeCommands::filledRectangle(double x, double y, double width, double height, std::int32_t color,
                                             double alpha) {
    ShapeCommands commands;
    // Starts from an empty stream: code 1, the five rectangle commands, then code 5.
    commands.beginFill(color, alpha).rectangle(x, y, width, height).endFill();
    return commands;
}

core::ArrayPtr ShapeCommands::toValue() const {
    return core::makeArray(values_);
}

// Update and remove leave symbol and depth at 0, and toValue still writes both.
FrameObjectData FrameObjectData::of(FrameAction type, int id, int symbol, int depth) {
    FrameObjectData object;
    object.type = type;
    object.id = id;
    object.symbol = symbol;
    object.depth = depth;
    return object;
}

FrameObjectData& FrameObjectData::at(double x, double y) {
    return withMatrix(MatrixData::translation(x, y));
}

FrameObjectData& FrameObjectData::withMatrix(const MatrixData& value) {
    matrix = value;
    return *this;
}

FrameObjectData& FrameObjectData::withColorTransform(const ColorTransformData& value) {
    colorTransform = value;
    return *this;
}

FrameObjectData& FrameObjectData::withClipDepth(int value) {
    clipDepth = value;
    return *this;
}

FrameObjectData& FrameObjectData::named(std::string value) {
    name = std::move(value);
    return *this;
}

FrameObjectData& FrameObjectData::withBlendMode(std::string value) {
    blendMode = std::move(value);
    return *this;
}

FrameObjectData& FrameObjectData::withFilters(core::Value value) {
    filters = std::move(value);
    return *this;
}

core::Value FrameObjectData::toValue() const {
    core::RecordPtr record = core::Record::create();
    record->set("type", static_cast<int>(type));
    record->set("id", id);
    record->set("symbol", symbol);
    record->set("depth", depth);
    // A clip depth of 0 counts as unset and is never written.
    if (clipDepth != 0) record->set("clipDepth", clipDepth);
    if (matrix) record->set("matrix", matrix->toValue());
    if (colorTransform) record->set("colorTransform", colorTransform->toValue());
    if (name) record->set("name", *name);
    if (blendMode) record->set("blendMode", *blendMode);
    // Visibility is written whenever it is set, false included.
    if (visible) record->set("visible", *visible);
    if (filters) record->set("filters", *filters);
    return record;
}

core::Value FrameData::toValue() const {
    core::RecordPtr record = core::Record::create();
    // Labels are written only when there are any, while "objects" is always written, even as an
    // empty array.
    if (!labels.empty()) {
        core::ArrayPtr names = core::makeArray();
        for (const std::string& label : labels) names->push_back(label);
        record->set("labels", names);
    }
    core::ArrayPtr objectValues = core::makeArray();
    for (const FrameObjectData& object : objects) objectValues->push_back(object.toValue());
    record->set("objects", objectValues);
    return record;
}

LibraryData& LibraryData::frameRate(double value) {
    frameRate_ = value;
    return *this;
}

std::size_t LibraryData::bitmap(int id, const std::string& path, const std::optional<std::string>& alpha,
                                const std::optional<std::string>& className) {
    // The "alpha" and "className" keys appear only when given.
    core::RecordPtr bitmapRecord = symbolRecord(0, id);
    bitmapRecord->set("path", path);
    if (alpha) bitmapRecord->set("alpha", *alpha);
    if (className) bitmapRecord->set("className", *className);
    return record(bitmapRecord);
}

std::size_t LibraryData::shape(int id, const ShapeCommands& commands) {
    core::RecordPtr shapeRecord = symbolRecord(4, id);
    shapeRecord->set("commands", commands.toValue());
    return record(shapeRecord);
}

std::size_t LibraryData::sprite(int id, const std::vector<FrameData>& frames,
                                const std::optional<std::string>& className) {
    core::RecordPtr spriteRecord = spriteValue(id, frames);
    if (className) spriteRecord->set("className", *className);
    return record(spriteRecord);
}

std::size_t LibraryData::button(int id, const ButtonStates& states, const std::optional<std::string>& className) {
    core::RecordPtr buttonRecord = symbolRecord(1, id);
    if (className) buttonRecord->set("className", *className);
    // Each state present becomes a sprite record with id 0, nested inside the button and not added
    // to the symbols. An absent state writes no key.
    const auto setState = [&buttonRecord](const char* key, const std::optional<std::vector<FrameData>>& frames) {
        if (frames) buttonRecord->set(key, spriteValue(0, *frames));
    };
    setState("downState", states.down);
    setState("hitState", states.hit);
    setState("overState", states.over);
    setState("upState", states.up);
    return record(buttonRecord);
}

std::size_t LibraryData::rootSprite(int id, const std::vector<FrameData>& frames) {
    // sprite records the frames first, so the root is the new record's position. A later
    // rootPosition call replaces it.
    root_ = sprite(id, frames);
    return root_;
}

LibraryData& LibraryData::scale9Grid(std::size_t position, double x, double y, double width, double height) {
    // at() throws std::out_of_range for a position never recorded. The grid is scaled like other
    // lengths but kept as doubles without truncation, so x 1.5 writes 30.
    symbols_.at(position).asRecord()->set("scale9Grid", arrayOf<double>({x * 20, y * 20, width * 20, height * 20}));
    return *this;
}

std::size_t LibraryData::record(core::Value value) {
    // Positions count from 0 in insertion order: the first record is 0 and the next is 1.
    symbols_.push_back(std::move(value));
    return symbols_.size() - 1;
}

LibraryData& LibraryData::rootPosition(std::size_t position) {
    // The position is not checked against the symbols; toValue writes it as given.
    root_ = position;
    return *this;
}

core::Value LibraryData::toValue() const {
    core::RecordPtr data = core::Record::create();
    data->set("version", 1);
    data->set("frameRate", frameRate_);
    // The root stays at 0, the first record, unless rootSprite or rootPosition set it.
    data->set("root", static_cast<int>(root_));
    data->set("symbols", core::makeArray(symbols_));
    return data;
}

std::string LibraryData::toJson() const {
    return core::json::stringify(toValue());
}

}  // namespace test_support

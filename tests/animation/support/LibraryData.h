#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/core/Value.h"

// Writers of animation library data for tests: the records of bitmaps, shapes (with their command
// stream) and sprites (with frames and frame objects), and the whole data object around them.
//
// Lengths are written in the data's own unit, twentieths of a pixel, unless a helper says it takes
// pixels.
namespace test_support {

// Twentieths of a pixel for a length in pixels.
constexpr int twips(double pixels) {
    return static_cast<int>(pixels * 20);
}

// A matrix record: a, b, c, d as they are, tx and ty in twentieths of a pixel.
struct MatrixData {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    // A translation by pixels.
    static MatrixData translation(double x, double y) { return {1, 0, 0, 1, twips(x) * 1.0, twips(y) * 1.0}; }
    // A scale, then a translation by pixels.
    static MatrixData scaleThenTranslate(double scaleX, double scaleY, double x, double y) {
        return {scaleX, 0, 0, scaleY, twips(x) * 1.0, twips(y) * 1.0};
    }

    core::Value toValue() const;
};

// A colour-transform record, written with every number times 20 as the data stores it.
struct ColorTransformData {
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 1;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;

    core::Value toValue() const;
};

// Appends out of line: GCC's flow analysis, seeing a constant kind through an inlined push_back,
// warns that the string alternative of the value may be read uninitialized.
void appendValue(core::Array& array, core::Value value);

// The command stream of a shape record. Coordinates are in twentieths of a pixel.
class ShapeCommands {
public:
    ShapeCommands& beginBitmapFill(int bitmapSymbolId, std::optional<MatrixData> matrix = std::nullopt,
                                   bool repeat = false, bool smooth = true);
    ShapeCommands& beginFill(std::int32_t color, double alpha = 1);
    // fillType "linear" or "radial"; the gradient box matrix as the data stores it.
    ShapeCommands& beginGradientFill(const std::string& fillType, const std::vector<std::int32_t>& colors,
                                     const std::vector<double>& alphas, const std::vector<int>& ratios,
                                     const MatrixData& matrix, const std::string& spreadMethod = "pad",
                                     const std::string& interpolationMethod = "rgb", double focalPointRatio = 0);
    ShapeCommands& lineStyleNone();
    ShapeCommands& lineStyle(double thickness, std::int32_t color, double alpha = 1);
    ShapeCommands& curveTo(int controlX, int controlY, int anchorX, int anchorY);
    ShapeCommands& endFill();
    ShapeCommands& lineTo(int x, int y);
    ShapeCommands& moveTo(int x, int y);
    // A closed rectangle path, in pixels.
    ShapeCommands& rectangle(double x, double y, double width, double height);
    // A closed circle path of eight quadratic curves, in pixels.
    ShapeCommands& circle(double centerX, double centerY, double radius);
    // Any value appended to the stream as it is (for streams the reader must skip or cut short).
    ShapeCommands& raw(core::Value value);

    // A filled rectangle, in pixels: fill, path, end.
    static ShapeCommands filledRectangle(double x, double y, double width, double height, std::int32_t color,
                                         double alpha = 1);

    core::ArrayPtr toValue() const;
    const core::Array& values() const { return values_; }

private:
    template <typename... Elements>
    void append(Elements... elements) {
        (appendValue(values_, core::Value(std::move(elements))), ...);
    }

    core::Array values_;
};

// FrameObjectAction codes.
enum class FrameAction { PLACE = 0, UPDATE = 1, REMOVE = 2 };

// One frame-object record. Keys left unset are not written.
struct FrameObjectData {
    FrameAction type = FrameAction::PLACE;
    int id = 0;
    int symbol = 0;
    int depth = 0;
    int clipDepth = 0;
    std::optional<MatrixData> matrix;
    std::optional<ColorTransformData> colorTransform;
    std::optional<std::string> name;
    std::optional<std::string> blendMode;
    std::optional<bool> visible;
    std::optional<core::Value> filters;

    static FrameObjectData place(int id, int symbol, int depth) { return of(FrameAction::PLACE, id, symbol, depth); }
    static FrameObjectData update(int id) { return of(FrameAction::UPDATE, id); }
    static FrameObjectData remove(int id) { return of(FrameAction::REMOVE, id); }
    static FrameObjectData of(FrameAction type, int id, int symbol = 0, int depth = 0);

    // A translation by pixels.
    FrameObjectData& at(double x, double y);
    FrameObjectData& withMatrix(const MatrixData& value);
    FrameObjectData& withColorTransform(const ColorTransformData& value);
    FrameObjectData& withClipDepth(int value);
    FrameObjectData& named(std::string value);
    FrameObjectData& withBlendMode(std::string value);
    // The "filters" value as written: an array of entries, each an array of a code and its arguments.
    FrameObjectData& withFilters(core::Value value);

    core::Value toValue() const;
};

// One frame record.
struct FrameData {
    FrameData(std::vector<FrameObjectData> frameObjects = {}, std::vector<std::string> frameLabels = {})
        : objects(std::move(frameObjects)), labels(std::move(frameLabels)) {}

    std::vector<FrameObjectData> objects;
    std::vector<std::string> labels;

    core::Value toValue() const;
};

// The frames of a button's states; a state left empty is not written.
struct ButtonStates {
    std::optional<std::vector<FrameData>> up;
    std::optional<std::vector<FrameData>> over;
    std::optional<std::vector<FrameData>> down;
    std::optional<std::vector<FrameData>> hit;
};

// The whole library data object: "frameRate", "root" and "symbols". The root is the position in
// "symbols" of the sprite record given to `rootSprite`.
class LibraryData {
public:
    LibraryData& frameRate(double value);

    // Each adds one symbol record and answers its position in "symbols".
    std::size_t bitmap(int id, const std::string& path, const std::optional<std::string>& alpha = std::nullopt,
                       const std::optional<std::string>& className = std::nullopt);
    std::size_t shape(int id, const ShapeCommands& commands);
    std::size_t sprite(int id, const std::vector<FrameData>& frames,
                       const std::optional<std::string>& className = std::nullopt);
    // A button record; each state present is a sprite record of these frames (its id 0).
    std::size_t button(int id, const ButtonStates& states, const std::optional<std::string>& className = std::nullopt);
    // A sprite record that becomes the root.
    std::size_t rootSprite(int id, const std::vector<FrameData>& frames);
    // Gives the sprite record at `position` a scale-9 grid, in pixels.
    LibraryData& scale9Grid(std::size_t position, double x, double y, double width, double height);
    // Any value as a symbol record (null and malformed records included).
    std::size_t record(core::Value value);

    LibraryData& rootPosition(std::size_t position);

    core::Value toValue() const;
    std::string toJson() const;

private:
    double frameRate_ = 30;
    std::size_t root_ = 0;
    core::Array symbols_;
};

}  // namespace test_support

#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "kit/core/Value.h"
#include "kit/view/geom/Matrix.h"

namespace anim {

// One drawing command of a shape or of a glyph outline, as read from the library data's command
// stream. Coordinates are in pixels. Immutable once built. Lists of commands are kept in a compact
// form of their own (AnimShapeCommandList.h); this is the whole command as one value.
class AnimShapeCommand {
public:
    struct BeginBitmapFill {
        // Symbol id of the bitmap symbol whose image fills.
        std::int32_t bitmap = 0;
        std::optional<view::geom::Matrix> matrix;
        bool repeat = false;
        bool smooth = false;
        friend bool operator==(const BeginBitmapFill&, const BeginBitmapFill&) = default;
    };
    struct BeginFill {
        std::int32_t color = 0;  // RGB
        double alpha = 0;
        friend bool operator==(const BeginFill&, const BeginFill&) = default;
    };
    // The type, spread and interpolation names are kept as the data gives them; they are
    // interpreted only when drawn.
    struct BeginGradientFill {
        core::Value fillType;
        std::optional<std::vector<std::int32_t>> colors;
        std::optional<std::vector<double>> alphas;
        std::optional<std::vector<std::int32_t>> ratios;
        std::optional<view::geom::Matrix> matrix;
        core::Value spreadMethod;
        core::Value interpolationMethod;
        double focalPointRatio = 0;
        friend bool operator==(const BeginGradientFill&, const BeginGradientFill&) = default;
    };
    struct CurveTo {
        double controlX = 0;
        double controlY = 0;
        double anchorX = 0;
        double anchorY = 0;
        friend bool operator==(const CurveTo&, const CurveTo&) = default;
    };
    struct EndFill {
        friend bool operator==(const EndFill&, const EndFill&) = default;
    };
    // Every argument stays loosely typed (each may be null); a null thickness stops strokes.
    struct LineStyle {
        core::Value thickness;
        core::Value color;
        core::Value alpha;
        core::Value pixelHinting;
        core::Value scaleMode;
        core::Value caps;
        core::Value joints;
        core::Value miterLimit;
        friend bool operator==(const LineStyle&, const LineStyle&) = default;
    };
    struct LineTo {
        double x = 0;
        double y = 0;
        friend bool operator==(const LineTo&, const LineTo&) = default;
    };
    struct MoveTo {
        double x = 0;
        double y = 0;
        friend bool operator==(const MoveTo&, const MoveTo&) = default;
    };

    // The alternatives in their fixed index order.
    using Alternative =
        std::variant<BeginBitmapFill, BeginFill, BeginGradientFill, CurveTo, EndFill, LineStyle, LineTo, MoveTo>;

    template <typename Command>
        requires std::is_constructible_v<Alternative, Command&&>
    AnimShapeCommand(Command&& command) : alternative_(std::forward<Command>(command)) {}

    const Alternative& alternative() const { return alternative_; }
    std::size_t index() const { return alternative_.index(); }
    // The command when it is of kind T, else null.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&alternative_);
    }

    friend bool operator==(const AnimShapeCommand&, const AnimShapeCommand&) = default;

private:
    Alternative alternative_;
};

}  // namespace anim

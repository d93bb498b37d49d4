#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "kit/view/display/DrawingSpans.h"
#include "kit/view/display/GraphicsDrawing.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"

namespace view::display {

class DisplayObject;

// The vector drawing of a shape or sprite: a recorded list of drawing commands, in call order.
// Fills use the even-odd rule; a fill's open outline is closed back to its start.
// Copies share one recording, and the drawing made from it, until one of them changes (copy on write),
// so a thousand copies of a large drawing cost little more than one.
class Graphics {
public:
    struct BeginFill {
        FillStyle fill;
        friend bool operator==(const BeginFill&, const BeginFill&) = default;
    };
    struct EndFill {
        friend bool operator==(const EndFill&, const EndFill&) = default;
    };
    // A line style, or none when the lines that follow are not drawn.
    struct SetLineStyle {
        std::optional<LineStyle> style;
        friend bool operator==(const SetLineStyle&, const SetLineStyle&) = default;
    };
    struct MoveTo {
        geom::Point point;
        friend bool operator==(const MoveTo&, const MoveTo&) = default;
    };
    struct LineTo {
        geom::Point point;
        friend bool operator==(const LineTo&, const LineTo&) = default;
    };
    struct CurveTo {
        geom::Point control;
        geom::Point anchor;
        friend bool operator==(const CurveTo&, const CurveTo&) = default;
    };
    using Command = std::variant<BeginFill, EndFill, SetLineStyle, MoveTo, LineTo, CurveTo>;

    Graphics() = default;
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void beginFill(std::uint32_t color, double alpha = 1);
    // `colors`, `alphas` and `ratios` pair up by index; stops beyond the shortest list are dropped.
    // No matrix means the unit gradient square as it stands.
    void beginGradientFill(GradientType type, const std::vector<std::int32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<std::int32_t>& ratios,
                           const std::optional<geom::Matrix>& matrix = std::nullopt,
                           SpreadMethod spreadMethod = SpreadMethod::Pad,
                           InterpolationMethod interpolationMethod = InterpolationMethod::Rgb,
                           double focalPointRatio = 0);
    void beginGradientFill(const Gradient& gradient);
    // Null bitmap data starts no fill.
    void beginBitmapFill(std::shared_ptr<BitmapData> bitmapData,
                         const std::optional<geom::Matrix>& matrix = std::nullopt,
                         BitmapRepeat repeat = BitmapRepeat::Repeat, Smoothing smoothing = Smoothing::Off);
    void endFill();

    // No line for the segments that follow.
    void lineStyle();
    void lineStyle(const LineStyle& style);

    void moveTo(double x, double y);
    void lineTo(double x, double y);
    // A quadratic curve.
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);

    // Conveniences built from the calls above.
    void drawRect(double x, double y, double width, double height);
    void drawEllipse(double x, double y, double width, double height);
    void drawCircle(double centerX, double centerY, double radius);

    void clear();
    // This drawing becomes a copy of `source`'s (bitmap data is shared, not copied). The two share
    // their commands until either changes.
    void copyFrom(const Graphics& source);

    const std::vector<Command>& commands() const { return recording_->commands; }
    bool isEmpty() const { return recording_->commands.empty(); }

    // The drawing as fill and stroke items, ready to paint; rebuilt after each change.
    const GraphicsDrawing& drawing() const;
    // How far the drawing's edges run, made with the drawing.
    const DrawingSpans& spans() const;

    // The bounds of fills and strokes (strokes grown by half their thickness); empty when nothing is drawn.
    geom::Rectangle bounds() const;
    // True when the point lies inside a fill, by the even-odd rule (strokes do not count).
    bool hitTestPoint(double localX, double localY) const;

    // Grows by one on every change; a renderer compares it with the value it saw last.
    std::uint64_t changeCount() const { return changeCount_; }
    // Grows whenever the pixels of a bitmap that fills part of this drawing change.
    std::uint64_t bitmapFillChangeCount() const;
    bool hasBitmapFills() const { return !recording_->bitmapFills.empty(); }
    // The object showing this drawing, told of each change; null when none is.
    void setShownBy(DisplayObject* object) { shownBy_ = object; }

private:
    // The commands and what is made of them, shared by copies. Only a drawing that holds the
    // recording alone changes it; the drawing and its spans are made once, under the lock, by whichever
    // holder asks first.
    struct Recording {
        std::vector<Command> commands;
        // The bitmap data of the bitmap fills among the commands.
        std::vector<std::shared_ptr<BitmapData>> bitmapFills;
        std::mutex drawingLock;
        std::optional<GraphicsDrawing> drawing;
        DrawingSpans spans;
    };

    // The recording's drawing, made first if it is not yet; called under its lock.
    static const GraphicsDrawing& madeDrawing(Recording& recording);

    // The recording, first made this drawing's own when it is shared.
    Recording& ownRecording();
    void append(Command command);
    void changed();

    std::shared_ptr<Recording> recording_ = std::make_shared<Recording>();
    std::uint64_t changeCount_ = 0;
    DisplayObject* shownBy_ = nullptr;
};

}  // namespace view::display

/*
 * Records drawing calls into a recording that copies share, and turns that recording into fill and
 * stroke items only when they are first needed. Every drawing call goes through append, which
 * first takes a private copy of the recording if another Graphics shares it and drops any drawing
 * already made from it. append then stores the command, bumps the change count and tells the
 * showing object. drawing() and spans() replay the commands once per recording, under its lock, so
 * all holders of the recording see the same result. bounds and hitTestPoint read those items.
 */
#include "kit/view/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/core/Overloaded.h"
#include "kit/view/display/BitmapData.h"
#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/OutlineHitTest.h"

namespace view::display {

// use_count above one means a copyFrom partner still holds this recording. The commands and bitmap
// list are copied into a fresh one, so the partner's commands and drawing stay as they were.
Graphics::Recording& Graphics::ownRecording() {
    if (recording_.use_count() > 1) {
        auto own = std::make_shared<Recording>();
        own->commands = recording_->commands;
        own->bitmapFills = recording_->bitmapFills;
        recording_ = std::move(own);
    }
    // The caller is about to change the commands, so the cached drawing is dropped; the next
    // drawing() call rebuilds it.
    recording_->drawing.reset();
    return *recording_;
}

void Graphics::append(Command command) {
    Recording& recording = ownRecording();
    // The bitmap data of each bitmap fill is kept so bitmapFillChangeCount can notice when its
    // pixels change.
    if (const auto* begin = std::get_if<BeginFill>(&command)) {
        if (const auto* bitmap = std::get_if<BitmapFill>(&begin->fill)) {
            recording.bitmapFills.push_back(bitmap->bitmapData);
        }
    }
    recording.commands.push_back(std::move(command));
    changed();
}

void Graphics::changed() {
    ++changeCount_;
    if (shownBy_) shownBy_->markContentChanged();
}

void Graphics::beginFill(std::uint32_t color, double alpha) {
    // Only the low 24 bits are kept, so 0xFF336699 is recorded as 0x336699.
    append(BeginFill{SolidFill{color & 0xFFFFFFu, alpha}});
}

void Graphics::beginGradientFill(GradientType type, const std::vector<std::int32_t>& colors,
                                 const std::vector<double>& alphas, const std::vector<std::int32_t>& ratios,
                                 const std::optional<geom::Matrix>& matrix, SpreadMethod spreadMethod,
                                 InterpolationMethod interpolationMethod, double focalPointRatio) {
    Gradient gradient{type, {}, matrix.value_or(geom::Matrix{}), spreadMethod, interpolationMethod, focalPointRatio};
    // Stops pair up by index up to the shortest list: 3 colours, 2 alphas and 4 ratios give 2
    // stops.
    const std::size_t count = std::min({colors.size(), alphas.size(), ratios.size()});
    for (std::size_t index = 0; index < count; ++index) {
        // A colour of -1 becomes 0xFFFFFF after the cast and mask. Ratios are clamped to the
        // 0..255 range, so -5 becomes 0 and 300 becomes 255.
        gradient.stops.push_back({static_cast<std::uint32_t>(colors[index]) & 0xFFFFFFu, alphas[index],
                                  double(std::clamp(ratios[index], 0, 255))});
    }
    beginGradientFill(gradient);
}

void Graphics::beginGradientFill(const Gradient& gradient) {
    append(BeginFill{GradientFill{gradient}});
}

void Graphics::beginBitmapFill(std::shared_ptr<BitmapData> bitmapData, const std::optional<geom::Matrix>& matrix,
                               BitmapRepeat repeat, Smoothing smoothing) {
    // Nothing is recorded and no change is counted, so any fill already begun stays open.
    if (!bitmapData) return;
    append(BeginFill{BitmapFill{std::move(bitmapData), matrix.value_or(geom::Matrix{}), repeat, smoothing}});
}

void Graphics::endFill() {
    append(EndFill{});
}

void Graphics::lineStyle() {
    // An empty style makes the builder stop stroking until the next style is set.
    append(SetLineStyle{});
}

void Graphics::lineStyle(const LineStyle& style) {
    LineStyle kept = style;
    kept.color &= 0xFFFFFFu;
    // The negated test also catches NaN, so NaN and negative thicknesses both become 0, a
    // hairline.
    if (!(kept.thickness >= 0)) kept.thickness = 0;
    append(SetLineStyle{kept});
}

void Graphics::moveTo(double x, double y) {
    append(MoveTo{{x, y}});
}

void Graphics::lineTo(double x, double y) {
    append(LineTo{{x, y}});
}

void Graphics::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    append(CurveTo{{controlX, controlY}, {anchorX, anchorY}});
}

void Graphics::drawRect(double x, double y, double width, double height) {
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    // The closing line back to the start gives five commands; a negative width or height draws the
    // mirrored rectangle.
    lineTo(x, y);
}

void Graphics::drawEllipse(double x, double y, double width, double height) {
    // Eight quadratic arcs of 45 degrees each; the control point sits at the tangents' crossing.
    const double radiusX = width / 2;
    const double radiusY = height / 2;
    const double centerX = x + radiusX;
    const double centerY = y + radiusY;
    const double step = std::numbers::pi / 4;
    // 1 / cos(22.5°) is about 1.0824, which pushes the control point out past the radius to where
    // the tangents cross.
    const double controlScale = 1 / std::cos(step / 2);
    moveTo(centerX + radiusX, centerY);
    // Angles run from π/4 up to 2π, so the last arc ends back at the starting point on the right.
    for (int index = 1; index <= 8; ++index) {
        const double angle = step * index;
        const double middle = angle - step / 2;
        curveTo(centerX + radiusX * controlScale * std::cos(middle),
                centerY + radiusY * controlScale * std::sin(middle), centerX + radiusX * std::cos(angle),
                centerY + radiusY * std::sin(angle));
    }
}

void Graphics::drawCircle(double centerX, double centerY, double radius) {
    drawEllipse(centerX - radius, centerY - radius, radius * 2, radius * 2);
}

void Graphics::clear() {
    // Clearing an empty drawing counts no change. Otherwise a fresh recording replaces the shared
    // one, so copies keep their commands.
    if (isEmpty()) return;
    recording_ = std::make_shared<Recording>();
    changed();
}

void Graphics::copyFrom(const Graphics& source) {
    if (&source == this) return;
    // Both drawings now hold the same recording, and either one's next append copies it. Only this
    // drawing's change count grows.
    recording_ = source.recording_;
    changed();
}

std::uint64_t Graphics::bitmapFillChangeCount() const {
    // Counts only grow, so their sum changes exactly when one of them does.
    std::uint64_t sum = 0;
    // For example, two bitmaps with counts 3 and 5 give a sum of 8.
    for (const auto& bitmapData : recording_->bitmapFills) sum += bitmapData->changeCount();
    return sum;
}

const GraphicsDrawing& Graphics::drawing() const {
    // The lock guards the shared recording's cached drawing, since other Graphics that share it
    // may ask for the drawing at the same time.
    const std::lock_guard lock(recording_->drawingLock);
    return madeDrawing(*recording_);
}

const DrawingSpans& Graphics::spans() const {
    const std::lock_guard lock(recording_->drawingLock);
    // The spans are made together with the drawing, so the drawing has to exist first.
    madeDrawing(*recording_);
    return recording_->spans;
}

const GraphicsDrawing& Graphics::madeDrawing(Recording& recording) {
    if (recording.drawing) return *recording.drawing;
    GraphicsDrawingBuilder builder;
    // The commands are replayed in call order, because the builder's result depends on which fill
    // and line style are open at each segment.
    for (const Command& command : recording.commands) {
        std::visit(core::Overloaded{
                       [&](const BeginFill& fill) { builder.beginFill(fill.fill); },
                       [&](const EndFill&) { builder.endFill(); },
                       [&](const SetLineStyle& line) { builder.lineStyle(line.style); },
                       [&](const MoveTo& move) { builder.moveTo(move.point); },
                       [&](const LineTo& line) { builder.lineTo(line.point); },
                       [&](const CurveTo& curve) { builder.curveTo(curve.control, curve.anchor); },
                   },
                   command);
    }
    recording.drawing = builder.finish();
    recording.spans = spansOf(*recording.drawing);
    return *recording.drawing;
}

geom::Rectangle Graphics::bounds() const {
    std::optional<geom::Rectangle> result;
    const auto unite = [&result](const geom::Rectangle& rectangle) {
        if (!result) {
            result = rectangle;
            return;
        }
        const double left = std::min(result->left(), rectangle.left());
        const double top = std::min(result->top(), rectangle.top());
        result = geom::Rectangle{left, top, std::max(result->right(), rectangle.right()) - left,
                                 std::max(result->bottom(), rectangle.bottom()) - top};
    };
    // For example, a stroke outline of (0,0,10,10) drawn 4 thick adds (-2,-2,14,14). A hairline
    // adds only its outline.
    for (const DrawingItem& item : drawing().items) {
        if (const auto* fill = std::get_if<FillItem>(&item)) {
            if (auto outline = fill->outline.bounds()) unite(*outline);
            continue;
        }
        const auto& stroke = std::get<StrokeItem>(item);
        if (auto outline = stroke.outline.bounds()) {
            const double half = stroke.style.thickness / 2;
            unite({outline->x - half, outline->y - half, outline->width + 2 * half, outline->height + 2 * half});
        }
    }
    // When no item draws anything, a default rectangle is returned.
    return result.value_or(geom::Rectangle{});
}

bool Graphics::hitTestPoint(double localX, double localY) const {
    // The test stops at the first fill that contains the point.
    return std::ranges::any_of(drawing().items, [&](const DrawingItem& item) {
        const auto* fill = std::get_if<FillItem>(&item);
        return fill && outlineContains(fill->outline, {localX, localY});
    });
}

}  // namespace view::display

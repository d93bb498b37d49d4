#include "kit/view/render/DrawingBudget.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>

#include "kit/view/display/Bitmap.h"
#include "kit/view/display/Graphics.h"
#include "kit/view/render/PaintedBounds.h"
#include "kit/view/render/PixelRectangle.h"
#include "kit/view/text/TextField.h"

namespace view::render {

namespace {

// Covering a pixel costs a sixteenth of stepping an edge over a row.
constexpr std::int64_t PIXELS_PER_UNIT = 16;

// Goes over the objects a frame shows in the order they are drawn, telling `visit` each one with the
// work counted up to and with it; stops when `visit` says so.
class WorkWalk {
public:
    using Visit = std::function<bool(const display::DisplayObject&, std::int64_t)>;
    WorkWalk(const FrameSetup& setup, Visit visit)
        : frame_{0, 0, setup.width, setup.height}, root_(setup.rootMatrix), visit_(std::move(visit)) {}

    std::int64_t walk(const display::DisplayObject& root) {
        object(root, root_);
        return work_;
    }

private:
    // Work of drawing `commands` over `painted` (frame pixels), their edges crossing `rows` frame rows
    // in all; no edge crosses more rows than the drawing shows.
    std::int64_t drawingWork(std::int64_t commands, std::int64_t edges, double rows,
                             const PixelRectangle& painted) const {
        const PixelRectangle shown = intersection(painted, frame_);
        if (isEmpty(shown)) return commands;
        const double mostRows = double(edges) * double(shown.height);
        const std::int64_t crossed = rows < mostRows ? std::int64_t(std::ceil(rows)) : std::int64_t(mostRows);
        return commands + crossed + area(shown) / PIXELS_PER_UNIT;
    }

    // Work of drawing `commands` whose edges each span the whole of `painted`.
    std::int64_t drawingWork(std::int64_t commands, const PixelRectangle& painted) const {
        return drawingWork(commands, commands, std::numeric_limits<double>::infinity(), painted);
    }

    std::int64_t ownWork(const display::DisplayObject& object, const geom::Matrix& matrix) const {
        std::int64_t work = 0;
        if (const display::Graphics* graphics = object.contentGraphics(); graphics && !graphics->isEmpty()) {
            const display::DrawingSpans& spans = graphics->spans();
            work += drawingWork(std::int64_t(graphics->commands().size()), spans.edges(),
                                spans.rowsUnder(matrix.b, matrix.d), paintedPixels(*graphics, matrix));
        }
        if (const auto* bitmap = dynamic_cast<const display::Bitmap*>(&object); bitmap && bitmap->bitmapData()) {
            const display::BitmapData& data = *bitmap->bitmapData();
            work += drawingWork(1, paintedPixels({0, 0, double(data.width()), double(data.height())}, matrix));
        }
        if (const auto* field = dynamic_cast<const text::TextField*>(&object)) {
            work += drawingWork(std::int64_t(field->text().size()) + 1,
                                paintedPixels({0, 0, field->boxWidth(), field->boxHeight()}, matrix));
        }
        return work;
    }

    // A mask's shape: its own drawing and its shown children's, where its own parents place it.
    std::int64_t maskWork(const display::DisplayObject& mask, const geom::Matrix& matrix) const {
        std::int64_t work = ownWork(mask, matrix);
        for (const auto& child : mask.displayedChildren()) {
            if (child->visible()) work += maskWork(*child, child->matrix().concatenated(matrix));
        }
        return work;
    }

    void object(const display::DisplayObject& shown, const geom::Matrix& outer) {
        if (stopped_ || !shown.visible() || shown.isMask()) return;
        const geom::Matrix matrix = shown.matrix().concatenated(outer);
        // The renderer makes a mask's coverage once a frame, however many objects it clips.
        if (const auto mask = shown.mask(); mask && countedMasks_.insert(mask.get()).second) {
            work_ += maskWork(*mask, mask->matrix().concatenated(mask->lastOwnersMatrix().concatenated(root_)));
        }
        work_ += ownWork(shown, matrix);
        if (!visit_(shown, work_)) {
            stopped_ = true;
            return;
        }
        for (const auto& child : shown.displayedChildren()) object(*child, matrix);
    }

    PixelRectangle frame_;
    geom::Matrix root_;
    Visit visit_;
    std::int64_t work_ = 0;
    bool stopped_ = false;
    std::unordered_set<const display::DisplayObject*> countedMasks_;
};

}  // namespace

std::int64_t DrawingBudget::workOf(const display::DisplayObject& root, const FrameSetup& setup) {
    return WorkWalk(setup, [](const display::DisplayObject&, std::int64_t) { return true; }).walk(root);
}

bool DrawingBudget::plan(const display::DisplayObject& root, const FrameSetup& setup) {
    drawn_.clear();
    const std::int64_t framePixels = std::int64_t{std::max(setup.width, 0)} * std::max(setup.height, 0);
    budget_ = std::max(limits_.leastWork, framePixels * limits_.workPerPixel);
    work_ = workOf(root, setup);
    if (fits()) return true;
    WorkWalk(setup, [this](const display::DisplayObject& object, std::int64_t work) {
        if (work > budget_) return false;
        drawn_.insert(&object);
        return true;
    }).walk(root);
    return false;
}

}  // namespace view::render

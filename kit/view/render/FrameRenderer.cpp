#include "kit/view/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

#include "kit/view/render/BandPlan.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/PartApron.h"
#include "kit/view/render/PixelPlane.h"
#include "kit/view/render/PngWriter.h"
#include "kit/view/render/RegionCulling.h"

namespace view::render {

namespace {

constexpr std::size_t MOST_THREADS = 4;
// Bands per thread: the work of a frame is seldom spread evenly over its rows (a band of four may hold
// most of it), so threads take more, thinner bands from one queue and the last band left is small.
// A frame holding layers gets one band per thread: each band crossing a layer makes its image whole,
// so more bands would repeat that work.
constexpr std::size_t BANDS_PER_THREAD = 8;
constexpr std::size_t BANDS_PER_THREAD_WITH_LAYERS = 1;
// Bands thinner than this cost more in walking the tree than they save.
constexpr int THINNEST_BAND = 64;

std::size_t threadCount(const FrameThreading& threading) {
    if (threading.threads > 0) return threading.threads;
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MOST_THREADS);
}

}  // namespace

FrameSetup stageFrameSetup(const display::Stage& stage, double scale) {
    return {static_cast<int>(std::ceil(stage.stageWidth() * scale)),
            static_cast<int>(std::ceil(stage.stageHeight() * scale)), 0xFF000000u | stage.color(),
            geom::Matrix{scale, 0, 0, scale, 0, 0}};
}

FrameRenderer::FrameRenderer() : FrameRenderer(FrameThreading{}) {}

FrameRenderer::FrameRenderer(const FrameThreading& threading) : threading_(threading) {}

FrameRenderer::FrameRenderer(const FrameThreading& threading, LayerKeeping keeping)
    : threading_(threading), keeping_(keeping) {}

FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::render(display::DisplayObject& root, const FrameSetup& setup) {
    damage_.clear();
    layerStatistics_ = {};
    const bool sameFrame = lastSetup_ == setup && lastRoot_ == &root && frame_;
    if (sameFrame && !root.changeMarkedBelow() && !tracker_.drawn().watched) return false;
    prepareFrame(setup);
    tracker_.update(root, setup, damage_);
    planDrawing(root, setup);
    damage_.clipTo(cairo_image_surface_get_width(frame_.get()), cairo_image_surface_get_height(frame_.get()));
    draw(root, setup);
    root.markChangesRendered();
    lastSetup_ = setup;
    lastRoot_ = &root;
    return !damage_.isEmpty();
}

void FrameRenderer::prepareFrame(const FrameSetup& setup) {
    const int width = std::max(setup.width, 1);
    const int height = std::max(setup.height, 1);
    if (frame_ && cairo_image_surface_get_width(frame_.get()) == width &&
        cairo_image_surface_get_height(frame_.get()) == height) {
        return;
    }
    frame_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

void FrameRenderer::planDrawing(const display::DisplayObject& root, const FrameSetup& setup) {
    const bool lastFitted = drawingBudget_.fits();
    if (!drawingBudget_.plan(root, setup)) {
        skippedFills_.reportOnce("drawing work past the budget",
                                 "The drawings of this frame pass the budget of " +
                                     std::to_string(drawingBudget_.budget()) +
                                     " units of drawing work; those past it are not drawn");
    }
    if (!lastFitted || !drawingBudget_.fits())
        damage_.add({0, 0, cairo_image_surface_get_width(frame_.get()), cairo_image_surface_get_height(frame_.get())});
}

void FrameRenderer::draw(const display::DisplayObject& root, const FrameSetup& setup) {
    const std::vector<PixelRectangle> pieces = bands();
    const std::size_t runners = pieces.size() > 1 && threads_ ? threads_->runners() : 1;
    while (renderers_.size() < runners)
        renderers_.push_back(std::make_unique<CairoRenderer>(skippedFills_, sharedCache_));
    cairo_surface_flush(frame_.get());
    unsigned char* data = cairo_image_surface_get_data(frame_.get());
    const int width = cairo_image_surface_get_width(frame_.get());
    const int height = cairo_image_surface_get_height(frame_.get());
    const int stride = cairo_image_surface_get_stride(frame_.get());
    // A layer cut short by the budget is not kept: where the budget cuts moves with what comes before.
    const LayerKeeping keeping = drawingBudget_.fits() ? keeping_ : LayerKeeping::Off;
    // Each runner adds up the layer statistics of the parts it draws.
    std::vector<CairoRenderer::LayerStatistics> runnerStatistics(runners);
    // Each part is drawn with its apron (PartApron.h), into the frame or a frame image of the runner's.
    const auto drawPiece = [&](std::size_t runner, std::size_t index, FramePixels target) {
        CairoRenderer& renderer = *renderers_[runner];
        const PixelRectangle drawn = withApron(pieces[index]);
        renderer.drawInto(target.data, width, height, stride, drawn);
        RegionCulling culling(tracker_.drawn(), drawn);
        DisplayListWalker(renderer, &culling, keeping, drawingBudget_).renderFrame(root, setup);
        runnerStatistics[runner] += renderer.layerStatistics();
    };
    const FramePixels frame{data, stride};
    if (pieces.size() > 1 && threads_) {
        // A band whose apron is the last row of another band, which another thread may be drawing, is
        // drawn into the runner's own frame image and copied into the frame; the others into the frame.
        std::vector<char> apronShared(pieces.size());
        for (std::size_t index = 0; index < pieces.size(); ++index)
            apronShared[index] = apronInAnotherPart(pieces, index);
        if (std::ranges::find(apronShared, char{1}) != apronShared.end()) prepareRunnerFrames(runners);
        threads_->run(pieces.size(), [&](std::size_t runner, std::size_t index) {
            if (!apronShared[index]) {
                const KeptApron kept(frame, pieces[index]);
                drawPiece(runner, index, frame);
                return;
            }
            cairo_surface_t* image = runnerFrames_[runner].get();
            const FramePixels own{cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image)};
            drawPiece(runner, index, own);
            copyPart(own, frame, pieces[index]);
        });
    } else {
        for (std::size_t index = 0; index < pieces.size(); ++index) {
            const KeptApron kept(frame, pieces[index]);
            drawPiece(0, index, frame);
        }
    }
    for (const CairoRenderer::LayerStatistics& statistics : runnerStatistics) layerStatistics_ += statistics;
    // Once per frame, however many parts each renderer drew: what a frame used is kept for the next.
    for (const auto& renderer : renderers_) renderer->endFrameParts();
    sharedCache_->sweep();
    cairo_surface_mark_dirty(frame_.get());
}

// Frame images of their own for the runners drawing bands, of the frame's size and stride.
void FrameRenderer::prepareRunnerFrames(std::size_t runners) {
    const int width = cairo_image_surface_get_width(frame_.get());
    const int height = cairo_image_surface_get_height(frame_.get());
    for (SurfaceHandle& image : runnerFrames_) {
        if (cairo_image_surface_get_width(image.get()) != width ||
            cairo_image_surface_get_height(image.get()) != height)
            image.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    }
    while (runnerFrames_.size() < runners)
        runnerFrames_.emplace_back(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// The damage as it is drawn: its rectangles, cut into bands of rows (heaviest first) when the frame is
// large enough for threads to pay and nothing drawn writes back into the tree.
std::vector<PixelRectangle> FrameRenderer::bands() {
    const std::vector<PixelRectangle>& rectangles = damage_.rectangles();
    const std::size_t runners = threadCount(threading_);
    if (runners < 2 || damage_.area() < threading_.bandingArea || tracker_.drawn().holdsEditableText) {
        return rectangles;
    }
    if (!threads_) threads_ = std::make_unique<RenderThreads>(runners);
    const std::size_t bandsPerThread = tracker_.drawn().holdsLayers ? BANDS_PER_THREAD_WITH_LAYERS : BANDS_PER_THREAD;
    return planBands(rectangles, {runners * bandsPerThread, THINNEST_BAND}, tracker_.drawn());
}

bool FrameRenderer::writePng(const std::string& path) const {
    return frame_ && render::writePng(pixelPlane(frame_.get()), path);
}

}  // namespace view::render

/*
 * Each setter returns early on an unchanged value and otherwise calls markChanged. The content
 * bounds come from the data's rectangle. Pixel changes are detected by comparing the data's change
 * count with the count recorded at the last render.
 */
#include "kit/view/display/Bitmap.h"

namespace view::display {

Bitmap::Bitmap(std::shared_ptr<BitmapData> bitmapData, PixelSnapping pixelSnapping, Smoothing smoothing)
    : bitmapData_(std::move(bitmapData)), pixelSnapping_(pixelSnapping), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> bitmapData) {
    // Data is compared by pointer. Setting the same object again is no change; edits to its pixels
    // show up through changeCount instead.
    if (bitmapData_ == bitmapData) return;
    bitmapData_ = std::move(bitmapData);
    markChanged();
}

void Bitmap::setPixelSnapping(PixelSnapping pixelSnapping) {
    if (pixelSnapping_ == pixelSnapping) return;
    pixelSnapping_ = pixelSnapping;
    markChanged();
}

void Bitmap::setSmoothing(bool smoothing) {
    const Smoothing wanted = smoothing ? Smoothing::On : Smoothing::Off;
    if (smoothing_ == wanted) return;
    smoothing_ = wanted;
    markChanged();
}

bool Bitmap::hitTestContent(geom::Point localPoint) const {
    return contentBounds().contains(localPoint.x, localPoint.y);
}

geom::Rectangle Bitmap::contentBounds() const {
    return bitmapData_ ? bitmapData_->rect() : geom::Rectangle{};
}

bool Bitmap::contentChangedSinceRender() const {
    // Without data this is never true. Swapping the data is reported through markChanged instead.
    return bitmapData_ && bitmapData_->changeCount() != renderedChangeCount_;
}

void Bitmap::markContentRendered() {
    // Without data, 0 is recorded.
    renderedChangeCount_ = bitmapData_ ? bitmapData_->changeCount() : 0;
}

}  // namespace view::display

/*
 * The bitmap holds shared bitmap data, a pixel snapping mode and a smoothing flag, and its setters
 * mark it changed. It overrides the display object's content bounds, its hit test and its tracking
 * of changes since the last render.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/GraphicsStyles.h"
#include "kit/view/display/PixelSnapping.h"

namespace view::display {

// A display object that shows bitmap data at its natural size; without data it shows nothing.
class Bitmap : public DisplayObject {
public:
    // By default the bitmap has no data, Auto snapping and smoothing off.
    static std::shared_ptr<Bitmap> create(std::shared_ptr<BitmapData> bitmapData = nullptr,
                                          PixelSnapping pixelSnapping = PixelSnapping::Auto,
                                          Smoothing smoothing = Smoothing::Off) {
        return construct<Bitmap>(std::move(bitmapData), pixelSnapping, smoothing);
    }
    Bitmap(std::shared_ptr<BitmapData> bitmapData, PixelSnapping pixelSnapping, Smoothing smoothing);

    const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
    void setBitmapData(std::shared_ptr<BitmapData> bitmapData);
    PixelSnapping pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(PixelSnapping pixelSnapping);
    // Smoothing is stored as the enum but exposed as a bool, and setSmoothing maps the bool back
    // to the enum.
    bool smoothing() const { return smoothing_ == Smoothing::On; }
    void setSmoothing(bool smoothing);

    // Any point of the bitmap's rectangle hits, transparent pixels included.
    bool hitTestContent(geom::Point localPoint) const override;

protected:
    geom::Rectangle contentBounds() const override;
    bool contentChangedSinceRender() const override;
    void markContentRendered() override;

private:
    // Several bitmaps may share this data.
    std::shared_ptr<BitmapData> bitmapData_;
    PixelSnapping pixelSnapping_;
    Smoothing smoothing_;
    // This holds the data's change count as of the last render. It starts at 0 and is set to 0
    // when the data is null.
    std::uint64_t renderedChangeCount_ = 0;
};

}  // namespace view::display

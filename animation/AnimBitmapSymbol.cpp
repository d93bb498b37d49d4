/*
 * Makes one bitmap display object per call from the library image named by `path`, with smoothing
 * taken from the record's loose `smooth` value. The image is converted to bitmap data once and
 * cached against that image; each new bitmap gets a clone of the cached data.
 */
#include "animation/AnimBitmapSymbol.h"

#include "animation/AnimLibrary.h"
#include "kit/core/graphics/Image.h"
#include "kit/view/display/Bitmap.h"
#include "kit/view/display/BitmapData.h"

namespace anim {

bool AnimBitmapSymbol::smoothing() const {
    if (smooth.isBool()) return smooth.asBool();
    // Numbers compare against 0: `smooth` of 0 turns smoothing off, and 2 or -1 leave it on.
    if (smooth.isNumber()) return smooth != core::Value(0);
    // Null, or any value that is neither bool nor number, keeps smoothing on.
    return true;
}

std::shared_ptr<view::display::DisplayObject> AnimBitmapSymbol::_createObject(
    const std::shared_ptr<AnimLibrary>& library) {
    // Through the library's own getImage, so the image comes with its alpha mask merged.
    std::shared_ptr<core::graphics::Image> image = library && path ? library->getImage(*path) : nullptr;
    const std::shared_ptr<view::display::BitmapData> shared = sharedBitmapData(image);
    // A missing library, path or image gives a bitmap with null data, not a null bitmap.
    return view::display::Bitmap::create(shared ? shared->clone() : nullptr, view::display::PixelSnapping::Auto,
                                         smoothing() ? view::display::Smoothing::On : view::display::Smoothing::Off);
}

std::shared_ptr<view::display::BitmapData> AnimBitmapSymbol::sharedBitmapData(
    const std::shared_ptr<core::graphics::Image>& image) {
    if (!image) return nullptr;
    // The weak pointer keeps no image alive. A new image object, or one that has expired, makes a
    // fresh conversion; the same image reuses the cached data.
    if (convertedImage_.lock() != image) {
        converted_ = view::display::BitmapData::fromImage(image);
        convertedImage_ = image;
    }
    return converted_;
}

}  // namespace anim

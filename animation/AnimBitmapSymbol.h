#pragma once

#include <memory>

#include "animation/AnimSymbol.h"
#include "kit/core/Conversions.h"
#include "kit/core/Value.h"

namespace core::graphics {
class Image;
}
namespace view::display {
class BitmapData;
}

namespace anim {

// A bitmap of the library: shows one library image, merged with its alpha mask when the record
// names one.
class AnimBitmapSymbol : public AnimSymbol {
public:
    // Image id of the alpha mask, or null when the image has none.
    core::OptionalString alpha;
    // Image id of the image.
    core::OptionalString path;
    // The record's smoothing switch as it stands: smoothing is on unless it equals false (or 0).
    core::Value smooth;

    // Smoothing is on for null, true and non-zero numbers.
    bool smoothing() const;

    // A new bitmap of the library image, with bitmap data of its own that shares the pixels of every
    // other instance until a script writes to it; without an image the bitmap shows nothing.
    std::shared_ptr<view::display::DisplayObject> _createObject(const std::shared_ptr<AnimLibrary>& library) override;

private:
    // The image's pixels, converted once for all instances; remade when the library's image is another.
    std::shared_ptr<view::display::BitmapData> sharedBitmapData(const std::shared_ptr<core::graphics::Image>& image);

    std::weak_ptr<core::graphics::Image> convertedImage_;
    std::shared_ptr<view::display::BitmapData> converted_;
};

}  // namespace anim

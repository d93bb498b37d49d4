#pragma once

#include <memory>

#include "kit/core/graphics/HandedOverPixels.h"
#include "kit/view/display/BitmapPixels.h"

namespace view::display {

// An image's pixels kept as bitmap pixels: the image hands its buffer over once bitmap data has
// converted it, so that the decoded pixels exist once. Reading the image restores a buffer of its
// former form: the same bytes for an opaque or premultiplied buffer, colours within rounding of
// their alpha for a translucent straight one (a pixel of alpha 0 comes back as 0).
class BitmapImagePixels final : public core::graphics::HandedOverPixels {
public:
    // Which form the image's buffer had; the pixels were converted from it keeping its alpha.
    struct Form {
        bool premultiplied = false;
        bool transparent = false;
    };

    BitmapImagePixels(std::shared_ptr<const BitmapPixels> pixels, Form form)
        : pixels_(std::move(pixels)), form_(form) {}

    const std::shared_ptr<const BitmapPixels>& pixels() const { return pixels_; }

    int width() const override { return pixels_->width(); }
    int height() const override { return pixels_->height(); }
    bool transparent() const override { return form_.transparent; }
    core::graphics::ImageBufferPtr restore() const override;

private:
    std::shared_ptr<const BitmapPixels> pixels_;
    Form form_;
};

}  // namespace view::display

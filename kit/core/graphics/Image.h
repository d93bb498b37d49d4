#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/graphics/HandedOverPixels.h"
#include "kit/core/graphics/ImageBuffer.h"
#include "kit/core/graphics/ImageChannel.h"
#include "kit/core/graphics/Point.h"
#include "kit/core/graphics/Rectangle.h"
#include "kit/core/utils/Bytes.h"

namespace core::graphics {

class Image;
using ImagePtr = std::shared_ptr<Image>;

// A decoded picture: a shared object over an RGBA pixel buffer, which may be null. The pixels may be
// handed over to another owner that keeps them in its own form; reading the buffer then takes them back.
class Image final : public Object {
public:
    explicit Image(ImageBufferPtr buffer) : buffer_(std::move(buffer)) {}

    static ImagePtr create(ImageBufferPtr buffer) { return std::make_shared<Image>(std::move(buffer)); }

    std::string className() const override { return "core.graphics.Image"; }

    // The pixels as an RGBA buffer. Pixels that were handed over are restored into a new buffer of
    // this image's own first, which the owner's form no longer follows.
    const ImageBufferPtr& buffer() const;
    // Whether there are pixels, without restoring handed-over ones.
    bool hasPixels() const { return buffer_ || handedOver_; }
    int width() const;
    int height() const;
    // The rectangle 0, 0, width, height.
    Rectangle rect() const { return {0, 0, width(), height()}; }

    bool transparent() const;
    // Only the flag changes; no pixel is touched.
    void setTransparent(bool transparent);

    // Lets `owner`, which holds these pixels in its own form, keep them in place of this image's
    // buffer, which is released. Refused (false) when something besides this image holds the buffer,
    // as writes through it would no longer reach the image.
    bool handOver(std::shared_ptr<const HandedOverPixels> owner);
    // The owner the pixels are handed over to; null while the image holds its buffer.
    const std::shared_ptr<const HandedOverPixels>& handedOver() const { return handedOver_; }

    // Writes `sourceChannel` of the source's pixels inside `sourceRect` into `destChannel` of this
    // image's pixels, the rectangle's corner landing on `destPoint`. Both areas are clipped to their
    // images. The bytes are copied as stored (no premultiplication is undone). An alpha destination
    // is written only when this image is transparent. The source may be this image.
    void copyChannel(const Image& sourceImage, Rectangle sourceRect, Point destPoint, ImageChannel sourceChannel,
                     ImageChannel destChannel);

    // Decodes a PNG or JPEG file held in bytes; null for null, empty or undecodable bytes, and for an
    // image over the size budget (which warns, naming it `name`).
    static ImagePtr fromBytes(const utils::BytesPtr& bytes, std::string_view name = "from bytes");
    // Reads and decodes a file at once; null when it is missing, empty or undecodable.
    static ImagePtr fromFile(const std::string& path);
    // Decodes on the worker thread; fails with "Cannot decode image from bytes".
    static app::Future<ImagePtr> loadFromBytes(const utils::BytesPtr& bytes, std::string name = "from bytes");
    // Reads (with byte progress) and decodes on the worker thread. A missing or empty file fails
    // with the reader's text ("Cannot open file " + path, "Empty file " + path); an undecodable one
    // with "Cannot decode image " + path.
    static app::Future<ImagePtr> loadFromFile(const std::string& path);

private:
    // Restored on first read when handed over; one of the two is set while the image has pixels.
    mutable ImageBufferPtr buffer_;
    mutable std::shared_ptr<const HandedOverPixels> handedOver_;
};

}  // namespace core::graphics

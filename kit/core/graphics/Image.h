#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/core/Value.h"
#include "kit/core/app/Future.h"
#include "kit/core/graphics/ImageBuffer.h"
#include "kit/core/graphics/ImageChannel.h"
#include "kit/core/graphics/Point.h"
#include "kit/core/graphics/Rectangle.h"
#include "kit/core/utils/Bytes.h"

namespace core::graphics {

class Image;
using ImagePtr = std::shared_ptr<Image>;

// A decoded picture: a shared object over an RGBA pixel buffer, which may be null.
class Image final : public Object {
public:
    explicit Image(ImageBufferPtr buffer) : buffer_(std::move(buffer)) {}

    static ImagePtr create(ImageBufferPtr buffer) { return std::make_shared<Image>(std::move(buffer)); }

    std::string className() const override { return "core.graphics.Image"; }

    const ImageBufferPtr& buffer() const { return buffer_; }
    int width() const { return buffer_ ? buffer_->width : 0; }
    int height() const { return buffer_ ? buffer_->height : 0; }
    // The rectangle 0, 0, width, height.
    Rectangle rect() const { return {0, 0, width(), height()}; }

    bool transparent() const { return buffer_ && buffer_->transparent; }
    // Only the flag changes; no pixel is touched.
    void setTransparent(bool transparent);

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
    ImageBufferPtr buffer_;
};

}  // namespace core::graphics

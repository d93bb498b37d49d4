/*
 * Holds an image's pixels either in its own buffer or with an outside owner they were handed over
 * to. Width, height and the transparent flag come from the owner while it holds the pixels.
 * Anything that reads or writes pixels goes through buffer(), which takes them back first and ends
 * the handover. copyChannel clips the requested rectangle against both images and copies one byte
 * channel per pixel. Images are decoded from bytes or files, either at once or on the worker
 * thread, giving a null image when there is nothing to decode.
 */
#include "kit/core/graphics/Image.h"

#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/core/graphics/ImageDecoder.h"
#include "kit/core/utils/DecodeOnWorker.h"

namespace core::graphics {

namespace {

// The span [first, last) of source columns (or rows) that lie inside the source and whose
// destination lies inside the destination.
struct Span {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// Works on source coordinates: start=-2, length=10, sourceSize=5, destStart=3, destSize=6 gives
// shift 5, first 0 and last min(8, 5, 1) = 1, so only source column 0 lands, at destination 5.
Span clip(int start, int length, int sourceSize, int destStart, int destSize) {
    const std::int64_t shift = std::int64_t{destStart} - start;
    const std::int64_t first = std::max({std::int64_t{start}, std::int64_t{0}, -shift});
    const std::int64_t last =
        std::min({std::int64_t{start} + length, std::int64_t{sourceSize}, std::int64_t{destSize} - shift});
    // When nothing overlaps, last can fall below first; the span is then empty rather than
    // negative.
    return {first, std::max(first, last)};
}

ImagePtr imageOf(ImageBufferPtr buffer) {
    return buffer ? Image::create(std::move(buffer)) : nullptr;
}

// The decoder as the worker thread runs it. SDL keeps per-thread state (its error text) that it
// frees only for threads it made itself; the worker is not one of them, so it is freed here.
utils::Decoder<Image> decoderOnWorkerThread(std::string name) {
    return [name = std::move(name)](const utils::BytesPtr& bytes) {
        ImagePtr image = Image::fromBytes(bytes, name);
        SDL_TLSCleanup();
        return image;
    };
}

}  // namespace

// The restore happens on the first read after a handover and drops the owner, so later calls
// return the same buffer.
const ImageBufferPtr& Image::buffer() const {
    if (handedOver_) {
        buffer_ = handedOver_->restore();
        handedOver_.reset();
    }
    return buffer_;
}

int Image::width() const {
    if (handedOver_) return handedOver_->width();
    return buffer_ ? buffer_->width : 0;
}

int Image::height() const {
    if (handedOver_) return handedOver_->height();
    return buffer_ ? buffer_->height : 0;
}

bool Image::transparent() const {
    if (handedOver_) return handedOver_->transparent();
    return buffer_ && buffer_->transparent;
}

void Image::setTransparent(bool transparent) {
    if (const ImageBufferPtr& pixels = buffer()) pixels->transparent = transparent;
}

bool Image::handOver(std::shared_ptr<const HandedOverPixels> owner) {
    // Only an image that is the sole holder of its buffer gives the pixels up; otherwise nothing
    // changes and false is returned.
    if (!owner || !buffer_ || buffer_.use_count() != 1) return false;
    buffer_.reset();
    handedOver_ = std::move(owner);
    return true;
}

void Image::copyChannel(const Image& sourceImage, Rectangle sourceRect, Point destPoint, ImageChannel sourceChannel,
                        ImageChannel destChannel) {
    const ImageBuffer* source = sourceImage.buffer().get();
    if (!source || !buffer()) return;
    // Alpha is written only into a transparent image; an opaque destination is left untouched.
    if (destChannel == ImageChannel::ALPHA && !transparent()) return;
    const Span columns = clip(sourceRect.x, sourceRect.width, source->width, destPoint.x, buffer_->width);
    const Span rows = clip(sourceRect.y, sourceRect.height, source->height, destPoint.y, buffer_->height);
    const auto sourceOffset = static_cast<std::size_t>(sourceChannel);
    const auto destOffset = static_cast<std::size_t>(destChannel);

    // Gathered first, so that copying within one image reads no byte already written.
    std::vector<std::uint8_t> values;
    values.reserve(static_cast<std::size_t>((columns.last - columns.first) * (rows.last - rows.first)));
    for (auto y = rows.first; y < rows.last; ++y) {
        for (auto x = columns.first; x < columns.last; ++x) {
            values.push_back(source->data[source->offset(static_cast<int>(x), static_cast<int>(y)) + sourceOffset]);
        }
    }
    const std::int64_t shiftX = std::int64_t{destPoint.x} - sourceRect.x;
    const std::int64_t shiftY = std::int64_t{destPoint.y} - sourceRect.y;
    auto value = values.begin();
    for (auto y = rows.first; y < rows.last; ++y) {
        for (auto x = columns.first; x < columns.last; ++x) {
            // The destination position is the source position moved by the same offset clip used,
            // so it lies inside the destination.
            const std::size_t at = buffer_->offset(static_cast<int>(x + shiftX), static_cast<int>(y + shiftY));
            buffer_->data[at + destOffset] = *value++;
        }
    }
}

ImagePtr Image::fromBytes(const utils::BytesPtr& bytes, std::string_view name) {
    return bytes ? imageOf(decodeImage(bytes->span(), name)) : nullptr;
}

ImagePtr Image::fromFile(const std::string& path) {
    return fromBytes(utils::Bytes::fromFile(path), path);
}

app::Future<ImagePtr> Image::loadFromBytes(const utils::BytesPtr& bytes, std::string name) {
    return utils::decodeOnWorker<Image>(bytes, decoderOnWorkerThread(std::move(name)),
                                        "Cannot decode image from bytes");
}

app::Future<ImagePtr> Image::loadFromFile(const std::string& path) {
    return utils::loadAndDecode<Image>(path, decoderOnWorkerThread(path), "Cannot decode image " + path);
}

}  // namespace core::graphics

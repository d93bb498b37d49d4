#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/core/Value.h"
#include "kit/view/display/BitmapPixels.h"
#include "kit/view/geom/Rectangle.h"

namespace core::graphics {
class Image;
struct ImageBuffer;
}

namespace view::display {

// Whether bitmap data keeps an alpha channel; opaque data keeps every pixel at alpha 255.
enum class Transparency { Opaque, Transparent };

// A rectangle of pixels, kept as premultiplied ARGB32 words the renderer paints from. Copies made by
// clone() share the pixels until one of them is written to, which then takes a copy of its own.
// Colours at the interface are 0xAARRGGBB, not premultiplied.
class BitmapData : public core::Object {
public:
    // Width and height below 1 make a 1x1 bitmap. Raises "Cannot make bitmap data of WxH pixels: " + the
    // reason when it cannot be held (a side over 32,767, which no renderer surface can take, or no memory).
    static std::shared_ptr<BitmapData> create(int width, int height,
                                              Transparency transparency = Transparency::Transparent,
                                              std::uint32_t fillColor = 0xFFFFFFFF);
    // Bitmap data on the image's pixels: an unpremultiplied buffer is premultiplied once here, a
    // premultiplied one is used as it stands. Null when the image is null or has no pixels, or
    // when bitmap data of its size cannot be made. Converted with the image's own alpha (any
    // request but an opaque one of a transparent image), the pixels are handed over to the image in
    // place of its buffer, and later bitmap data of that image shares them.
    static std::shared_ptr<BitmapData> fromImage(const std::shared_ptr<core::graphics::Image>& image,
                                                 Transparency transparency = Transparency::Transparent);

    std::string className() const override { return "view.display.BitmapData"; }

    // New bitmap data showing these pixels, sharing them until either is written to.
    std::shared_ptr<BitmapData> clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparency_ == Transparency::Transparent; }
    geom::Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    // 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    // Ignored outside the bitmap; opaque data drops the alpha given.
    void setPixel32(int x, int y, std::uint32_t color);
    // Clipped to the bitmap.
    void fillRect(const geom::Rectangle& rectangle, std::uint32_t color);

    // The pixels, for painting; shared with clones until a write.
    const BitmapPixels& pixels() const { return *pixels_; }
    const std::shared_ptr<const BitmapPixels>& sharedPixels() const { return pixels_; }
    // Grows by one on every change of the pixels.
    std::uint64_t changeCount() const { return changeCount_; }

private:
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    BitmapData(ConstructionKey, int width, int height, Transparency transparency);
    BitmapData(ConstructionKey, std::shared_ptr<const BitmapPixels> pixels, Transparency transparency);

private:
    // Fills these pixels, of the buffer's size, from the buffer's RGBA bytes.
    void convert(const core::graphics::ImageBuffer& buffer);
    // The pixels to write to, copied first when another bitmap data shares them.
    BitmapPixels& writablePixels();
    void markChanged();

    int width_;
    int height_;
    Transparency transparency_;
    std::shared_ptr<const BitmapPixels> pixels_;
    std::uint64_t changeCount_ = 0;
};

}  // namespace view::display

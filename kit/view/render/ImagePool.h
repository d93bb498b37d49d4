#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/PixelRectangle.h"

namespace view::render {

// Pixel memory for the images a renderer makes and drops every frame (layers, masked content, mask
// coverages, gradients painted from our own pixels), used again from one image to the next instead of
// being allocated and cleared afresh: a new frame-sized image costs a clear of all its bytes, while a
// frame drawn in bands or in damaged parts reads only some of them.
//
// An image lies over memory of the pool until cairo destroys it, which is when the last reference to it
// goes (a context's source, a kept layer, a snapshot cairo took), so memory is used again only once
// nothing can read the image any more. Memory no image holds is kept for later images up to a number
// of bytes, and let go when no image has wanted it for a few frames. The pool may go before its images:
// their memory is then freed when they go. Images may be dropped on any thread.
class ImagePool {
public:
    // What an image holds outside the part asked to be clear: whatever the memory held before, or a
    // pattern that shows where something read pixels nobody cleared (debug builds, tests).
    enum class UnclearedPixels { AsLeft, Poisoned };

    static constexpr std::size_t DEFAULT_IDLE_BYTES = std::size_t{64} << 20;
    static constexpr unsigned DEFAULT_IDLE_FRAMES = 2;
    // The byte of memory nobody cleared when it is poisoned: a half-transparent grey, valid both as
    // premultiplied ARGB32 and as coverage.
    static constexpr std::uint8_t POISON = 0xA5;

    struct Limits {
        // Bytes of memory no image holds that are kept for later images.
        std::size_t idleBytes = DEFAULT_IDLE_BYTES;
        // Frames such memory may go unused before it is let go.
        unsigned idleFrames = DEFAULT_IDLE_FRAMES;
    };

    ImagePool();
    explicit ImagePool(const Limits& limits, UnclearedPixels uncleared = defaultUncleared());
    ~ImagePool();
    ImagePool(const ImagePool&) = delete;
    ImagePool& operator=(const ImagePool&) = delete;

    // An image of the format and size whose pixels inside `cleared` (image pixels, cut to the image) are
    // transparent; the others are undefined. Formats other than ARGB32 and A8, and sizes whose memory
    // cannot be had, give an image of cairo's own (cleared all over, or in cairo's error state, as
    // cairo_image_surface_create gives it).
    SurfaceHandle image(cairo_format_t format, int width, int height, const PixelRectangle& cleared);

    // Counts a frame done: lets go of memory no image has wanted for the frames of the limits.
    void endFrame();

    // Bytes of memory kept for later images, and held by images alive now.
    std::size_t idleBytes() const;
    std::size_t leasedBytes() const;

    // Poisoned in builds with assertions, so that every test there finds a read of pixels nobody cleared.
    static UnclearedPixels defaultUncleared();

private:
    struct State;
    struct Lease;
    // Cairo's destroy function of an image's lease: gives its memory back, throwing nothing.
    static void endLease(void* lease) noexcept;

    std::shared_ptr<State> state_;
    UnclearedPixels uncleared_;
};

}  // namespace view::render

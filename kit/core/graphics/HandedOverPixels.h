#pragma once

#include "kit/core/graphics/ImageBuffer.h"

namespace core::graphics {

// The pixels of an image kept by another owner in a form of its own (the display's premultiplied
// words), so that they exist once. The owner gives them back as a buffer when the image is read.
class HandedOverPixels {
public:
    virtual ~HandedOverPixels() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The transparent flag of the buffer that was handed over.
    virtual bool transparent() const = 0;
    // A new buffer of the pixels with the flags of the one handed over. Raises std::bad_alloc when
    // the memory cannot be had.
    virtual ImageBufferPtr restore() const = 0;
};

}  // namespace core::graphics

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace view::display {

// A rectangle of premultiplied ARGB32 pixels: one 32-bit word per pixel, alpha in the top byte, rows
// packed one after the other (`stride` bytes apart). Plain memory: drawing engines wrap it without a
// copy. The version grows with every change made in place, so a wrapper made earlier knows when it
// must take the pixels again.
class BitmapPixels {
public:
    // The pixels are left as the allocator gives them; raises std::bad_alloc when they cannot be had.
    BitmapPixels(int width, int height);
    BitmapPixels(const BitmapPixels& other);
    BitmapPixels& operator=(const BitmapPixels&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * static_cast<int>(sizeof(std::uint32_t)); }
    std::size_t count() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }

    const std::uint32_t* row(int y) const { return words_.get() + std::ptrdiff_t{width_} * y; }
    std::uint32_t* row(int y) { return words_.get() + std::ptrdiff_t{width_} * y; }
    const std::uint32_t* data() const { return words_.get(); }
    std::uint32_t* data() { return words_.get(); }

    std::uint64_t version() const { return version_; }
    // Call when writing through row() or data().
    void markChanged() { ++version_; }

private:
    int width_;
    int height_;
    std::unique_ptr<std::uint32_t[]> words_;
    std::uint64_t version_ = 0;
};

}  // namespace view::display

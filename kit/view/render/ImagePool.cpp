#include "kit/view/render/ImagePool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace view::render {

namespace {

constexpr std::align_val_t ALIGNMENT{64};
// Memory is made in steps, so that images of nearly the same size (a layer a few pixels wider than in
// the last frame) find the memory of the last one: 4 KiB steps up to 64 KiB, then an eighth of the
// power of two below, which wastes at most an eighth.
constexpr std::size_t SMALL_STEP = 4096;
constexpr std::size_t SMALL_SIZES = 16 * SMALL_STEP;
// Memory more than twice what an image needs (and more than the small sizes) is left for larger ones.
constexpr std::size_t MOST_SLACK = SMALL_SIZES;

struct AlignedRelease {
    void operator()(std::byte* memory) const { ::operator delete(memory, ALIGNMENT); }
};
using Memory = std::unique_ptr<std::byte, AlignedRelease>;

struct Block {
    Memory memory;
    std::size_t bytes = 0;
};

std::size_t stepped(std::size_t bytes) {
    if (bytes <= SMALL_SIZES) return (bytes + SMALL_STEP - 1) / SMALL_STEP * SMALL_STEP;
    const std::size_t step = std::bit_floor(bytes) / 8;
    return (bytes + step - 1) / step * step;
}

Block allocate(std::size_t bytes) {
    const std::size_t size = stepped(bytes);
    return {Memory(static_cast<std::byte*>(::operator new(size, ALIGNMENT, std::nothrow))), size};
}

int bytesPerPixel(cairo_format_t format) {
    switch (format) {
        case CAIRO_FORMAT_ARGB32:
            return 4;
        case CAIRO_FORMAT_A8:
            return 1;
        default:
            return 0;
    }
}

void clearPixels(unsigned char* data, int width, int height, int stride, int pixelBytes,
                 const PixelRectangle& cleared) {
    const PixelRectangle cut = intersection(cleared, {0, 0, width, height});
    if (isEmpty(cut)) return;
    unsigned char* first = data + std::ptrdiff_t{stride} * cut.y;
    if (cut.x == 0 && cut.width == width) {
        std::memset(first, 0, std::size_t(stride) * std::size_t(cut.height));
        return;
    }
    for (int row = 0; row < cut.height; ++row) {
        std::memset(first + std::ptrdiff_t{stride} * row + std::ptrdiff_t{cut.x} * pixelBytes, 0,
                    std::size_t(cut.width) * std::size_t(pixelBytes));
    }
}

const cairo_user_data_key_t LEASE_KEY{};

}  // namespace

struct ImagePool::State {
    struct Idle {
        Block block;
        std::uint64_t lastWanted;
    };

    mutable std::mutex mutex;
    Limits limits;
    bool open = true;
    std::uint64_t frame = 0;
    std::vector<Idle> idle;
    std::size_t idleBytes = 0;
    std::size_t leasedBytes = 0;

    explicit State(const Limits& limits) : limits(limits) {}

    // The smallest idle memory that holds `bytes` without wasting much of it; none when there is none.
    Block take(std::size_t bytes) {
        std::lock_guard lock(mutex);
        auto best = idle.end();
        for (auto entry = idle.begin(); entry != idle.end(); ++entry) {
            const std::size_t size = entry->block.bytes;
            if (size < bytes || size - bytes > std::max(bytes, MOST_SLACK)) continue;
            if (best == idle.end() || size < best->block.bytes) best = entry;
        }
        if (best == idle.end()) return {};
        Block block = std::move(best->block);
        idleBytes -= block.bytes;
        idle.erase(best);
        leasedBytes += block.bytes;
        return block;
    }

    void countLeased(const Block& block) {
        std::lock_guard lock(mutex);
        leasedBytes += block.bytes;
    }

    // Memory no image holds any more: kept while the pool stands and the limit allows, the memory
    // wanted longest ago going first. It runs inside cairo, so it throws nothing: memory that cannot
    // be listed for later is freed.
    void giveBack(Block block) noexcept {
        std::lock_guard lock(mutex);
        leasedBytes -= block.bytes;
        if (!open) return;
        try {
            idle.push_back({std::move(block), frame});
        } catch (const std::bad_alloc&) {
            return;
        }
        idleBytes += idle.back().block.bytes;
        while (idleBytes > limits.idleBytes) {
            const auto oldest = std::ranges::min_element(idle, {}, &Idle::lastWanted);
            idleBytes -= oldest->block.bytes;
            idle.erase(oldest);
        }
    }

    void endFrame() {
        std::lock_guard lock(mutex);
        ++frame;
        std::erase_if(idle, [&](const Idle& entry) {
            if (frame - entry.lastWanted <= limits.idleFrames) return false;
            idleBytes -= entry.block.bytes;
            return true;
        });
    }

    void close() {
        std::lock_guard lock(mutex);
        open = false;
        idle.clear();
        idleBytes = 0;
    }
};

// What an image over pool memory holds until cairo destroys it.
struct ImagePool::Lease {
    std::shared_ptr<State> state;
    Block block;
};

void ImagePool::endLease(void* lease) noexcept {
    std::unique_ptr<Lease> ended(static_cast<Lease*>(lease));
    ended->state->giveBack(std::move(ended->block));
}

ImagePool::ImagePool() : ImagePool(Limits{}) {}

ImagePool::ImagePool(const Limits& limits, UnclearedPixels uncleared)
    : state_(std::make_shared<State>(limits)), uncleared_(uncleared) {}

ImagePool::~ImagePool() {
    state_->close();
}

ImagePool::UnclearedPixels ImagePool::defaultUncleared() {
#ifdef NDEBUG
    return UnclearedPixels::AsLeft;
#else
    return UnclearedPixels::Poisoned;
#endif
}

SurfaceHandle ImagePool::image(cairo_format_t format, int width, int height, const PixelRectangle& cleared) {
    const int pixelBytes = bytesPerPixel(format);
    const int stride = cairo_format_stride_for_width(format, width);
    const auto ownImage = [&] { return SurfaceHandle{cairo_image_surface_create(format, width, height)}; };
    if (pixelBytes == 0 || stride <= 0 || width <= 0 || height <= 0 || height > 32767) return ownImage();
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);

    auto lease = std::make_unique<Lease>(Lease{state_, state_->take(bytes)});
    if (!lease->block.memory) {
        lease->block = allocate(bytes);
        if (!lease->block.memory) return ownImage();
        state_->countLeased(lease->block);
    }
    auto* data = reinterpret_cast<unsigned char*>(lease->block.memory.get());
    if (uncleared_ == UnclearedPixels::Poisoned) std::memset(data, POISON, bytes);
    clearPixels(data, width, height, stride, pixelBytes, cleared);

    SurfaceHandle surface{cairo_image_surface_create_for_data(data, format, width, height, stride)};
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface.get(), &LEASE_KEY, lease.get(), endLease) != CAIRO_STATUS_SUCCESS) {
        surface.reset();
        endLease(lease.release());
        return ownImage();
    }
    lease.release();
    return surface;
}

void ImagePool::endFrame() {
    state_->endFrame();
}

std::size_t ImagePool::idleBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->idleBytes;
}

std::size_t ImagePool::leasedBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->leasedBytes;
}

}  // namespace view::render

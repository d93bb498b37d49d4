/*
 * Caches two kinds of derived paint data in byte-bounded least-recently-used maps that share one
 * mutex. The first is colour-transformed copies of bitmap pixels, keyed by the pixels' address and
 * transform. The second is gradient tables, keyed by interpolation, stops and transform. Each
 * lookup takes the lock only to find and then to insert, and the copy or table is built in
 * between. Two threads that miss at once may therefore both build the same entry. sweep() ages out
 * entries unused for KEPT_SWEEPS sweeps, and also drops tints whose source pixels no longer exist.
 */
#include "kit/view/render/SharedPaintCache.h"

#include "kit/view/render/CacheKeys.h"
#include "kit/view/render/PixelColorTransform.h"

namespace view::render {

namespace {

// Sweeps an entry may go unused before it is forgotten: a few seconds of frames.
constexpr unsigned KEPT_SWEEPS = 120;

}  // namespace

// Hashes the pixels by address, not content. Two bitmaps with equal pixels at different addresses
// therefore get separate entries, since TintKey equality also compares the pointer.
std::size_t SharedPaintCache::TintKeyHash::operator()(const TintKey& key) const {
    HashBuilder hash;
    hash.add(reinterpret_cast<std::size_t>(key.pixels));
    return addColorTransform(hash, key.transform).value();
}

std::size_t SharedPaintCache::TableKeyHash::operator()(const TableKey& key) const {
    HashBuilder hash;
    addGradientStops(hash, key.interpolation, key.stops);
    return addColorTransform(hash, key.transform).value();
}

SharedPaintCache::SharedPaintCache(std::size_t tintedBytes, std::size_t gradientBytes)
    : tints_(tintedBytes), tables_(gradientBytes) {}

std::shared_ptr<const display::BitmapPixels> SharedPaintCache::tinted(
    const std::shared_ptr<const display::BitmapPixels>& pixels, const geom::ColorTransform& transform) {
    const TintKey key{pixels.get(), transform};
    {
        std::lock_guard lock(mutex_);
        const Tint* tint = tints_.find(key);
        // A hit needs the source still alive and unchanged. An expired weak pointer means the
        // address may now belong to other pixels, and a different version means the pixels were
        // rewritten after the tint was made.
        if (tint && !tint->source.expired() && tint->version == pixels->version()) return tint->result;
    }
    // The copy and its per-pixel transform are made with the lock released, so other threads are
    // not held up by this work.
    auto result = std::make_shared<display::BitmapPixels>(*pixels);
    ColorTableTransform(transform).apply(result->data(), result->count());
    std::lock_guard lock(mutex_);
    // Charged four bytes per ARGB32 pixel against the tinted-bytes budget. The entry holds its
    // source weakly and its result strongly.
    tints_.insert(key, {pixels, pixels->version(), result}, result->count() * sizeof(std::uint32_t));
    return result;
}

std::shared_ptr<const GradientTable> SharedPaintCache::gradientTable(const display::Gradient& gradient,
                                                                     const geom::ColorTransform& transform) {
    TableKey key{gradient.interpolationMethod, gradient.stops, transform};
    {
        std::lock_guard lock(mutex_);
        if (const auto* table = tables_.find(key)) return *table;
    }
    auto table = std::make_shared<const GradientTable>(gradient, transform);
    std::lock_guard lock(mutex_);
    tables_.insert(std::move(key), table, table->byteSize());
    return table;
}

void SharedPaintCache::sweep() {
    std::lock_guard lock(mutex_);
    tints_.sweep(KEPT_SWEEPS, [](const Tint& tint) { return tint.source.expired(); });
    // Gradient tables have no source that can disappear, so only age removes them.
    tables_.sweep(KEPT_SWEEPS, [](const auto&) { return false; });
}

std::size_t SharedPaintCache::tintedBytes() const {
    std::lock_guard lock(mutex_);
    return tints_.used();
}

std::size_t SharedPaintCache::gradientTableCount() const {
    std::lock_guard lock(mutex_);
    return tables_.size();
}

}  // namespace view::render

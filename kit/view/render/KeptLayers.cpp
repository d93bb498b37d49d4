/*
 * Keeps entries in a map keyed by object address, with bytes_ the sum of their images' bytes,
 * which store, keepMoving and drop keep up to date as images come and go. find marks an entry with
 * frame_, and endFrame drops entries marked too long ago before advancing frame_.
 */
#include "kit/view/render/KeptLayers.h"

#include <algorithm>

namespace view::render {

namespace {

std::int64_t bytesOf(cairo_surface_t* image) {
    if (!image) return 0;
    return std::int64_t{cairo_image_surface_get_stride(image)} * cairo_image_surface_get_height(image);
}

}  // namespace

KeptLayers::Entry* KeptLayers::find(const display::DisplayObject* object) {
    const auto found = entries_.find(object);
    if (found == entries_.end()) return nullptr;
    found->second.lastFrame = frame_;
    return &found->second;
}

bool KeptLayers::holds(cairo_surface_t* image) const {
    return bytesOf(image) <= mostBytes_;
}

void KeptLayers::store(const display::DisplayObject* object, Entry entry) {
    // The old entry goes first so that its bytes do not count against the room made for the new
    // one; it stays gone even when the new image is too large to keep.
    if (const auto found = entries_.find(object); found != entries_.end()) drop(found);
    const std::int64_t bytes = bytesOf(entry.image.get());
    if (bytes > mostBytes_) return;
    while (bytes_ + bytes > mostBytes_ && !entries_.empty()) {
        drop(std::ranges::min_element(entries_, {}, [](const auto& kept) { return kept.second.lastFrame; }));
    }
    entry.lastFrame = frame_;
    // bytes_ grows only after emplace succeeds, so a bad_alloc here leaves it equal to the bytes
    // of the entries still kept.
    entries_.emplace(object, std::move(entry));
    bytes_ += bytes;
}

void KeptLayers::keepMoving(Entry& entry, const geom::Matrix& matrix) {
    bytes_ -= bytesOf(entry.image.get());
    entry.image.reset();
    entry.matrix = matrix;
    entry.movedFrame = frame_;
}

// An entry used in this frame or the one before stays.
void KeptLayers::endFrame() {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        // next is taken before drop erases the entry, which would leave its iterator unusable.
        const auto next = std::next(entry);
        if (entry->second.object.expired() || entry->second.lastFrame + 1 < frame_) drop(entry);
        entry = next;
    }
    ++frame_;
}

void KeptLayers::drop(std::unordered_map<const display::DisplayObject*, Entry>::iterator entry) {
    bytes_ -= bytesOf(entry->second.image.get());
    entries_.erase(entry);
}

}  // namespace view::render

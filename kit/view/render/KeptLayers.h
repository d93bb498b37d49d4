#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/view/display/BlendMode.h"
#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/geom/Matrix.h"
#include "kit/view/geom/Rectangle.h"
#include "kit/view/render/CairoHandles.h"

namespace view::display {
class DisplayObject;
}

namespace view::render {

// The filtered images of layers kept from frame to frame, one per object, held weakly. An entry holds
// what the image was drawn from, for the renderer to tell whether it is what the layer would draw now,
// and what drawing it cost (so a frame that uses it spends on layers as one drawing it would).
// Bounded in bytes: the least recently used entries go first, and entries unused for a frame or whose
// object is gone are dropped when a frame ends.
class KeptLayers {
public:
    static constexpr std::int64_t MOST_BYTES = std::int64_t{64} << 20;

    struct Entry {
        std::weak_ptr<const display::DisplayObject> object;
        std::uint64_t drawingMarkCount = 0;
        geom::Matrix matrix;  // the object's concatenated matrix
        geom::Matrix stage;   // the frame's filter space
        display::BlendMode blendMode{};
        std::vector<filters::BitmapFilter> filters;
        geom::Rectangle region;  // where the image lies in frame pixels
        // After the filters, before the colour transform and blend mode; none while the object moves by
        // parts of a pixel from frame to frame (the entry then tells where it was last).
        SurfaceHandle image;
        std::int64_t work = 0;        // layer work of it and the layers drawn inside it
        std::int64_t openPixels = 0;  // the most pixels of it and layers inside it open at once
        std::uint64_t lastFrame = 0;
        std::uint64_t movedFrame = 0;  // when the image was last dropped for a move
    };

    explicit KeptLayers(std::int64_t mostBytes = MOST_BYTES) : mostBytes_(mostBytes) {}

    // The entry kept for the object, marked used in this frame; null when there is none.
    Entry* find(const display::DisplayObject* object);
    // Whether an image of this size may be kept at all.
    bool holds(cairo_surface_t* image) const;
    // Keeps an entry in place of any the object had, making room by dropping the least recently used.
    // Raises std::bad_alloc when the entry cannot be listed; the counts are then those of the entries
    // still kept.
    void store(const display::DisplayObject* object, Entry entry);
    // Drops the entry's image, which can no longer stand for its layer, and notes where the object is
    // now, for the next frame to tell whether it still moves.
    void keepMoving(Entry& entry, const geom::Matrix& matrix);
    // Whether the entry's image was dropped for a move in this frame: in other parts of the frame, the
    // object is where the entry says and still moving.
    bool movedThisFrame(const Entry& entry) const { return !entry.image && entry.movedFrame == frame_; }
    void endFrame();
    std::int64_t bytes() const { return bytes_; }
    std::size_t size() const { return entries_.size(); }

private:
    void drop(std::unordered_map<const display::DisplayObject*, Entry>::iterator entry);

    std::int64_t mostBytes_;
    std::int64_t bytes_ = 0;
    std::uint64_t frame_ = 0;
    std::unordered_map<const display::DisplayObject*, Entry> entries_;
};

}  // namespace view::render

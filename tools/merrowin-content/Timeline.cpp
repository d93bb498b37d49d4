/*
 * Turns each layer's per-frame look into placement records by comparing a JSON fingerprint of each
 * frame's look with the frame before, so a frame gets an update only when something in the look
 * changed. Labels are written first, then the layers in the order they were added. Placement and
 * easing helpers build the looks that layers return.
 */
#include "tools/merrowin-content/Timeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/core/Json.h"

namespace content_generator {

using test_support::FrameData;
using test_support::FrameObjectData;

namespace {

// The visible field is always copied, so an unset `look.visible` clears any visibility the object
// carried.
FrameObjectData withLook(FrameObjectData object, const Look& look) {
    object.withMatrix(look.matrix);
    if (look.colorTransform) object.withColorTransform(*look.colorTransform);
    if (look.filters) object.withFilters(*look.filters);
    object.visible = look.visible;
    return object;
}

// Uses a fixed id of 0 so the text differs only in the look's fields; two looks count as equal
// exactly when their JSON texts match.
std::string fingerprint(const Look& look) {
    return core::json::stringify(withLook(FrameObjectData::update(0), look).toValue());
}

}  // namespace

Timeline& Timeline::layer(Layer layer) {
    layers_.push_back(std::move(layer));
    return *this;
}

// A second label on the same frame replaces the first, since each frame keeps one name.
Timeline& Timeline::label(int frame, std::string name) {
    labels_[frame] = std::move(name);
    return *this;
}

std::vector<FrameData> Timeline::frames() const {
    std::vector<FrameData> result(static_cast<std::size_t>(frameCount_));
    // Frames count from 1, so frame 1 is index 0; `at` throws `std::out_of_range` for a label
    // outside 1 to `frameCount_`.
    for (const auto& [frame, name] : labels_) result.at(static_cast<std::size_t>(frame - 1)).labels = {name};
    for (const Layer& layer : layers_) {
        // The depth doubles as the object id.
        const int id = layer.depth;
        std::string previous;
        // Frames after `frameCount_` are dropped, so a layer running past the end is simply cut
        // off.
        for (int frame = layer.firstFrame; frame <= std::min(layer.lastFrame, frameCount_); ++frame) {
            const Look look = layer.look(frame);
            const std::string current = fingerprint(look);
            auto& objects = result[static_cast<std::size_t>(frame - 1)].objects;
            if (frame == layer.firstFrame) {
                FrameObjectData placing = withLook(FrameObjectData::place(id, layer.symbol, layer.depth), look);
                if (layer.clipDepth != 0) placing.withClipDepth(layer.clipDepth);
                if (layer.blendMode) placing.withBlendMode(*layer.blendMode);
                objects.push_back(placing);
            } else if (current != previous) {
                objects.push_back(withLook(FrameObjectData::update(id), look));
            }
            // Stored every frame, so each comparison is with the frame just before.
            previous = current;
        }
        // The removal lands on the frame after `lastFrame`, which is index `lastFrame`. For
        // `lastFrame` 179 in 720 frames, it lands on frame 180; a layer lasting to the end is
        // never removed.
        if (layer.lastFrame < frameCount_) {
            result[static_cast<std::size_t>(layer.lastFrame)].objects.push_back(FrameObjectData::remove(id));
        }
    }
    return result;
}

Look placed(double x, double y, double scale, double rotationDegrees) {
    const double angle = rotationDegrees * std::numbers::pi / 180;
    const double cosine = std::cos(angle) * scale;
    const double sine = std::sin(angle) * scale;
    Look look;
    // Translation is scaled by 20 and rounded, so x 12.34 gives 247. Scale 2 at 90 degrees gives
    // close to {0, 2, -2, 0}.
    look.matrix = {cosine, sine, -sine, cosine, std::round(x * 20), std::round(y * 20)};
    return look;
}

Look faded(Look look, double alpha) {
    // Other fields of an existing transform are kept; only the alpha multiplier changes.
    test_support::ColorTransformData transform = look.colorTransform.value_or(test_support::ColorTransformData{});
    transform.alphaMultiplier = alpha;
    look.colorTransform = transform;
    return look;
}

// The value is eased, not linear. From 0 to 100 over frames 10 to 20, frame 15 gives 50 and frame
// 12 gives 10.4. When the two frames are equal, the first two checks return before any division by
// zero.
double ramp(int frame, int firstFrame, int lastFrame, double from, double to) {
    if (frame <= firstFrame) return from;
    if (frame >= lastFrame) return to;
    const double progress = double(frame - firstFrame) / double(lastFrame - firstFrame);
    // Eased at both ends.
    const double eased = progress * progress * (3 - 2 * progress);
    return from + (to - from) * eased;
}

}  // namespace content_generator

/*
 * Handles the one-row apron above a part of a frame. withApron grows a part up by a row unless it
 * starts at row 0. KeptApron saves that row of the frame's 4-byte pixels when built and writes it
 * back when destroyed. apronInAnotherPart tells whether the row overlaps another part, and
 * copyPart copies a part row by row between two frames.
 */
#include "kit/view/render/PartApron.h"

#include <cstring>

namespace view::render {

namespace {

constexpr int BYTES_PER_PIXEL = 4;

unsigned char* rowStart(FramePixels frame, const PixelRectangle& rectangle, int row) {
    // The row offset is computed in ptrdiff_t, so row times stride cannot overflow int on tall
    // frames.
    return frame.data + static_cast<std::ptrdiff_t>(row) * frame.stride + rectangle.x * BYTES_PER_PIXEL;
}

}  // namespace

PixelRectangle withApron(const PixelRectangle& part) {
    // A part at row 0 or above gets no apron row.
    if (part.y <= 0) return part;
    return {part.x, part.y - 1, part.width, part.height + 1};
}

KeptApron::KeptApron(FramePixels frame, const PixelRectangle& part)
    : frame_(frame), apron_(intersection(withApron(part), {part.x, part.y - 1, part.width, 1})) {
    if (isEmpty(apron_)) return;
    const auto rowBytes = static_cast<std::size_t>(apron_.width) * BYTES_PER_PIXEL;
    pixels_.resize(rowBytes);
    std::memcpy(pixels_.data(), rowStart(frame_, apron_, apron_.y), rowBytes);
}

KeptApron::~KeptApron() {
    // An empty buffer means no apron was kept, so nothing is written back.
    if (pixels_.empty()) return;
    std::memcpy(rowStart(frame_, apron_, apron_.y), pixels_.data(), pixels_.size());
}

bool apronInAnotherPart(std::span<const PixelRectangle> parts, std::size_t index) {
    const PixelRectangle& part = parts[index];
    const PixelRectangle apron = intersection(withApron(part), {part.x, part.y - 1, part.width, 1});
    if (isEmpty(apron)) return false;
    for (std::size_t other = 0; other < parts.size(); ++other) {
        // Any overlap counts, however small, since the other part's thread may write that row.
        if (other != index && intersects(apron, parts[other])) return true;
    }
    return false;
}

void copyPart(FramePixels from, FramePixels to, const PixelRectangle& part) {
    if (isEmpty(part)) return;
    const auto rowBytes = static_cast<std::size_t>(part.width) * BYTES_PER_PIXEL;
    // Each row is found at the same offset in both frames, which is why they must share a stride.
    for (int row = part.y; row < part.y + part.height; ++row)
        std::memcpy(rowStart(to, part, row), rowStart(from, part, row), rowBytes);
}

}  // namespace view::render

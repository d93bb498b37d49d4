#include "kit/view/render/PartApron.h"

#include <algorithm>
#include <cstring>

namespace view::render {

namespace {

constexpr int BYTES_PER_PIXEL = 4;

unsigned char* rowStart(FramePixels frame, const PixelRectangle& rectangle, int row) {
    return frame.data + static_cast<std::ptrdiff_t>(row) * frame.stride + rectangle.x * BYTES_PER_PIXEL;
}

}  // namespace

PixelRectangle withApron(const PixelRectangle& part) {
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
    if (pixels_.empty()) return;
    std::memcpy(rowStart(frame_, apron_, apron_.y), pixels_.data(), pixels_.size());
}

namespace {

// Whether the apron of `part` lies in `other`.
bool apronMeets(const PixelRectangle& part, const PixelRectangle& other) {
    const PixelRectangle apron = intersection(withApron(part), {part.x, part.y - 1, part.width, 1});
    return !isEmpty(apron) && intersects(apron, other);
}

}  // namespace

std::vector<std::vector<std::size_t>> apronRounds(std::span<const PixelRectangle> parts) {
    std::vector<std::vector<std::size_t>> rounds;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const auto takes = [&](const std::vector<std::size_t>& round) {
            return std::ranges::none_of(round, [&](std::size_t other) {
                return apronMeets(parts[index], parts[other]) || apronMeets(parts[other], parts[index]);
            });
        };
        const auto round = std::ranges::find_if(rounds, takes);
        if (round == rounds.end())
            rounds.push_back({index});
        else
            round->push_back(index);
    }
    return rounds;
}

}  // namespace view::render

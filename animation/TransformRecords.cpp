#include "animation/TransformRecords.h"

#include <array>

#include "kit/core/Conversions.h"

namespace anim {

namespace {

constexpr double TWIPS_PER_PIXEL = 20;

double elementOr0(const std::vector<double>& values, std::size_t index) {
    return index < values.size() ? values[index] : 0.0;
}

double translationInPixels(const std::vector<double>& values, std::size_t index) {
    return core::truncateToInt(elementOr0(values, index)) / TWIPS_PER_PIXEL;
}

}  // namespace

std::optional<view::geom::Matrix> parseMatrix(const std::optional<std::vector<double>>& values) {
    if (!values) return std::nullopt;
    return view::geom::Matrix{elementOr0(*values, 0), elementOr0(*values, 1),          elementOr0(*values, 2),
                              elementOr0(*values, 3), translationInPixels(*values, 4), translationInPixels(*values, 5)};
}

std::optional<view::geom::ColorTransform> parseColorTransform(const core::Value& record) {
    if (record.isNull()) return std::nullopt;
    std::array<double, 8> parts{};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // element() reads null past the end and for a value that is no array.
        parts[index] = core::toFloat(record.element(index)) / TWIPS_PER_PIXEL;
    }
    return view::geom::ColorTransform{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7]};
}

}  // namespace anim

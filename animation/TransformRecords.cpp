/*
 * Turns the loosely typed matrix and colour-transform records of library data into geometry
 * values. parseMatrix takes numbers already read as Float and converts only its two translation
 * elements to pixels, while parseColorTransform walks a DataNode's elements and divides each by
 * 20.
 */
#include "animation/TransformRecords.h"

#include <array>

#include "animation/Twips.h"
#include "kit/core/Conversions.h"

namespace anim {

namespace {

// The colour-transform record stores every number, multipliers included, times 20.
constexpr double COLOR_TRANSFORM_SCALE = 20;

// Reading past the end gives 0 rather than failing, so a record of three elements yields d, tx and
// ty all 0.
double elementOr0(const std::vector<double>& values, std::size_t index) {
    return index < values.size() ? values[index] : 0.0;
}

// Truncates first, then divides: 30.9 reads as 30 and gives 1.5 pixels, not 1.545.
double translationInPixels(const std::vector<double>& values, std::size_t index) {
    return twipsToPixels(core::truncateToInt(elementOr0(values, index)));
}

}  // namespace

std::optional<view::geom::Matrix> parseMatrix(const std::optional<std::vector<double>>& values) {
    if (!values) return std::nullopt;
    return view::geom::Matrix{elementOr0(*values, 0), elementOr0(*values, 1),          elementOr0(*values, 2),
                              elementOr0(*values, 3), translationInPixels(*values, 4), translationInPixels(*values, 5)};
}

std::optional<view::geom::ColorTransform> parseColorTransform(const DataNode& record) {
    if (record.isNull()) return std::nullopt;
    std::array<double, 8> parts{};
    std::size_t index = 0;
    // Elements past the end, and every element of a value that is no array, stay 0.
    record.forEachElement([&](const DataNode& element) {
        // Index stops at 8, so a ninth element and any later are ignored; a stored multiplier of
        // 20 becomes 1.0.
        if (index < parts.size()) parts[index++] = element.toFloat() / COLOR_TRANSFORM_SCALE;
    });
    return view::geom::ColorTransform{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7]};
}

}  // namespace anim

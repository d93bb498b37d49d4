#pragma once

#include <array>
#include <vector>

namespace view::filters {

// A 4 x 5 matrix applied to each unpremultiplied pixel (red, green, blue, alpha, offset), row by row;
// offsets are in 0..255 units.
class ColorMatrixFilter {
public:
    using Matrix = std::array<double, 20>;

    static constexpr Matrix IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    ColorMatrixFilter() = default;
    // No values give the identity; a shorter list is padded with zeros, a longer one cut at 20.
    explicit ColorMatrixFilter(const std::vector<double>& values);

    const Matrix& matrix() const { return matrix_; }

    friend bool operator==(const ColorMatrixFilter&, const ColorMatrixFilter&) = default;

private:
    Matrix matrix_ = IDENTITY;
};

}  // namespace view::filters

/*
 * Drawing helpers that take pixels and write twips, 20 to a pixel, into shape commands and
 * gradient matrices. The filter helpers build their entries as flat number arrays.
 */
#include "tools/merrowin-content/Shapes.h"

#include <cmath>
#include <numbers>

namespace content_generator {

using test_support::MatrixData;
using test_support::ShapeCommands;
using test_support::twips;

namespace {

// Dividing a size by this maps the gradient's own square onto that size: an 800-pixel width gives
// a scale of 800 / 1638.4 ≈ 0.488.
constexpr double GRADIENT_BOX = 1638.4;

int at(double pixels) {
    // Rounds to the nearest twip; 12.34 pixels gives 247.
    return int(std::lround(pixels * 20));
}

core::Value numbers(std::initializer_list<double> values) {
    core::ArrayPtr array = core::makeArray();
    for (double value : values) test_support::appendValue(*array, value);
    return array;
}

}  // namespace

MatrixData verticalGradientBox(double x, double y, double width, double height) {
    // A quarter turn of gradientBox's matrix: the gradient's own x axis maps onto the height, so
    // the gradient runs downwards. The translation puts its centre at the rectangle's centre, in
    // twips.
    return {0, height / GRADIENT_BOX,      -width / GRADIENT_BOX,
            0, twips(x + width / 2) * 1.0, twips(y + height / 2) * 1.0};
}

MatrixData gradientBox(double x, double y, double width, double height) {
    return {width / GRADIENT_BOX, 0, 0, height / GRADIENT_BOX, twips(x + width / 2) * 1.0, twips(y + height / 2) * 1.0};
}

ShapeCommands& star(ShapeCommands& commands, double centreX, double centreY, double outer, double inner, int points) {
    for (int corner = 0; corner <= 2 * points; ++corner) {
        const double radius = corner % 2 == 0 ? outer : inner;
        // Corners start straight up, since y grows downwards, and alternate outer and inner radii
        // every 180 / points degrees. The extra corner, number 2 × points, repeats the first and
        // closes the path.
        const double angle = -std::numbers::pi / 2 + std::numbers::pi * corner / points;
        const int x = at(centreX + radius * std::cos(angle));
        const int y = at(centreY + radius * std::sin(angle));
        if (corner == 0) {
            commands.moveTo(x, y);
        } else {
            commands.lineTo(x, y);
        }
    }
    return commands;
}

ShapeCommands& smoothHill(ShapeCommands& commands, const std::vector<std::pair<double, double>>& ridge, double bottom) {
    // Needs at least one ridge point. The path rises from the bottom, straight below the first
    // point, up to that point.
    commands.moveTo(at(ridge.front().first), at(bottom)).lineTo(at(ridge.front().first), at(ridge.front().second));
    for (std::size_t index = 1; index + 1 < ridge.size(); ++index) {
        const auto& [x, y] = ridge[index];
        const auto& [nextX, nextY] = ridge[index + 1];
        // Each interior point is the control of a quadratic curve that ends halfway to the next
        // point, so neighbouring curves meet with a shared tangent.
        commands.curveTo(at(x), at(y), at((x + nextX) / 2), at((y + nextY) / 2));
    }
    commands.lineTo(at(ridge.back().first), at(ridge.back().second)).lineTo(at(ridge.back().first), at(bottom));
    return commands.lineTo(at(ridge.front().first), at(bottom));
}

ShapeCommands& ellipse(ShapeCommands& commands, double centreX, double centreY, double radiusX, double radiusY) {
    constexpr int SEGMENTS = 8;
    // Each control sits on the middle angle of its 45-degree segment at radius / cos(22.5°), where
    // the tangents at the segment's two ends cross.
    const double control = 1 / std::cos(std::numbers::pi / SEGMENTS);
    commands.moveTo(at(centreX + radiusX), at(centreY));
    for (int segment = 1; segment <= SEGMENTS; ++segment) {
        const double middle = 2 * std::numbers::pi * (segment - 0.5) / SEGMENTS;
        const double end = 2 * std::numbers::pi * segment / SEGMENTS;
        commands.curveTo(at(centreX + radiusX * control * std::cos(middle)),
                         at(centreY + radiusY * control * std::sin(middle)), at(centreX + radiusX * std::cos(end)),
                         at(centreY + radiusY * std::sin(end)));
    }
    return commands;
}

core::Value blurFilter(double blur) {
    return numbers({0, blur, blur, 2});
}

core::Value glowFilter(std::int32_t color, double alpha, double blur, double strength) {
    return numbers({3, double(color), alpha, blur, blur, strength, 2, 0, 0});
}

core::Value dropShadowFilter(double distance, double angleDegrees, double alpha, double blur) {
    return numbers({2, distance, angleDegrees, 0, alpha, blur, blur, 1, 2, 0, 0, 0});
}

core::Value filterList(std::initializer_list<core::Value> filters) {
    core::ArrayPtr array = core::makeArray();
    for (const core::Value& filter : filters) test_support::appendValue(*array, filter);
    return array;
}

}  // namespace content_generator

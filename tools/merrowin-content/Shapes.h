#pragma once

#include <cstdint>

#include "tests/animation/support/LibraryData.h"

// Drawing helpers for the showing's shapes, in pixels.
namespace content_generator {

// The gradient box mapped onto a rectangle, its gradient running downwards.
test_support::MatrixData verticalGradientBox(double x, double y, double width, double height);
// The gradient box mapped onto a rectangle, its gradient running to the right (or outwards, for radial fills).
test_support::MatrixData gradientBox(double x, double y, double width, double height);
// A closed star path of `points` points.
test_support::ShapeCommands& star(test_support::ShapeCommands& commands, double centreX, double centreY, double outer,
                                  double inner, int points);
// A closed path through the points, smoothed with quadratic curves through their midpoints.
test_support::ShapeCommands& smoothHill(test_support::ShapeCommands& commands,
                                        const std::vector<std::pair<double, double>>& ridge, double bottom);
// An ellipse path of eight quadratic curves.
test_support::ShapeCommands& ellipse(test_support::ShapeCommands& commands, double centreX, double centreY,
                                     double radiusX, double radiusY);

// Filter entries as the data stores them.
core::Value blurFilter(double blur);
core::Value glowFilter(std::int32_t color, double alpha, double blur, double strength);
core::Value dropShadowFilter(double distance, double angleDegrees, double alpha, double blur);
core::Value filterList(std::initializer_list<core::Value> filters);

}  // namespace content_generator

/*
 * Maps the style names used by library data to the drawing enums by exact, case-sensitive
 * comparison. Any other name gives the default that the header lists.
 */
#include "kit/view/display/GraphicsStyles.h"

namespace view::display {

GradientType gradientTypeFromString(std::string_view name) {
    // Only the exact name "radial" gives a radial gradient, so "Radial" gives Linear.
    return name == "radial" ? GradientType::Radial : GradientType::Linear;
}

SpreadMethod spreadMethodFromString(std::string_view name) {
    if (name == "reflect") return SpreadMethod::Reflect;
    if (name == "repeat") return SpreadMethod::Repeat;
    return SpreadMethod::Pad;
}

InterpolationMethod interpolationMethodFromString(std::string_view name) {
    // The case must match: "linearrgb" gives Rgb.
    return name == "linearRGB" ? InterpolationMethod::LinearRgb : InterpolationMethod::Rgb;
}

LineScaleMode lineScaleModeFromString(std::string_view name) {
    if (name == "none") return LineScaleMode::None;
    if (name == "vertical") return LineScaleMode::Vertical;
    if (name == "horizontal") return LineScaleMode::Horizontal;
    return LineScaleMode::Normal;
}

CapsStyle capsStyleFromString(std::string_view name) {
    // Each function reads its own set of names, so "none" means no caps here but no line scaling
    // in lineScaleModeFromString.
    if (name == "none") return CapsStyle::None;
    if (name == "square") return CapsStyle::Square;
    return CapsStyle::Round;
}

JointStyle jointStyleFromString(std::string_view name) {
    if (name == "bevel") return JointStyle::Bevel;
    if (name == "miter") return JointStyle::Miter;
    return JointStyle::Round;
}

}  // namespace view::display

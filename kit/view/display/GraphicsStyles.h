#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/view/geom/Matrix.h"

namespace view::display {

class BitmapData;

enum class GradientType { Linear, Radial };
enum class SpreadMethod { Pad, Reflect, Repeat };
enum class InterpolationMethod { Rgb, LinearRgb };
enum class LineScaleMode { Normal, None, Vertical, Horizontal };
enum class CapsStyle { None, Round, Square };
enum class JointStyle { Round, Bevel, Miter };
// How a bitmap fill continues past the bitmap's edges.
enum class BitmapRepeat { Clamp, Repeat };
// How bitmap pixels are sampled when scaled or rotated.
enum class Smoothing { Off, On };

// The names used by the library data ("linear", "radial", "pad", "reflect", "repeat", "rgb",
// "linearRGB", "normal", "none", "vertical", "horizontal", "round", "square", "bevel", "miter").
// An unknown name gives the drawing default: linear, pad, rgb, normal, round caps, round joints.
GradientType gradientTypeFromString(std::string_view name);
SpreadMethod spreadMethodFromString(std::string_view name);
InterpolationMethod interpolationMethodFromString(std::string_view name);
LineScaleMode lineScaleModeFromString(std::string_view name);
CapsStyle capsStyleFromString(std::string_view name);
JointStyle jointStyleFromString(std::string_view name);

// One colour stop of a gradient: colour 0xRRGGBB, alpha 0..1, ratio 0..255 along the gradient.
struct GradientStop {
    std::uint32_t color = 0;
    double alpha = 1;
    double ratio = 0;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// A gradient in the unit gradient square (-819.2..819.2 on both axes) mapped by `matrix`.
struct Gradient {
    GradientType type = GradientType::Linear;
    std::vector<GradientStop> stops;
    geom::Matrix matrix;
    SpreadMethod spreadMethod = SpreadMethod::Pad;
    InterpolationMethod interpolationMethod = InterpolationMethod::Rgb;
    // -1..1: where the focal point of a radial gradient sits on the horizontal axis of its circle.
    double focalPointRatio = 0;
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct SolidFill {
    std::uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    friend bool operator==(const SolidFill&, const SolidFill&) = default;
};

struct GradientFill {
    Gradient gradient;
    friend bool operator==(const GradientFill&, const GradientFill&) = default;
};

struct BitmapFill {
    std::shared_ptr<BitmapData> bitmapData;
    geom::Matrix matrix;  // bitmap pixels to shape coordinates
    BitmapRepeat repeat = BitmapRepeat::Repeat;
    Smoothing smoothing = Smoothing::Off;
    friend bool operator==(const BitmapFill&, const BitmapFill&) = default;
};

using FillStyle = std::variant<SolidFill, GradientFill, BitmapFill>;

// A line style; thickness 0 is a hairline, one device pixel wide at any scale.
struct LineStyle {
    double thickness = 0;
    std::uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    bool pixelHinting = false;
    LineScaleMode scaleMode = LineScaleMode::Normal;
    CapsStyle caps = CapsStyle::Round;
    JointStyle joints = JointStyle::Round;
    double miterLimit = 3;
    friend bool operator==(const LineStyle&, const LineStyle&) = default;
};

}  // namespace view::display

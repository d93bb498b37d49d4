#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/core/Value.h"

namespace core::ui {

// The typed reading of a window-attribute record (fields named as in the record, with the
// render-context record under "context"). Missing fields keep the values below; sizes and rates
// outside their ranges (see WindowLimits) fall back to them with a warning.
struct WindowAttributes {
    std::string title;
    int width = 800;
    int height = 600;
    std::optional<int> x;
    std::optional<int> y;
    int frameRate = 30;
    bool resizable = true;
    bool fullscreen = false;
    bool borderless = false;
    bool alwaysOnTop = false;
    bool hidden = false;
    bool maximized = false;
    bool minimized = false;
    bool allowHighDPI = false;
    // 0xRRGGBB: the colour the stage is filled with.
    std::uint32_t background = 0xFFFFFF;
    bool vsync = false;

    static WindowAttributes fromRecord(const RecordPtr& attributes);
};

// The accepted ranges of the window's numbers.
namespace WindowLimits {
inline constexpr int MIN_SIZE = 1;
inline constexpr int MAX_SIZE = 16384;
inline constexpr int MIN_FRAME_RATE = 1;
inline constexpr int MAX_FRAME_RATE = 1000;
inline constexpr std::int64_t MAX_COLOR = 0xFFFFFF;

// Whether a value for the named attribute lies in its range; names without a range accept anything.
bool accepts(std::string_view name, std::int64_t value);
}  // namespace WindowLimits

}  // namespace core::ui

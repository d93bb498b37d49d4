/*
 * Maps blend modes to and from lower-case names through one table whose order follows the enum, so
 * each enumerator's value is its index.
 */
#include "kit/view/display/BlendMode.h"

#include <array>

namespace view::display {

namespace {

// A new mode needs its name at the same position here as in the enum, and the size 15 must match
// the enumerator count.
constexpr std::array<std::string_view, 15> NAMES = {
    "normal", "add",     "alpha",    "darken",  "difference", "erase",    "hardlight", "invert",
    "layer",  "lighten", "multiply", "overlay", "screen",     "subtract", "shader",
};

}  // namespace

std::optional<BlendMode> BlendMode::fromString(std::string_view name) {
    for (std::size_t index = 0; index < NAMES.size(); ++index) {
        if (NAMES[index] == name) return BlendMode(static_cast<Value>(index));
    }
    return std::nullopt;
}

std::string_view BlendMode::toString() const {
    return NAMES[value_];
}

}  // namespace view::display

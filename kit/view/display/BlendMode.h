#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace view::display {

// How a display object's pixels combine with what lies below it.
class BlendMode {
public:
    enum Value : std::uint8_t {
        Normal,
        Add,
        Alpha,
        Darken,
        Difference,
        Erase,
        Hardlight,
        Invert,
        Layer,
        Lighten,
        Multiply,
        Overlay,
        Screen,
        Subtract,
        Shader,
    };

    constexpr BlendMode(Value value = Normal) : value_(value) {}

    // The mode of a lower-case name ("multiply"), or none for any other text.
    static std::optional<BlendMode> fromString(std::string_view name);

    constexpr Value value() const { return value_; }
    std::string_view toString() const;

    friend constexpr bool operator==(BlendMode, BlendMode) = default;

private:
    Value value_;
};

}  // namespace view::display

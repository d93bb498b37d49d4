#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "kit/view/filters/BitmapFilter.h"

namespace anim {

// One filter of a frame object, with its arguments as the library data stores them (nothing is
// scaled). Immutable once read; a new kit filter is made from it every time its frame object is
// applied, so no kit filter is shared between children or frames.
class FilterType {
public:
    struct BlurFilter {
        double blurX = 0;
        double blurY = 0;
        std::int32_t quality = 0;
        friend bool operator==(const BlurFilter&, const BlurFilter&) = default;
    };
    struct ColorMatrixFilter {
        // Null when the entry had no array.
        std::optional<std::vector<double>> matrix;
        friend bool operator==(const ColorMatrixFilter&, const ColorMatrixFilter&) = default;
    };
    struct DropShadowFilter {
        double distance = 0;
        double angle = 0;
        std::int32_t color = 0;
        double alpha = 0;
        double blurX = 0;
        double blurY = 0;
        double strength = 0;
        std::int32_t quality = 0;
        bool inner = false;
        bool knockout = false;
        bool hideObject = false;
        friend bool operator==(const DropShadowFilter&, const DropShadowFilter&) = default;
    };
    struct GlowFilter {
        std::int32_t color = 0;
        double alpha = 0;
        double blurX = 0;
        double blurY = 0;
        double strength = 0;
        std::int32_t quality = 0;
        bool inner = false;
        bool knockout = false;
        friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
    };

    // The alternatives in the order of their codes, 0 to 3.
    using Alternative = std::variant<BlurFilter, ColorMatrixFilter, DropShadowFilter, GlowFilter>;

    template <typename Filter>
    requires std::is_constructible_v<Alternative, Filter&&> FilterType(Filter&& filter)
        : alternative_(std::forward<Filter>(filter)) {}

    const Alternative& alternative() const { return alternative_; }
    std::size_t index() const { return alternative_.index(); }
    // The filter when it is of kind T, else null.
    template <typename T>
    const T* as() const {
        return std::get_if<T>(&alternative_);
    }

    // A new kit filter of the same kind with the stored arguments. Colours keep their low 24 bits;
    // a null colour matrix gives the kit's identity matrix.
    view::filters::BitmapFilter toKitFilter() const;

    friend bool operator==(const FilterType&, const FilterType&) = default;

private:
    Alternative alternative_;
};

// The kit filters of a frame object's filter list, made anew: one per entry, in order.
std::vector<view::filters::BitmapFilter> makeKitFilters(const std::vector<FilterType>& filters);

}  // namespace anim

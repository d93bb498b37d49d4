#include "animation/records/FilterRecords.h"

#include <cmath>

#include "kit/core/Conversions.h"

namespace anim {

namespace {

enum class FilterCode { BLUR = 0, COLOR_MATRIX = 1, DROP_SHADOW = 2, GLOW = 3 };

// The elements after an entry's code; an element past the end reads as null.
class Arguments {
public:
    explicit Arguments(const core::Value& entry) : entry_(entry) {}

    double number(std::size_t position) const {
        const core::Value value = entry_.element(position);
        if (value.isInt()) return value.asInt();
        if (value.isFloat()) return value.asFloat();
        if (value.isBool()) return value.asBool() ? 1 : 0;
        return 0;
    }
    std::int32_t integer(std::size_t position) const {
        const core::Value value = entry_.element(position);
        return value.isInt() ? value.asInt() : core::truncateToInt(number(position));
    }
    bool flag(std::size_t position) const { return integer(position) != 0; }
    std::optional<std::vector<double>> numbers(std::size_t position) const {
        const core::Value value = entry_.element(position);
        if (!value.isArray()) return std::nullopt;
        const Arguments elements(value);
        std::vector<double> result;
        result.reserve(value.asArray()->size());
        for (std::size_t index = 0; index < value.asArray()->size(); ++index) result.push_back(elements.number(index));
        return result;
    }

private:
    const core::Value& entry_;
};

// The code of an entry: a number equal to one of 0 to 3 (1.0 counts as 1); anything else names none.
std::optional<FilterCode> codeOf(const core::Value& value) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.isInt() ? double(value.asInt()) : value.asFloat();
    for (const FilterCode code :
         {FilterCode::BLUR, FilterCode::COLOR_MATRIX, FilterCode::DROP_SHADOW, FilterCode::GLOW}) {
        if (number == double(code)) return code;
    }
    return std::nullopt;
}

FilterType readFilter(FilterCode code, const Arguments& arguments) {
    switch (code) {
        case FilterCode::BLUR:
            return FilterType::BlurFilter{arguments.number(1), arguments.number(2), arguments.integer(3)};
        case FilterCode::COLOR_MATRIX:
            return FilterType::ColorMatrixFilter{arguments.numbers(1)};
        case FilterCode::DROP_SHADOW:
            return FilterType::DropShadowFilter{arguments.number(1), arguments.number(2),  arguments.integer(3),
                                                arguments.number(4), arguments.number(5),  arguments.number(6),
                                                arguments.number(7), arguments.integer(8), arguments.flag(9),
                                                arguments.flag(10),  arguments.flag(11)};
        case FilterCode::GLOW:
            return FilterType::GlowFilter{arguments.integer(1), arguments.number(2), arguments.number(3),
                                          arguments.number(4),  arguments.number(5), arguments.integer(6),
                                          arguments.flag(7),    arguments.flag(8)};
    }
    return FilterType::BlurFilter{};
}

}  // namespace

std::optional<std::vector<FilterType>> readFilterList(const core::Value& filters) {
    if (!filters.isArray()) return std::nullopt;
    std::vector<FilterType> result;
    for (const core::Value& entry : *filters.asArray()) {
        const std::optional<FilterCode> code = codeOf(entry.element(0));
        if (!code) continue;
        result.push_back(readFilter(*code, Arguments(entry)));
    }
    return result;
}

}  // namespace anim

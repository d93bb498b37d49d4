/*
 * Decodes a frame object's filter list from positional arrays into FilterType values.
 * readFilterList checks each entry's first element with codeOf, wraps the whole entry in Arguments
 * and hands both to readFilter, which picks the filter kind by code and reads its fields by
 * position. Arguments copies the entry's elements once, so each positional read is an index
 * checked against their count that falls back to a null node, which strictNumber turns into 0.
 */
#include "animation/records/FilterRecords.h"

#include <cmath>

#include "kit/core/Conversions.h"

namespace anim {

namespace {

// The values equal the numeric codes in the data; codeOf compares against them as doubles.
enum class FilterCode { BLUR = 0, COLOR_MATRIX = 1, DROP_SHADOW = 2, GLOW = 3 };

// A number or a boolean as a number; anything else reads 0.
double strictNumber(const DataNode& value) {
    if (value.isNumber()) return value.number();
    // true reads 1, so an integer or flag argument given as true reads 1 or true.
    if (value.isBool()) return value.boolean() ? 1 : 0;
    return 0;
}

// The elements after an entry's code; an element past the end reads as null.
class Arguments {
public:
    explicit Arguments(const DataNode& entry) : elements_(entry.elements()) {}

    double number(std::size_t position) const { return strictNumber(element(position)); }
    std::int32_t integer(std::size_t position) const { return core::truncateToInt(number(position)); }
    // A flag is the integer read compared with 0, so a boolean true reads true and a text reads
    // false.
    bool flag(std::size_t position) const { return integer(position) != 0; }
    // Unlike the scalar reads, a missing or non-array argument gives null rather than 0; each
    // element still converts strictly, so a text element reads 0.
    std::optional<std::vector<double>> numbers(std::size_t position) const {
        const DataNode value = element(position);
        if (!value.isArray()) return std::nullopt;
        std::vector<double> result;
        result.reserve(value.size());
        value.forEachElement([&result](const DataNode& element) { result.push_back(strictNumber(element)); });
        return result;
    }

private:
    DataNode element(std::size_t position) const {
        return position < elements_.size() ? elements_[position] : DataNode();
    }

    std::vector<DataNode> elements_;
};

// The code of an entry: a number equal to one of 0 to 3 (1.0 counts as 1); anything else names none.
std::optional<FilterCode> codeOf(const DataNode& value) {
    if (!value.isNumber()) return std::nullopt;
    const double number = value.number();
    for (const FilterCode code :
         {FilterCode::BLUR, FilterCode::COLOR_MATRIX, FilterCode::DROP_SHADOW, FilterCode::GLOW}) {
        // The comparison is exact: 1.0 matches COLOR_MATRIX, while 1.5 or 4 match nothing and the
        // entry is dropped.
        if (number == double(code)) return code;
    }
    return std::nullopt;
}

FilterType readFilter(FilterCode code, const Arguments& arguments) {
    switch (code) {
        case FilterCode::BLUR:
            // Position 0 holds the code, so every filter's arguments start at position 1.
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
    // Reached only by a code outside the four enumerators, which codeOf never returns.
    return FilterType::BlurFilter{};
}

}  // namespace

std::optional<std::vector<FilterType>> readFilterList(const DataNode& filters) {
    if (!filters.isArray()) return std::nullopt;
    std::vector<FilterType> result;
    filters.forEachElement([&result](const DataNode& entry) {
        // An empty or non-array entry gives a null first element, which codeOf rejects, so the
        // entry leaves no gap in the result.
        const std::optional<FilterCode> code = codeOf(entry.element(0));
        if (code) result.push_back(readFilter(*code, Arguments(entry)));
    });
    return result;
}

}  // namespace anim

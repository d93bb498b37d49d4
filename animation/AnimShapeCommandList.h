#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <variant>
#include <vector>

#include "animation/AnimShapeCommand.h"

namespace anim {

// The drawing commands of one shape or glyph outline, in order, kept compactly: one kind byte per
// command and the numbers of paths and plain fills in one flat array (a line takes one byte and two
// numbers). Bitmap fills, gradient fills and line styles, which are few, are kept whole beside them;
// a line style without any argument is only its kind byte.
//
// Reading goes through `forEach`, which hands each command to the visitor as its own struct, or
// through the iterators, which make each command as an AnimShapeCommand value.
class AnimShapeCommandList {
public:
    class Iterator;
    using value_type = AnimShapeCommand;
    using iterator = Iterator;
    using const_iterator = Iterator;

    AnimShapeCommandList() = default;
    AnimShapeCommandList(std::initializer_list<AnimShapeCommand> commands);

    void append(const AnimShapeCommand& command);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double anchorX, double anchorY);
    void beginFill(std::int32_t color, double alpha);
    void endFill();
    void lineStyleNone();

    // Room for a stream of about this many data elements; `shrinkToFit` gives back what was not used.
    void reserveForElements(std::size_t elements);
    void shrinkToFit();

    std::size_t size() const { return kinds_.size(); }
    bool empty() const { return kinds_.empty(); }

    // Calls `visitor` with each command as its struct (AnimShapeCommand::MoveTo and the others), in order.
    template <typename Visitor>
    void forEach(Visitor&& visitor) const;

    Iterator begin() const;
    Iterator end() const;

    friend bool operator==(const AnimShapeCommandList&, const AnimShapeCommandList&) = default;

private:
    // The order of AnimShapeCommand's alternatives, with the empty line style apart.
    enum class Kind : std::uint8_t {
        BEGIN_BITMAP_FILL,
        BEGIN_FILL,
        BEGIN_GRADIENT_FILL,
        CURVE_TO,
        END_FILL,
        LINE_STYLE,
        LINE_TO,
        MOVE_TO,
        NO_LINE_STYLE,
    };

    // Where the next command's data starts.
    struct Position {
        std::size_t command = 0;
        std::size_t number = 0;
        std::size_t style = 0;
    };

    template <typename Visitor>
    void visitAt(Position& position, Visitor&& visitor) const;

    std::vector<Kind> kinds_;
    std::vector<double> numbers_;
    std::vector<AnimShapeCommand> styles_;
};

template <typename Visitor>
void AnimShapeCommandList::visitAt(Position& position, Visitor&& visitor) const {
    using Command = AnimShapeCommand;
    const double* numbers = numbers_.data() + position.number;
    switch (kinds_[position.command++]) {
        case Kind::MOVE_TO:
            position.number += 2;
            visitor(Command::MoveTo{numbers[0], numbers[1]});
            return;
        case Kind::LINE_TO:
            position.number += 2;
            visitor(Command::LineTo{numbers[0], numbers[1]});
            return;
        case Kind::CURVE_TO:
            position.number += 4;
            visitor(Command::CurveTo{numbers[0], numbers[1], numbers[2], numbers[3]});
            return;
        case Kind::BEGIN_FILL:
            position.number += 2;
            visitor(Command::BeginFill{static_cast<std::int32_t>(numbers[0]), numbers[1]});
            return;
        case Kind::END_FILL:
            visitor(Command::EndFill{});
            return;
        case Kind::NO_LINE_STYLE:
            visitor(Command::LineStyle{});
            return;
        case Kind::BEGIN_BITMAP_FILL:
        case Kind::BEGIN_GRADIENT_FILL:
        case Kind::LINE_STYLE:
            std::visit(visitor, styles_[position.style++].alternative());
            return;
    }
}

template <typename Visitor>
void AnimShapeCommandList::forEach(Visitor&& visitor) const {
    Position position;
    while (position.command < kinds_.size()) visitAt(position, visitor);
}

// Makes each command as a value when it is reached.
class AnimShapeCommandList::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = AnimShapeCommand;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = AnimShapeCommand;

    Iterator() = default;
    Iterator(const AnimShapeCommandList* list, Position position) : list_(list), position_(position) {}

    AnimShapeCommand operator*() const;
    Iterator& operator++();
    Iterator operator++(int) {
        Iterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const Iterator& left, const Iterator& right) {
        return left.position_.command == right.position_.command;
    }

private:
    const AnimShapeCommandList* list_ = nullptr;
    Position position_;
};

}  // namespace anim

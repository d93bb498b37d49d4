/*
 * Builds and reads the compact command list. `append` splits each AnimShapeCommand into the kind
 * bytes, the flat numbers and the whole-style array, while the typed calls such as `moveTo` write
 * the first two directly. Reading decodes one command at a time from a running Position through
 * the header's `visitAt`. The three arrays stay in step because only these methods write them.
 */
#include "animation/AnimShapeCommandList.h"

#include <optional>

#include "kit/core/Overloaded.h"

namespace anim {

namespace {

using Command = AnimShapeCommand;

// A line style equal to a default-built one is stored as the lone NO_LINE_STYLE byte. Reading
// gives back `LineStyle{}`, so the round trip still compares equal.
bool isEmptyLineStyle(const Command::LineStyle& style) {
    return style == Command::LineStyle{};
}

}  // namespace

AnimShapeCommandList::AnimShapeCommandList(std::initializer_list<AnimShapeCommand> commands) {
    for (const AnimShapeCommand& command : commands) append(command);
}

void AnimShapeCommandList::append(const AnimShapeCommand& command) {
    std::visit(core::Overloaded{
                   [&](const Command::MoveTo& move) { moveTo(move.x, move.y); },
                   [&](const Command::LineTo& line) { lineTo(line.x, line.y); },
                   [&](const Command::CurveTo& curve) {
                       curveTo(curve.controlX, curve.controlY, curve.anchorX, curve.anchorY);
                   },
                   [&](const Command::BeginFill& fill) { beginFill(fill.color, fill.alpha); },
                   [&](const Command::EndFill&) { endFill(); },
                   [&](const Command::LineStyle& style) {
                       if (isEmptyLineStyle(style)) {
                           lineStyleNone();
                           return;
                       }
                       // The style kinds keep the whole command in `styles_`. Reading takes them
                       // back in append order, so their order must match the order of their kind
                       // bytes.
                       kinds_.push_back(Kind::LINE_STYLE);
                       styles_.push_back(command);
                   },
                   [&](const Command::BeginBitmapFill&) {
                       kinds_.push_back(Kind::BEGIN_BITMAP_FILL);
                       styles_.push_back(command);
                   },
                   [&](const Command::BeginGradientFill&) {
                       kinds_.push_back(Kind::BEGIN_GRADIENT_FILL);
                       styles_.push_back(command);
                   },
               },
               command.alternative());
}

void AnimShapeCommandList::moveTo(double x, double y) {
    kinds_.push_back(Kind::MOVE_TO);
    numbers_.insert(numbers_.end(), {x, y});
}

void AnimShapeCommandList::lineTo(double x, double y) {
    kinds_.push_back(Kind::LINE_TO);
    numbers_.insert(numbers_.end(), {x, y});
}

void AnimShapeCommandList::curveTo(double controlX, double controlY, double anchorX, double anchorY) {
    kinds_.push_back(Kind::CURVE_TO);
    numbers_.insert(numbers_.end(), {controlX, controlY, anchorX, anchorY});
}

void AnimShapeCommandList::beginFill(std::int32_t color, double alpha) {
    kinds_.push_back(Kind::BEGIN_FILL);
    // The colour is kept as a double and cast back to int32 on reading; every int32 is exact in a
    // double, so 0xFF8800 comes back unchanged.
    numbers_.insert(numbers_.end(), {static_cast<double>(color), alpha});
}

void AnimShapeCommandList::endFill() {
    kinds_.push_back(Kind::END_FILL);
}

void AnimShapeCommandList::lineStyleNone() {
    kinds_.push_back(Kind::NO_LINE_STYLE);
}

// For example, a 9-element stream of a move and two lines (code, x, y each) uses 3 kinds and 6
// numbers, both within the 9 reserved.
void AnimShapeCommandList::reserveForElements(std::size_t elements) {
    // A command takes its code and at least one more element, except the two argumentless ones;
    // every element after a code is at most one number.
    kinds_.reserve(elements);
    numbers_.reserve(elements);
}

void AnimShapeCommandList::shrinkToFit() {
    kinds_.shrink_to_fit();
    numbers_.shrink_to_fit();
    styles_.shrink_to_fit();
}

AnimShapeCommandList::Iterator AnimShapeCommandList::begin() const {
    return Iterator(this, Position{});
}

// Only the command index of this position matters, since iterator equality compares command
// indexes alone.
AnimShapeCommandList::Iterator AnimShapeCommandList::end() const {
    return Iterator(this, Position{kinds_.size(), numbers_.size(), styles_.size()});
}

// Decodes from a copy of the position, so dereferencing does not move the iterator. Every kind
// calls the visitor, so `command` is always set. The iterator must not be at end.
AnimShapeCommand AnimShapeCommandList::Iterator::operator*() const {
    Position position = position_;
    std::optional<AnimShapeCommand> command;
    list_->visitAt(position, [&](const auto& alternative) { command.emplace(alternative); });
    return std::move(*command);
}

// Advances by decoding with a no-op visitor, because how many numbers and styles to skip depends
// on the kind. So `*it` followed by `++it` decodes each command twice.
AnimShapeCommandList::Iterator& AnimShapeCommandList::Iterator::operator++() {
    list_->visitAt(position_, [](const auto&) {});
    return *this;
}

}  // namespace anim

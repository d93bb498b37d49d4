/*
 * Checks that AnimShapeCommandList keeps shape drawing commands in the order they were added and
 * compares lists by their content. One list is filled from a table with every command kind, then
 * read back both through begin/end iteration and through forEach. Other lists are built with the
 * named append helpers or with brace initialisation and compared for equality and inequality.
 */
#include "animation/AnimShapeCommandList.h"

#include <gtest/gtest.h>

#include <vector>


namespace anim {

namespace {

using Command = AnimShapeCommand;
using view::geom::Matrix;

// The commands of every kind, each as the list hands it out.
const std::vector<AnimShapeCommand> EVERY_KIND = {
    Command::MoveTo{1.5, -2},
    Command::LineStyle{20, 255, 0.5, true, "none", "square", "miter", 4},
    Command::LineTo{10, 2.05},
    Command::BeginFill{-16777216, 0.25},
    Command::CurveTo{1, 2, 3, 4},
    Command::LineStyle{},
    Command::BeginBitmapFill{3, Matrix{1, 0, 0, 2, 10.5, -1.5}, true, false},
    Command::EndFill{},
    Command::BeginGradientFill{"radial", std::vector<std::int32_t>{255, 65280}, std::vector<double>{1, 0.5},
                               std::vector<std::int32_t>{0, 255}, std::nullopt, "reflect", nullptr, 0.25},
    Command::LineTo{0, 0},
};

TEST(AnimShapeCommandListTest, GivesBackEveryCommandInOrderBothWays) {
    AnimShapeCommandList list;
    for (const AnimShapeCommand& command : EVERY_KIND) list.append(command);
    EXPECT_EQ(list.size(), EVERY_KIND.size());

    std::vector<AnimShapeCommand> iterated(list.begin(), list.end());
    EXPECT_EQ(iterated, EVERY_KIND);

    std::vector<AnimShapeCommand> visited;
    // The generic lambda accepts whatever forEach hands over for each command, and emplace_back
    // rebuilds an AnimShapeCommand from it so the result compares against the table.
    list.forEach([&visited](const auto& command) { visited.emplace_back(command); });
    EXPECT_EQ(visited, EVERY_KIND);
}

TEST(AnimShapeCommandListTest, ListsOfTheSameCommandsAreEqualHoweverMade) {
    AnimShapeCommandList appended;
    appended.moveTo(1, 2);
    // lineStyleNone appends the same command as a default LineStyle{}, which is why this list
    // equals the brace-built one.
    appended.lineStyleNone();
    appended.beginFill(255, 1);
    appended.endFill();
    const AnimShapeCommandList listed{Command::MoveTo{1, 2}, Command::LineStyle{}, Command::BeginFill{255, 1},
                                      Command::EndFill{}};
    EXPECT_EQ(appended, listed);
    EXPECT_NE(appended, (AnimShapeCommandList{Command::MoveTo{1, 2}}));
    EXPECT_NE((AnimShapeCommandList{Command::LineTo{1, 2}}), (AnimShapeCommandList{Command::MoveTo{1, 2}}));
    // Only the thickness is set and every other field is null, so thicknesses 1 and 2 differ in
    // that one field, and either differs from a default LineStyle.
    const auto thickLine = [](int thickness) {
        return AnimShapeCommandList{
            Command::LineStyle{thickness, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    };
    EXPECT_NE(thickLine(1), thickLine(2));
    EXPECT_NE(thickLine(1), (AnimShapeCommandList{Command::LineStyle{}}));
    EXPECT_TRUE(AnimShapeCommandList{}.empty());
}

}  // namespace

}  // namespace anim

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "animation/AnimLibrary.h"
#include "animation/FilterType.h"
#include "kit/core/Json.h"
#include "kit/view/display/MovieClip.h"
#include "tests/animation/SpriteTestLibrary.h"

namespace anim {
namespace {

using Blur = FilterType::BlurFilter;
using ColorMatrix = FilterType::ColorMatrixFilter;
using DropShadow = FilterType::DropShadowFilter;
using Glow = FilterType::GlowFilter;
using FilterList = std::vector<FilterType>;

struct FilterListCase {
    const char* json;
    FilterList expected;
};

class FilterListTest : public testing::TestWithParam<FilterListCase> {};

TEST_P(FilterListTest, ReadsTheEntries) {
    const auto filters = AnimLibrary::_parseFilters(core::json::parse(GetParam().json));
    ASSERT_TRUE(filters.has_value()) << GetParam().json;
    EXPECT_EQ(*filters, GetParam().expected) << GetParam().json;
}

const double BIG = 1e300;

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterListTest,
    testing::Values(
        FilterListCase{"[[0, 4, 4, 1]]", {Blur{4, 4, 1}}},
        // The code 0.0 counts as 0; a text, an empty entry and code 7 are dropped without a gap.
        FilterListCase{R"([[0.0, 4, 4, 1], "x", [], [7, 1, 2], null, {"a": 1}, [2.5], ["0", 1], [true], [null]])",
                       {Blur{4, 4, 1}}},
        FilterListCase{"[[2]]", {DropShadow{}}},
        FilterListCase{"[[3, 255, 1, 6, 6, 2, 1, 1, 0]]", {Glow{255, 1, 6, 6, 2, 1, true, false}}},
        // Ints truncate, Bools are the Int value's truth: 0.5 is false, 2 is true.
        FilterListCase{"[[3, 255, 0.5, 6.9, 6, 2, 1.7, 0.5, 2]]", {Glow{255, 0.5, 6.9, 6, 2, 1, false, true}}},
        FilterListCase{"[[1, [1, 0, 0, 0, 0]]]", {ColorMatrix{std::vector<double>{1, 0, 0, 0, 0}}}},
        FilterListCase{"[[1]]", {ColorMatrix{}}}, FilterListCase{R"([[1, "1,0,0"]])", {ColorMatrix{}}},
        FilterListCase{"[]", {}},
        // Only numbers and booleans convert: texts, arrays and records read 0; true reads 1.
        FilterListCase{R"([[0, "8", [1], true, {"q": 1}]])", {Blur{0, 0, 1}}},
        FilterListCase{R"([[1, [true, "2", null, 0.25]]])", {ColorMatrix{std::vector<double>{1, 0, 0, 0.25}}}},
        // Every argument of a drop shadow, in its position; elements past the table are ignored.
        FilterListCase{"[[2, 4, 45, 16711680, 0.5, 8, 9, 2, 3, 1, 0, 1, 99, 99]]",
                       {DropShadow{4, 45, 0xFF0000, 0.5, 8, 9, 2, 3, true, false, true}}},
        // Values are taken as stored, however large; integers beyond 32 bits clamp.
        FilterListCase{"[[0, 10000, 10000, 255], [0, 1e300, -1e300, 1e300]]",
                       {Blur{10000, 10000, 255}, Blur{BIG, -BIG, std::numeric_limits<std::int32_t>::max()}}},
        // The order of the entries is kept.
        FilterListCase{"[[3], [0], [1], [2]]", {Glow{}, Blur{}, ColorMatrix{}, DropShadow{}}}));

TEST(FilterList, AValueThatIsNoArrayGivesNull) {
    for (const char* json : {"null", "1", R"("[[0]]")", R"({"0": [0]})"}) {
        EXPECT_FALSE(AnimLibrary::_parseFilters(core::json::parse(json)).has_value()) << json;
    }
}

TEST(FilterList, KitFiltersTakeTheStoredArguments) {
    EXPECT_EQ(FilterType(Blur{4, 5, 3}).toKitFilter(), view::filters::BitmapFilter(view::filters::BlurFilter{4, 5, 3}));
    EXPECT_EQ(FilterType(DropShadow{4, 45, 0x102030, 0.5, 8, 9, 2, 3, true, false, true}).toKitFilter(),
              view::filters::BitmapFilter(
                  view::filters::DropShadowFilter{4, 45, 0x102030, 0.5, 8, 9, 2, 3, true, false, true}));
    // Only the 24 colour bits reach the kit: a negative colour is white, not an overflow.
    EXPECT_EQ(FilterType(Glow{-1, 1, 6, 6, 2, 1, true, false}).toKitFilter(),
              view::filters::BitmapFilter(view::filters::GlowFilter{0xFFFFFF, 1, 6, 6, 2, 1, true, false}));
}

TEST(FilterList, ColorMatricesOfTheWrongLengthGiveABoundedMatrix) {
    using Kit = view::filters::ColorMatrixFilter;
    const auto kitMatrix = [](const ColorMatrix& filter) {
        return std::get<Kit>(FilterType(filter).toKitFilter()).matrix();
    };
    EXPECT_EQ(kitMatrix(ColorMatrix{}), Kit::IDENTITY) << "no matrix";
    Kit::Matrix three{};
    three[0] = 1;
    three[1] = 2;
    three[2] = 3;
    EXPECT_EQ(kitMatrix(ColorMatrix{std::vector<double>{1, 2, 3}}), three) << "padded with zeros";
    std::vector<double> long_(30, 0.5);
    Kit::Matrix cut;
    cut.fill(0.5);
    EXPECT_EQ(kitMatrix(ColorMatrix{long_}), cut) << "cut at 20";
}

// Applying frame objects through a clip's timeline: filters land on the child as new kit filters,
// an empty list sets none, and a frame object without filters clears them.
TEST(FilterList, FrameObjectsSetAndClearTheChildsFilters) {
    using namespace sprite_test;
    SpriteTestLibrary data;
    data.addShape(10);
    data.addSprite(sprite(
        1, {frame({place(1, 10, 1, R"(,"filters":[[0, 4, 4, 1], [3, 255]])")}), frame({update(1, R"(,"filters":[])")}),
            frame({update(1, R"(,"filters":[[2, 4]])")}), frame({update(1, R"(,"name":"plain")")})}));
    const auto clip = data.clip(1);
    clip->stop();
    const auto child = clip->getChildAt(0);
    ASSERT_TRUE(child);
    const std::vector<view::filters::BitmapFilter> placed{view::filters::BlurFilter{4, 4, 1},
                                                          view::filters::GlowFilter{255, 0, 0, 0, 0, 0, false, false}};
    EXPECT_EQ(child->filters(), placed);

    clip->gotoAndStop(2);
    EXPECT_TRUE(child->filters().empty());
    clip->gotoAndStop(3);
    ASSERT_EQ(child->filters().size(), 1u);
    EXPECT_EQ(std::get<view::filters::DropShadowFilter>(child->filters()[0]).distance, 4);
    clip->gotoAndStop(4);
    EXPECT_TRUE(child->filters().empty());

    // Back to frame 1: the placement applies its filters again.
    clip->gotoAndStop(1);
    EXPECT_EQ(child->filters(), placed);
}

}  // namespace
}  // namespace anim

#include "kit/view/render/Blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace view::render {
namespace {

PixelPlane planeOf(std::vector<std::uint8_t>& bytes, int width, int height, int channels) {
    return {bytes.data(), width, height, width * channels, channels};
}

// The exact result of one box pass: each pixel the weighted sum of its neighbours, the box `width`
// pixels wide centred on it, pixels beyond the line transparent.
std::vector<double> boxByDefinition(const std::vector<double>& line, double width) {
    std::vector<double> result(line.size());
    for (std::size_t x = 0; x < line.size(); ++x) {
        for (std::size_t k = 0; k < line.size(); ++k) {
            const double distance = std::abs(double(k) - double(x));
            const double overlap = std::clamp(width / 2 - (distance - 0.5), 0.0, 1.0);
            result[x] += line[k] * overlap / width;
        }
    }
    return result;
}

TEST(BlurTest, AnImpulseSpreadsOverTheBoxWithFractionalEdges) {
    struct Case {
        double width;
        int passes;
        std::vector<int> expected;  // pixels 4..10 around the impulse at 7
    };
    const Case cases[] = {
        {3, 1, {0, 0, 85, 85, 85, 0, 0}},
        {4, 1, {0, 32, 64, 64, 64, 32, 0}},
        {3, 2, {0, 28, 57, 85, 57, 28, 0}},
        {0.5, 1, {0, 0, 0, 255, 0, 0, 0}},  // narrower than a pixel: no blur
    };
    for (const Case& c : cases) {
        for (const bool vertical : {false, true}) {
            std::vector<std::uint8_t> bytes(15, 0);
            bytes[7] = 255;
            const PixelPlane plane = vertical ? planeOf(bytes, 1, 15, 1) : planeOf(bytes, 15, 1, 1);
            const BoxBlur box{c.width, c.passes};
            blurPixels(plane, vertical ? BoxBlur{} : box, vertical ? box : BoxBlur{});
            const std::vector<int> around(bytes.begin() + 4, bytes.begin() + 11);
            EXPECT_EQ(around, c.expected)
                << "width " << c.width << " passes " << c.passes << (vertical ? " vertical" : " horizontal");
        }
    }
}

// The running sums give the box's definition on random pixels, every channel on its own, in both
// directions and for fractional widths (within a level of rounding).
TEST(BlurTest, RunningSumsMatchTheBoxDefinitionOnEveryChannel) {
    constexpr int length = 40;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(0, 255);
    for (const double width : {2.0, 2.6, 7.3, 30.0}) {
        std::vector<std::uint8_t> original(length * 4);
        for (auto& byte : original) byte = static_cast<std::uint8_t>(value(random));
        std::vector<std::uint8_t> row = original;
        std::vector<std::uint8_t> column = original;
        blurPixels(planeOf(row, length, 1, 4), {width, 1}, {});
        blurPixels(planeOf(column, 1, length, 4), {}, {width, 1});
        EXPECT_EQ(row, column) << "rows and columns blur alike, width " << width;
        for (int channel = 0; channel < 4; ++channel) {
            std::vector<double> line;
            for (int x = 0; x < length; ++x) line.push_back(original[x * 4 + channel]);
            const std::vector<double> expected = boxByDefinition(line, width);
            for (int x = 0; x < length; ++x) {
                EXPECT_NEAR(row[x * 4 + channel], expected[x], 1.0)
                    << "width " << width << " channel " << channel << " pixel " << x;
            }
        }
    }
}

// Within an opaque block, farther from its edge than the blur reaches, nothing changes.
TEST(BlurTest, AnEvenAreaStaysEvenWhereTheEdgeCannotReach) {
    constexpr int size = 40;
    std::vector<std::uint8_t> bytes(size * size, 255);
    const BoxBlur box{9, 3};
    blurPixels(planeOf(bytes, size, size, 1), box, box);
    const int reach = box.reach();
    ASSERT_EQ(reach, 12);
    for (int y = reach; y < size - reach; ++y) {
        for (int x = reach; x < size - reach; ++x) ASSERT_EQ(bytes[y * size + x], 255) << x << "," << y;
    }
    EXPECT_LT(bytes[0], 255);
}

// The variance of a box by its definition: the weight of each pixel is its overlap with the box.
double varianceByDefinition(double width) {
    double variance = 0;
    for (int distance = 1; distance <= int(width); ++distance) {
        const double overlap = std::clamp(width / 2 - (distance - 0.5), 0.0, 1.0);
        variance += 2 * distance * distance * overlap / width;
    }
    return variance;
}

// More than three passes run as three boxes of the variance of all the passes asked for, whole, even
// and fractional widths alike; and the pixels they give are those of all the passes within a level.
TEST(BlurTest, ManyPassesRunAsThreeBoxesOfTheSameSpread) {
    struct Case {
        double amount;
        int quality;
        double scale;
    };
    const Case cases[] = {{6, 15, 1}, {8, 255, 1}, {9, 15, 1}, {4, 4, 1}, {2.5, 7, 1}, {5, 6, 1.3}, {40, 15, 1}};
    for (const Case& c : cases) {
        const BoxBlur box = boxBlur(c.amount, c.quality, c.scale);
        const double width = c.amount * c.scale;
        const int passes = std::min(c.quality, 15);
        ASSERT_EQ(box.passes, 3);
        EXPECT_NEAR(3 * varianceByDefinition(box.width), passes * varianceByDefinition(width), 1e-9 * passes * width * width)
            << c.amount << " q" << c.quality << " x" << c.scale;

        constexpr int length = 201;
        std::vector<double> expected(length, 0);
        expected[length / 2] = 255;
        for (int pass = 0; pass < passes; ++pass) expected = boxByDefinition(expected, width);
        std::vector<std::uint8_t> bytes(length, 0);
        bytes[length / 2] = 255;
        blurPixels(planeOf(bytes, length, 1, 1), box, {});
        int largest = 0;
        for (int x = 0; x < length; ++x) largest = std::max(largest, int(std::abs(bytes[x] - expected[x]) + 0.5));
        EXPECT_LE(largest, 1) << c.amount << " q" << c.quality << " x" << c.scale;
    }
}

TEST(BlurTest, FilterAmountsBecomeBoundedBoxesInFramePixels) {
    const double nan = std::nan("");
    struct Case {
        double amount;
        int quality;
        double scale;
        double width;  // 0: no blur
        int passes;
    };
    const Case cases[] = {
        {4, 1, 1, 4, 1},
        {4, 3, 2, 8, 3},        // the stage scale widens the box
        {10000, 1, 1, 255, 1},  // amounts are cut at 255 stage pixels
        {4, 1, 1e9, 2048, 1},   // and at 2048 frame pixels
        {nan, 1, 1, 0, 0},
        {-3, 1, 1, 0, 0},
        {0.5, 1, 1, 0, 0},
        {4, 0, 1, 0, 0},
        {4, -1, 1, 0, 0},
        {4, 1, nan, 0, 0},
    };
    for (const Case& c : cases) {
        const BoxBlur box = boxBlur(c.amount, c.quality, c.scale);
        if (c.width == 0) {
            EXPECT_TRUE(box.isNone()) << c.amount << " q" << c.quality << " x" << c.scale;
            EXPECT_EQ(box.reach(), 0);
            continue;
        }
        EXPECT_DOUBLE_EQ(box.width, c.width) << c.amount << " q" << c.quality << " x" << c.scale;
        EXPECT_EQ(box.passes, c.passes) << c.amount << " q" << c.quality << " x" << c.scale;
    }
    EXPECT_EQ(boxBlur(4, 1, 1).reach(), 2);
    EXPECT_EQ(boxBlur(8, 3, 1).reach(), 12);
}

}  // namespace
}  // namespace view::render

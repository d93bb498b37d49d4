// Bundles that ask for more layer and filter work than a frame can take, opened and drawn the way the
// render tool does: each draws its frame with bounded memory and work, and says once what it refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Json.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/support/bundles/DrawnBundle.h"
#include "tests/support/render/ImageComparison.h"

namespace {

using test_support::BundleBuilder;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;
using view::render::testing::pixelAt;

constexpr int ROOT_ID = 1000;
constexpr int SQUARE_ID = 1;
constexpr std::uint32_t RED = 0xFFFF0000;
const std::string WARNING = "[view.render.CairoRenderer] WARNING: ";

std::string repeated(const std::string& filter, int count) {
    std::string list = "[";
    for (int index = 0; index < count; ++index) list += (index ? "," : "") + filter;
    return list + "]";
}

// `levels` sprites nested in one another, each with `filters`; the innermost holds a red square of
// `side` pixels around (0, 0).
LibraryData nestedSprites(int levels, double side, const std::string& filters) {
    LibraryData data;
    data.shape(SQUARE_ID, ShapeCommands::filledRectangle(-side / 2, -side / 2, side, side, 0xFF0000));
    int inner = SQUARE_ID;
    for (int level = 0; level < levels; ++level) {
        const int id = 10 + level;
        data.sprite(id, {FrameData{{FrameObjectData::place(1, inner, 1).withFilters(core::json::parse(filters))}}});
        inner = id;
    }
    data.rootSprite(ROOT_ID, {FrameData{{FrameObjectData::place(1, inner, 1)}}});
    return data;
}

// `count` red squares of `side` pixels side by side at (0, 0), each placed with `change` applied.
LibraryData manySquares(int count, double side, const std::function<void(FrameObjectData&)>& change) {
    LibraryData data;
    data.shape(SQUARE_ID, ShapeCommands::filledRectangle(0, 0, side, side, 0xFF0000));
    FrameData frame;
    for (int index = 0; index < count; ++index) {
        FrameObjectData placed = FrameObjectData::place(index + 1, SQUARE_ID, index + 1);
        change(placed);
        frame.objects.push_back(placed);
    }
    data.rootSprite(ROOT_ID, {frame});
    return data;
}

// Opens the bundle of `data` and draws its first frame on a square stage.
test_support::DrawnBundle drawFirstFrame(const LibraryData& data, int side) {
    BundleBuilder bundle;
    bundle.libraryData(data);
    return test_support::drawFirstFrame(bundle, side, side);
}

const std::string BUDGET_WARNING = WARNING +
                                   "Layers of this frame passed the budget of 16777216 pixels of work; later "
                                   "layers are drawn without their filters and blend modes\n";

// Twenty thousand squares over the whole stage pass the drawing budget as well.
const std::string DRAWING_WARNING = WARNING +
                                    "The drawings of this frame pass the budget of 16777216 units of drawing work; "
                                    "those past it are not drawn\n";

TEST(HostileLayerBundle, LayerAndFilterWorkIsBoundedAndTheFrameIsDrawn) {
    struct Case {
        const char* name;
        LibraryData data;
        int side;  // of the square stage
        std::string log;
        // The frame equals that of this data, which asks for no more than is drawn.
        std::optional<LibraryData> drawnAs;
        // A pixel known, for frames with nothing to compare with: the middle one.
        std::optional<std::uint32_t> middle;
    };
    const auto blurs = [](int count) {
        return manySquares(1, 20, [count](FrameObjectData& placed) {
            placed.at(30, 30).withFilters(core::json::parse(repeated("[0, 2, 2, 1]", count)));
        });
    };
    const std::vector<Case> cases{
        // Each level's image once took the one around it grown by the filter's reach: 30 levels made
        // images of over 12,000 pixels a side and ran out of memory inside a layer's end.
        {"thirty nested sprites with a glow, the content past the frame",
         nestedSprites(30, 4000, "[[3, 65280, 1, 255, 255, 1, 1]]"), 200, BUDGET_WARNING, std::nullopt, RED},
        {"thirty nested sprites with a blur, the content past the frame", nestedSprites(30, 4000, "[[0, 200, 200, 2]]"),
         200, BUDGET_WARNING, std::nullopt, RED},
        // Ten thousand blurs once took about 18 minutes a frame.
        {"one object with ten thousand blurs", blurs(10'000), 80,
         WARNING + "An object has 10000 filters; only the first 32 are applied\n", blurs(32), std::nullopt},
        {"a thousand objects with a glow",
         manySquares(
             1000, 200,
             [](FrameObjectData& placed) { placed.withFilters(core::json::parse("[[3, 255, 1, 20, 20, 1, 2]]")); }),
         200, BUDGET_WARNING, std::nullopt, RED},
        {"twenty thousand objects with a blend layer",
         manySquares(20'000, 200, [](FrameObjectData& placed) { placed.withBlendMode("multiply"); }), 200,
         DRAWING_WARNING + BUDGET_WARNING, std::nullopt, RED},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const test_support::DrawnBundle drawn = drawFirstFrame(test.data, test.side);
        EXPECT_EQ(drawn.log, test.log);
        if (test.middle) {
            EXPECT_EQ(pixelAt(drawn.frame, test.side / 2, test.side / 2), *test.middle);
        }
        if (test.drawnAs) {
            const test_support::DrawnBundle expected = drawFirstFrame(*test.drawnAs, test.side);
            EXPECT_EQ(expected.log, "");
            const auto comparison = view::render::testing::compareImages(drawn.frame, expected.frame, 0, "");
            EXPECT_TRUE(comparison.sizesMatch);
            EXPECT_EQ(comparison.pixelsOverTolerance, 0);
            // The blurs did spread the square: its edge is no longer solid.
            EXPECT_NE(pixelAt(drawn.frame, 30, 40), RED);
        }
    }
}

}  // namespace

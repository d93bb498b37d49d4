// Bundles of a few kilobytes that once cost gigabytes, overflowed or read files outside the showing,
// opened and drawn the way the render tool does: each finishes quickly with the chosen result.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/Json.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/render/DrawingBudget.h"
#include "kit/view/text/StaticText.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/TextData.h"
#include "tests/support/LayoutComplaints.h"
#include "tests/support/ScopedWorkingDirectory.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/bundles/DrawnBundle.h"
#include "tests/support/render/ImageComparison.h"
#include "tools/merrowin-render/BundleOpening.h"

namespace {

using test_support::BundleBuilder;
using test_support::FontData;
using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::LibraryData;
using test_support::ShapeCommands;
using test_support::TextRecordData;
using view::render::testing::pixelAt;

constexpr int STAGE_WIDTH = 100;
constexpr int STAGE_HEIGHT = 40;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t BLUE = 0xFF0000FF;

using test_support::DrawnBundle;

DrawnBundle draw(const BundleBuilder& bundle) {
    return test_support::drawFirstFrame(bundle, STAGE_WIDTH, STAGE_HEIGHT);
}

// Glyph outlines are drawn at a 20 pixel font, where 16,384 units make 16 pixels.
constexpr int GLYPH_UNITS_PER_PIXEL = 1024;
constexpr int GLYPH_SIDE = 16 * GLYPH_UNITS_PER_PIXEL;
constexpr int GLYPH_EDGES = 100;

// A flat glyph of about a hundred outline commands: a 16 pixel square, its top and bottom edges cut
// into many short lines.
ShapeCommands flatGlyph() {
    constexpr int STEPS = GLYPH_EDGES / 2 - 2;
    ShapeCommands outline;
    outline.beginFill(0).moveTo(0, 0);
    for (int step = 1; step <= STEPS; ++step) outline.lineTo(GLYPH_SIDE * step / STEPS, 0);
    for (int step = STEPS; step >= 0; --step) outline.lineTo(GLYPH_SIDE * step / STEPS, -GLYPH_SIDE);
    return outline.lineTo(0, 0).endFill();
}

// A comb of as many commands, 16 pixels wide and 400 high: every edge runs from bottom to top or back.
constexpr int COMB_HEIGHT = 400;
ShapeCommands combGlyph() {
    ShapeCommands outline;
    outline.beginFill(0).moveTo(0, 0);
    for (int edge = 1; edge <= GLYPH_EDGES; ++edge) {
        outline.lineTo(GLYPH_SIDE * edge / GLYPH_EDGES, edge % 2 == 1 ? -COMB_HEIGHT * GLYPH_UNITS_PER_PIXEL : 0);
    }
    return outline.lineTo(0, 0).endFill();
}

// `copies` copies of a static text of twelve `glyph`s (over 1,200 commands), standing on the line
// `baseline` pixels down.
BundleBuilder copiesOfALargeText(int copies, const ShapeCommands& glyph, int baseline) {
    constexpr int FONT_ID = 1;
    constexpr int TEXT_ID = 2;
    FontData font;
    font.id = FONT_ID;
    font.glyph(U'A', glyph);
    TextRecordData run;
    run.fontId = FONT_ID;
    run.color = static_cast<std::int32_t>(BLUE);
    run.fontHeight = 400;
    run.offset = {0, test_support::twips(baseline)};
    run.glyphs.assign(12, 0);
    run.advances.assign(12, test_support::twips(20));

    LibraryData data;
    data.record(font.toValue());
    data.record(test_support::staticTextRecord(TEXT_ID, {}, {run}));
    FrameData frame;
    for (int copy = 1; copy <= copies; ++copy) frame.objects.push_back(FrameObjectData::place(copy, TEXT_ID, copy));
    data.rootSprite(100, {frame});
    BundleBuilder bundle;
    bundle.libraryData(data);
    return bundle;
}

BundleBuilder copiesOfAFlatText(int copies) {
    return copiesOfALargeText(copies, flatGlyph(), 20);
}

BundleBuilder copiesOfAComb(int copies) {
    return copiesOfALargeText(copies, combGlyph(), COMB_HEIGHT);
}

TEST(HostileContentBundle, TenThousandCopiesOfALargeStaticTextShareOneDrawing) {
    constexpr int COPIES = 10'000;
    const DrawnBundle drawn = draw(copiesOfAFlatText(COPIES));
    ASSERT_EQ(drawn.clip->numChildren(), COPIES);
    const auto first = std::dynamic_pointer_cast<view::text::StaticText>(drawn.clip->getChildAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->_graphics()->commands().size(), 1200u);
    for (int index = 1; index < COPIES; ++index) {
        const auto copy = std::dynamic_pointer_cast<view::text::StaticText>(drawn.clip->getChildAt(index));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(&copy->_graphics()->commands(), &first->_graphics()->commands()) << "copy " << index;
    }
    EXPECT_EQ(pixelAt(drawn.frame, 8, 12), BLUE);
    EXPECT_EQ(pixelAt(drawn.frame, 8, 30), WHITE);
}

// A thousand copies of a text of 1,200 edges, each edge crossing every row of the frame, once took 42
// seconds a frame. Past the budget the copies left are not drawn, with one warning, in this frame and
// the next; a thousand copies of a text as large whose edges lie flat draw whole in a fraction of that.
TEST(HostileContentBundle, DrawingWorkPastTheBudgetIsLeftOutWithOneWarning) {
    const std::string warning =
        "[view.render.CairoRenderer] WARNING: The drawings of this frame pass the budget of 16777216 units of "
        "drawing work; those past it are not drawn\n";
    struct Case {
        const char* name;
        BundleBuilder bundle;
        int copies;
        std::string log;
        bool reachesBelowTheFlatText;
    };
    const std::vector<Case> cases{
        {"a hundred combs", copiesOfAComb(100), 100, "", true},
        {"a thousand combs", copiesOfAComb(1000), 1000, warning, true},
        {"a thousand flat texts", copiesOfAFlatText(1000), 1000, "", false},
        {"ten thousand flat texts", copiesOfAFlatText(10'000), 10'000, warning, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const DrawnBundle drawn = draw(test.bundle);
        EXPECT_EQ(drawn.log, test.log);
        const view::render::DrawingBudget& budget = drawn.renderer->frameRenderer().drawingBudget();
        const std::int64_t copyWork = budget.work() / test.copies;
        EXPECT_GT(copyWork, 1200);
        EXPECT_EQ(budget.fits(), test.copies * copyWork <= budget.budget());
        for (const int copy : {0, test.copies - 1}) {
            const bool isDrawn = budget.draws(*drawn.clip->getChildAt(copy));
            EXPECT_EQ(isDrawn, (copy + 1) * copyWork <= budget.budget()) << "copy " << copy;
        }
        // The copies drawn are there: the comb's teeth are finer than a pixel, and show in blue shades.
        EXPECT_NE(pixelAt(drawn.frame, 8, 12), WHITE);
        EXPECT_EQ(pixelAt(drawn.frame, 8, 30) != WHITE, test.reachesBelowTheFlatText);

        // The next frame stops at the same copy, and says nothing more.
        drawn.clip->getChildAt(0)->setX(1);
        ::testing::internal::CaptureStdout();
        drawn.renderer->render(1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(pixelAt(drawn.frame, 8, 12), WHITE);
        EXPECT_EQ(budget.draws(*drawn.clip->getChildAt(test.copies - 1)), test.copies * copyWork <= budget.budget());
    }
}

TEST(HostileContentBundle, HugeFontSizesDrawAtTheLargestLaidOutSize) {
    std::string nested;
    for (int level = 0; level < 256; ++level) nested += "<font size='+10000'>";
    const std::vector<std::pair<double, std::string>> cases{
        {20e9, "huge"},  // a font size of a billion pixels
        {240, nested + "deep"},
    };
    for (const auto& [fontHeight, text] : cases) {
        SCOPED_TRACE(fontHeight);
        core::Value record = core::json::parse(R"({"type":2,"id":40,"color":4278190335,"fontName":"_sans",
            "html":true,"multiline":true,"wordWrap":true,"rect":[0,0,2000,800]})");
        record.asRecord()->set("fontHeight", fontHeight);
        record.asRecord()->set("text", text);
        LibraryData data;
        data.record(record);
        data.rootSprite(100, {FrameData{{FrameObjectData::place(1, 40, 1)}}});
        BundleBuilder bundle;
        bundle.libraryData(data);

        const test_support::LayoutComplaints complaints;
        const DrawnBundle drawn = draw(bundle);
        ASSERT_NE(drawn.frame, nullptr);
        EXPECT_EQ(complaints.count(), 0);
        // A letter thousands of pixels high covers the whole stage with its ink or leaves it blank;
        // either way the frame is drawn.
        const std::uint32_t corner = pixelAt(drawn.frame, 0, 0);
        EXPECT_TRUE(corner == WHITE || corner == BLUE) << std::hex << corner;
    }
}

TEST(HostileContentBundle, LibraryDataOutsideTheShowingsFolderIsRefused) {
    test_support::TemporaryDirectory folder;
    LibraryData data;
    data.rootSprite(100, {FrameData{}});
    folder.write("outside.json", data.toJson());
    folder.write("showing/data/inside.json", data.toJson());
    const test_support::ScopedWorkingDirectory showing(folder.path() / "showing");

    // The manifest names the data but lists no asset for it, so it is read from its file.
    const auto manifest = [](const std::string& dataId) {
        return R"({"version":3,"libraryType":"anim.AnimLibrary","libraryArgs":[")" + dataId +
               R"(","hostile"],"name":"hostile","assets":[]})";
    };
    for (const std::string& refused :
         {folder.file("outside.json"), std::string("../outside.json"), std::string("data/../../outside.json")}) {
        SCOPED_TRACE(refused);
        BundleBuilder bundle;
        bundle.manifestText(manifest(refused));
        try {
            render_tool::openBundleBytes(bundle.toBytes(), std::chrono::seconds(10));
            ADD_FAILURE() << "the bundle opened";
        } catch (const render_tool::OpenError& error) {
            const std::string expected =
                "Library data path \"" + refused + "\" leaves the showing's folder; it is not read";
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
        core::app::MainQueue::instance().drain();
    }

    // Inside the folder, a path that steps out of a subfolder and back in still opens.
    BundleBuilder inside;
    inside.manifestText(manifest("data/../data/inside.json"));
    EXPECT_NE(render_tool::openBundleBytes(inside.toBytes(), std::chrono::seconds(10)), nullptr);
    core::app::MainQueue::instance().drain();
}

}  // namespace

// The cost of dynamic text fields in a frame: the same frame of shapes without them, with 20 fields
// whose layouts the renderer keeps, and with 20 fields whose text changes every frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/AnimDynamicTextSymbol.h"
#include "animation/AnimLibrary.h"
#include "animation/records/RecordReaders.h"
#include "kit/core/Json.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/text/TextField.h"

namespace {

using namespace view;

// Frame size in pixels and number of text fields; the shape and field positions below are laid out
// to fit this frame.
constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;
constexpr int FIELD_COUNT = 20;

std::shared_ptr<display::Sprite> frameOfShapes() {
    auto root = display::Sprite::create();
    for (int index = 0; index < 200; ++index) {
        auto shape = display::Shape::create();
        // There are 200 rectangles of 40 by 30, placed at index*37 mod 760 and index*53 mod 560,
        // so each lies wholly inside the 800 by 600 frame; index 25 sits at 165, 205.
        shape->setX(index * 37 % (FRAME_WIDTH - 40));
        shape->setY(index * 53 % (FRAME_HEIGHT - 40));
        // The colour is index * 0x10305 kept to 24 bits, so index 1 gives 0x010305, drawn at alpha
        // 0.8.
        shape->graphics()->beginFill(std::uint32_t(index) * 0x10305u & 0xFFFFFF, 0.8);
        shape->graphics()->drawRect(0, 0, 40, 30);
        shape->graphics()->endFill();
        root->addChild(shape);
    }
    return root;
}

// Fields as the animation makes them: from dynamic text records, two columns of ten.
std::vector<std::shared_ptr<text::TextField>> addTextFields(display::Sprite& root) {
    const auto library = anim::AnimLibrary::create("bench", "text-field-bench");
    // Three records: a plain left-aligned line, a wrapped, bordered multiline paragraph, and HTML
    // with bold and coloured runs.
    const char* records[] = {
        R"({"type": 2, "rect": [-40, -40, 7200, 900], "fontName": "_sans", "fontHeight": 320, "color": 3355443,
            "text": "Score 1234567", "align": "left"})",
        R"({"type": 2, "rect": [-40, -40, 7200, 1600], "fontName": "_serif", "fontHeight": 240, "multiline": true,
            "wordWrap": true, "border": true, "text": "A wrapped paragraph of text that takes two lines here."})",
        R"({"type": 2, "rect": [-40, -40, 7200, 900], "fontName": "_sans", "fontHeight": 280, "html": true,
            "text": "<p align=\"center\"><b>Bold</b> and <font color=\"#CC2200\">red</font> words</p>"})",
    };
    std::vector<std::shared_ptr<text::TextField>> fields;
    for (int index = 0; index < FIELD_COUNT; ++index) {
        // Fields cycle through the three records by index % 3.
        const auto symbol = anim::readDynamicTextRecord(core::json::parse(records[index % 3]));
        // The cast relies on a dynamic text symbol making a TextField.
        auto field = std::static_pointer_cast<text::TextField>(symbol->_createObject(library));
        // Even indices go in the column at x 20 and odd ones at x 420, with rows 58 apart; field
        // 19 sits at 420, 532.
        field->setX(20 + (index % 2) * 400);
        field->setY(10 + (index / 2) * 58);
        root.addChild(field);
        fields.push_back(field);
    }
    return fields;
}

void renderFrames(benchmark::State& state, const display::DisplayObject& root,
                  const std::function<void(int)>& beforeFrame = {}) {
    // One renderer and walker serve every iteration, so whatever the renderer keeps from one frame
    // is there for the next.
    render::CairoRenderer renderer;
    render::DisplayListWalker walker(renderer);
    const render::FrameSetup setup{FRAME_WIDTH, FRAME_HEIGHT, 0xFFFFFFFF, {}};
    int frame = 0;
    for (auto _ : state) {
        // beforeFrame, when given, runs before each render with the count 0, 1, 2 and so on.
        if (beforeFrame) beforeFrame(frame++);
        walker.renderFrame(root, setup);
        benchmark::DoNotOptimize(renderer.surface());
    }
}

void FrameWithoutTextFields(benchmark::State& state) {
    const auto root = frameOfShapes();
    renderFrames(state, *root);
}
BENCHMARK(FrameWithoutTextFields)->Unit(benchmark::kMicrosecond);

void FrameWith20TextFields(benchmark::State& state) {
    const auto root = frameOfShapes();
    const auto fields = addTextFields(*root);
    renderFrames(state, *root);
}
BENCHMARK(FrameWith20TextFields)->Unit(benchmark::kMicrosecond);

void FrameWith20ChangingTextFields(benchmark::State& state) {
    const auto root = frameOfShapes();
    const auto fields = addTextFields(*root);
    // Every field gets new text each frame, "Score 0", then "Score 1" and so on, so each render
    // shows all 20 with text unlike the frame before.
    renderFrames(state, *root, [&](int frame) {
        for (const auto& field : fields) field->setText("Score " + std::to_string(frame));
    });
}
BENCHMARK(FrameWith20ChangingTextFields)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

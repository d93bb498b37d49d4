// A thousand shapes of which one moves per frame: the frame renderer redrawing only the damage, against
// a plain cairo program that redraws only the changed area (its rectangles, clipped, every shape that
// meets it) and against the frame redrawn whole through the display list. Each case runs as
// CASE/Damaged, CASE/Plain and CASE/Whole; the report ends with the ratio of Damaged to Plain.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/PairedBenchmarks.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/CairoHandles.h"
#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"

namespace {

using view::render::ContextHandle;
using view::render::SurfaceHandle;

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int SHAPES = 1000;
constexpr std::uint32_t BACKGROUND = 0xFFFFFFFF;

struct Box {
    double x;
    double y;
    double width;
    double height;
    std::uint32_t color;
};

std::vector<Box> boxes() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(0, WIDTH - 60);
    std::uniform_real_distribution<double> y(0, HEIGHT - 60);
    std::uniform_real_distribution<double> side(10, 60);
    std::uniform_int_distribution<std::uint32_t> color(0, 0xFFFFFF);
    std::vector<Box> result;
    for (int index = 0; index < SHAPES; ++index)
        result.push_back({x(random), y(random), side(random), side(random), color(random)});
    return result;
}

// Where box `index` stands on a frame: it slides to and fro by up to 40 pixels.
double offsetAt(int frame) {
    return 40.0 * ((frame % 16) - 8) / 8;
}

std::shared_ptr<view::display::Sprite> displayList(const std::vector<Box>& boxes) {
    auto root = view::display::Sprite::create();
    for (const Box& box : boxes) {
        auto shape = view::display::Shape::create();
        shape->graphics()->beginFill(box.color, 0.9);
        shape->graphics()->drawRect(0, 0, box.width, box.height);
        shape->setX(box.x);
        shape->setY(box.y);
        root->addChild(shape);
    }
    return root;
}

void renderDamaged(benchmark::State& state) {
    const std::vector<Box> plain = boxes();
    auto root = displayList(plain);
    view::render::FrameRenderer renderer(view::render::FrameThreading{1});
    const view::render::FrameSetup setup{WIDTH, HEIGHT, BACKGROUND, {}};
    renderer.render(*root, setup);
    int frame = 0;
    for (auto _ : state) {
        const int index = frame % SHAPES;
        root->getChildAt(index)->setX(plain[std::size_t(index)].x + offsetAt(frame));
        ++frame;
        renderer.render(*root, setup);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(renderer.surface()));
    }
}

void renderWhole(benchmark::State& state) {
    const std::vector<Box> plain = boxes();
    auto root = displayList(plain);
    view::render::CairoRenderer renderer;
    const view::render::FrameSetup setup{WIDTH, HEIGHT, BACKGROUND, {}};
    int frame = 0;
    for (auto _ : state) {
        const int index = frame % SHAPES;
        root->getChildAt(index)->setX(plain[std::size_t(index)].x + offsetAt(frame));
        ++frame;
        view::render::DisplayListWalker(renderer).renderFrame(*root, setup);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(renderer.surface()));
    }
}

// The whole pixels a box covers, with one more for antialiasing on every side.
void addArea(cairo_t* context, const Box& box) {
    const double left = std::floor(box.x) - 1;
    const double top = std::floor(box.y) - 1;
    cairo_rectangle(context, left, top, std::ceil(box.x + box.width) + 1 - left,
                    std::ceil(box.y + box.height) + 1 - top);
}

bool meets(const Box& box, double left, double top, double right, double bottom) {
    return box.x < right && box.x + box.width > left && box.y < bottom && box.y + box.height > top;
}

// What a program drawing with cairo alone does: clip to where the moved box was and is, paint the
// background there, and draw the boxes that meet that area.
void drawPlain(benchmark::State& state) {
    std::vector<Box> plain = boxes();
    const std::vector<Box> homes = plain;
    SurfaceHandle surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT)};
    int frame = 0;
    for (auto _ : state) {
        const std::size_t index = std::size_t(frame % SHAPES);
        const Box before = plain[index];
        plain[index].x = homes[index].x + offsetAt(frame);
        ++frame;
        ContextHandle context{cairo_create(surface.get())};
        addArea(context.get(), before);
        addArea(context.get(), plain[index]);
        cairo_clip(context.get());
        double left = 0, top = 0, right = 0, bottom = 0;
        cairo_clip_extents(context.get(), &left, &top, &right, &bottom);
        cairo_set_source_rgb(context.get(), 1, 1, 1);
        cairo_paint(context.get());
        for (const Box& box : plain) {
            if (!meets(box, left, top, right, bottom)) continue;
            cairo_set_source_rgba(context.get(), (box.color >> 16 & 0xFF) / 255.0, (box.color >> 8 & 0xFF) / 255.0,
                                  (box.color & 0xFF) / 255.0, 0.9);
            cairo_rectangle(context.get(), box.x, box.y, box.width, box.height);
            cairo_fill(context.get());
        }
        context.reset();
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "Damaged", "Plain", [] {
        benchmark::RegisterBenchmark("OneMoving/Damaged", renderDamaged)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("OneMoving/Plain", drawPlain)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("OneMoving/Whole", renderWhole)->Unit(benchmark::kMicrosecond);
    });
}

// Filtered objects that mostly stand still, as the hills and glows of a showing: twelve blurred hills
// that never change, four glowing objects whose parent moves by a whole pixel every frame, and a
// background whose colour changes every frame so that the whole frame is drawn. The frame renderer
// keeping layer images (CASE/Kept) against the same renderer filtering every layer afresh
// (CASE/Fresh); the report ends with the ratio of Kept to Fresh.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/PairedBenchmarks.h"
#include "kit/view/display/Shape.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/render/FrameRenderer.h"

namespace {

using namespace view;

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int HILLS = 12;
constexpr int GLOWS = 4;

struct Scene {
    std::shared_ptr<display::Sprite> root;
    std::shared_ptr<display::Shape> background;
    std::shared_ptr<display::Sprite> glowHolder;
};

Scene scene() {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> x(0, WIDTH - 200);
    std::uniform_real_distribution<double> y(HEIGHT / 3.0, HEIGHT - 100);
    std::uniform_int_distribution<std::uint32_t> color(0, 0xFFFFFF);
    Scene result;
    result.root = display::Sprite::create();
    result.background = display::Shape::create();
    result.root->addChild(result.background);
    for (int index = 0; index < HILLS; ++index) {
        auto hill = display::Shape::create();
        hill->graphics()->beginFill(color(random), 0.9);
        hill->graphics()->drawEllipse(0, 0, 260, 120);
        hill->setX(x(random));
        hill->setY(y(random));
        hill->setFilters({filters::BlurFilter{16, 16, 2}});
        result.root->addChild(hill);
    }
    result.glowHolder = display::Sprite::create();
    for (int index = 0; index < GLOWS; ++index) {
        auto glow = display::Shape::create();
        glow->graphics()->beginFill(0xFFF0A0);
        glow->graphics()->drawCircle(0, 0, 30);
        glow->setX(100 + 150 * index);
        glow->setY(120);
        filters::GlowFilter light;
        light.color = 0xFFE060;
        light.blurX = light.blurY = 24;
        light.quality = 2;
        glow->setFilters({light});
        result.glowHolder->addChild(glow);
    }
    result.root->addChild(result.glowHolder);
    return result;
}

void drawFrames(benchmark::State& state, render::LayerKeeping keeping) {
    Scene shown = scene();
    render::FrameRenderer renderer(render::FrameThreading{1}, keeping);
    const render::FrameSetup setup{WIDTH, HEIGHT, 0xFFFFFFFF, {}};
    int frame = 0;
    for (auto _ : state) {
        shown.background->graphics()->clear();
        shown.background->graphics()->beginFill(frame % 2 ? 0x80A0E0 : 0x90B0F0);
        shown.background->graphics()->drawRect(0, 0, WIDTH, HEIGHT);
        shown.glowHolder->setX(frame % 40);
        ++frame;
        renderer.render(*shown.root, setup);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(renderer.surface()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "Kept", "Fresh", [] {
        benchmark::RegisterBenchmark("StillFilteredObjects/Kept",
                                     [](benchmark::State& state) { drawFrames(state, render::LayerKeeping::On); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("StillFilteredObjects/Fresh",
                                     [](benchmark::State& state) { drawFrames(state, render::LayerKeeping::Off); })
            ->Unit(benchmark::kMicrosecond);
    });
}

// What showing a drawn frame in the window costs the main loop (core::ui::Window::present), at the
// design size and at 1920 x 1080: the whole frame changed, and a part of it changed (a 600 x 400 area
// and the area of a quarter of the frame, the damage of the shipped showing's quieter frames). The
// frame's pixels are ready; only the way into the window is timed.
// Run it in an X server to include the X server's part (the window's pixels sent to it):
//   Xvfb :9 -screen 0 1920x1080x24 & DISPLAY=:9 SDL_VIDEODRIVER=x11 build/bin/WindowPresentBench
// On SDL's dummy video driver only the copies within the process are timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/core/graphics/Rectangle.h"
#include "kit/core/ui/Window.h"
#include "kit/core/ui/WindowAttributes.h"

namespace {

struct Case {
    int width;
    int height;
    // The changed area, centred; 0 x 0 for the whole frame.
    int changedWidth;
    int changedHeight;
};

constexpr Case CASES[] = {
    {800, 600, 0, 0}, {800, 600, 600, 400}, {1920, 1080, 0, 0}, {1920, 1080, 600, 400}, {1920, 1080, 960, 540},
};

// One window for every case, resized: under X, opening SDL's video afresh for each window now and then
// fails to reach the server.
core::ui::Window& benchWindow() {
    static core::ui::Window window([] {
        core::ui::WindowAttributes attributes;
        attributes.title = "WindowPresentBench";
        return attributes;
    }());
    return window;
}

void WindowPresent(benchmark::State& state) {
    const Case& shown = CASES[state.range(0)];
    core::ui::Window& window = benchWindow();
    window.resize(shown.width, shown.height);
    if (window.width() != shown.width || window.height() != shown.height) {
        state.SkipWithError("the window did not take the frame's size (a screen too small?)");
        return;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height));
    for (std::size_t index = 0; index < pixels.size(); ++index)
        pixels[index] = 0xFF000000u | static_cast<std::uint32_t>(index * 2654435761u >> 8);
    const int pitch = shown.width * 4;
    window.present(pixels.data(), shown.width, shown.height, pitch);
    std::vector<core::graphics::Rectangle> changed;
    if (shown.changedWidth > 0) {
        changed.push_back({(shown.width - shown.changedWidth) / 2, (shown.height - shown.changedHeight) / 2,
                           shown.changedWidth, shown.changedHeight});
    }
    for (auto _ : state) window.present(pixels.data(), shown.width, shown.height, pitch, changed);
    state.SetLabel(
        std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", changed " +
        (changed.empty() ? "all" : std::to_string(shown.changedWidth) + "x" + std::to_string(shown.changedHeight)));
}

}  // namespace

BENCHMARK(WindowPresent)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

BENCHMARK_MAIN();

// Blur cost against a plain copy of the same pixels: a 400 x 400 object blurred at quality 3. With one
// running sum per line the cost stays a small multiple of the copy whatever the blur size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "kit/view/render/Blur.h"

namespace {

using namespace view;

constexpr int SIZE = 400;

std::vector<std::uint8_t> objectPixels() {
    std::vector<std::uint8_t> pixels(std::size_t{SIZE} * SIZE * 4);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(0, 255);
    for (std::size_t index = 0; index < pixels.size(); index += 4) {
        const auto alpha = static_cast<std::uint8_t>(value(random));
        pixels[index + 3] = alpha;
        for (int channel = 0; channel < 3; ++channel)
            pixels[index + channel] = static_cast<std::uint8_t>(value(random) * alpha / 255);
    }
    return pixels;
}

void plainCopy(benchmark::State& state) {
    const std::vector<std::uint8_t> source = objectPixels();
    std::vector<std::uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.size()));
}
BENCHMARK(plainCopy);

// Copies the object and blurs the copy by `state.range(0)` pixels both ways at quality 3.
void boxBlurQuality3(benchmark::State& state) {
    const std::vector<std::uint8_t> source = objectPixels();
    std::vector<std::uint8_t> target(source.size());
    const render::BoxBlur box = render::boxBlur(double(state.range(0)), 3, 1);
    render::BlurWorkspace workspace;
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        render::blurPixels({target.data(), SIZE, SIZE, SIZE * 4, 4}, box, box, workspace);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.size()));
}
BENCHMARK(boxBlurQuality3)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

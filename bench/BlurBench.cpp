// The renderer's blur against a plain single-threaded running-sum box blur of our own with the same
// result (ReferenceBoxBlur): objects of 400 x 400 and 1920 x 1080 pixels blurred at quality 3 by a few
// amounts. Before timing, each case checks that both give the same bytes, and stops the run if not.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/PairedBenchmarks.h"
#include "bench/ReferenceBoxBlur.h"
#include "kit/view/render/Blur.h"

namespace {

using namespace view;

// Both blurs take this same quality, so that their results can be compared byte for byte.
constexpr int QUALITY = 3;

struct Size {
    int width;
    int height;
};

// Random premultiplied RGBA pixels: each colour channel is scaled by its alpha, so it never
// exceeds it (alpha 128 and value 200 give 200 * 128 / 255 = 100). The fixed seed gives the same
// picture on every call, which the byte check and both timed cases depend on.
std::vector<std::uint8_t> objectPixels(const Size& size) {
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * size.height * 4);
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

// The same box serves both axes; the row stride is width * 4 and each pixel is 4 bytes. The caller
// passes the workspace in so that the timed loop can reuse one.
void ours(std::vector<std::uint8_t>& pixels, const Size& size, double amount, render::BlurWorkspace& workspace) {
    const render::BoxBlur box = render::boxBlur(amount, QUALITY, 1);
    render::blurPixels({pixels.data(), size.width, size.height, size.width * 4, 4}, box, box, workspace);
}

void reference(std::vector<std::uint8_t>& pixels, const Size& size, double amount) {
    bench::referenceBoxBlur(pixels.data(), size.width, size.height, size.width * 4, amount, amount, QUALITY);
}

// Both blurs start from identical copies of one picture; a difference ends the process before any
// case is timed.
void expectSameBytes(const Size& size, double amount) {
    std::vector<std::uint8_t> ourPixels = objectPixels(size);
    std::vector<std::uint8_t> referencePixels = ourPixels;
    render::BlurWorkspace workspace;
    ours(ourPixels, size, amount, workspace);
    reference(referencePixels, size, amount);
    if (ourPixels == referencePixels) return;
    std::fprintf(stderr, "The blur of %dx%d by %g differs from the reference\n", size.width, size.height, amount);
    std::exit(1);
}

// The workspace is made once, outside the timed loop.
void blurOurs(benchmark::State& state, Size size, double amount) {
    const std::vector<std::uint8_t> source = objectPixels(size);
    std::vector<std::uint8_t> pixels(source.size());
    render::BlurWorkspace workspace;
    for (auto _ : state) {
        // The blur works in place, so the source is copied back on each iteration, and every pass
        // blurs the same picture; the reference case pays the same copy.
        std::memcpy(pixels.data(), source.data(), source.size());
        ours(pixels, size, amount, workspace);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // 400 x 400 gives 640,000 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.size()));
}

void blurReference(benchmark::State& state, Size size, double amount) {
    const std::vector<std::uint8_t> source = objectPixels(size);
    std::vector<std::uint8_t> pixels(source.size());
    for (auto _ : state) {
        std::memcpy(pixels.data(), source.data(), source.size());
        reference(pixels, size, amount);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.size()));
}

void registerCases() {
    // Two sizes by four amounts make eight pairs, sixteen benchmarks in all.
    for (const Size size : {Size{400, 400}, Size{1920, 1080}}) {
        // Whole, even and fractional widths: the fraction weighs the outer pixels.
        for (const double amount : {4.0, 7.5, 16.0, 64.0}) {
            expectSameBytes(size, amount);
            char name[64];
            // %g prints 4.0 as "4", giving names such as "Blur/400x400/4/Ours" and
            // "Blur/1920x1080/7.5/Reference".
            std::snprintf(name, sizeof name, "Blur/%dx%d/%g", size.width, size.height, amount);
            benchmark::RegisterBenchmark((std::string(name) + "/Ours").c_str(), blurOurs, size, amount)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((std::string(name) + "/Reference").c_str(), blurReference, size, amount)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The two suffixes passed here are the ones registerCases appends, matching each /Ours run
    // with its /Reference run.
    return bench::runPairedBenchmarks(argc, argv, "Ours", "Reference", registerCases);
}

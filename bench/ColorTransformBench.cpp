// A layer's colour transform over its pixels: the renderer's table transform (opaque and transparent
// pixels by tables made for them, others through one shared unpremultiply table) against the plain
// loop it replaced, which divides each channel by the pixel's alpha. Pictures of 400 x 400 and
// 1920 x 1080 pixels, mostly opaque or transparent with soft edges between, as filtered layers are. Before
// timing, each case checks that both give the same bytes, and stops the run if not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/PairedBenchmarks.h"
#include "kit/view/render/PixelColorTransform.h"

namespace {

using namespace view;

// The transform loop as it was: per pixel and channel, a division to unpremultiply.
class PlainTableTransform {
public:
    explicit PlainTableTransform(const geom::ColorTransform& transform)
        : red_(table(transform.redMultiplier, transform.redOffset)),
          green_(table(transform.greenMultiplier, transform.greenOffset)),
          blue_(table(transform.blueMultiplier, transform.blueOffset)),
          alpha_(table(transform.alphaMultiplier, transform.alphaOffset)) {}

    void apply(std::uint32_t* pixels, std::size_t count) const {
        for (std::size_t index = 0; index < count; ++index) {
            const std::uint32_t pixel = pixels[index];
            const std::uint32_t sourceAlpha = pixel >> 24;
            const auto unpremultiplied = [sourceAlpha](std::uint32_t channel) -> std::uint32_t {
                if (sourceAlpha == 0) return 0;
                return std::min<std::uint32_t>(255, (channel * 255 + sourceAlpha / 2) / sourceAlpha);
            };
            const std::uint32_t newAlpha = alpha_[sourceAlpha];
            const auto premultiplied = [newAlpha](std::uint32_t channel) { return (channel * newAlpha + 127) / 255; };
            pixels[index] = (newAlpha << 24) | (premultiplied(red_[unpremultiplied((pixel >> 16) & 0xFF)]) << 16) |
                            (premultiplied(green_[unpremultiplied((pixel >> 8) & 0xFF)]) << 8) |
                            premultiplied(blue_[unpremultiplied(pixel & 0xFF)]);
        }
    }

private:
    static std::array<std::uint8_t, 256> table(double multiplier, double offset) {
        std::array<std::uint8_t, 256> values{};
        for (int value = 0; value < 256; ++value)
            values[value] = static_cast<std::uint8_t>(std::lround(std::clamp(value * multiplier + offset, 0.0, 255.0)));
        return values;
    }

    std::array<std::uint8_t, 256> red_, green_, blue_, alpha_;
};

struct Size {
    int width;
    int height;
};

// Discs on a clear ground: opaque inside, transparent outside, a few pixels of soft edge.
std::vector<std::uint32_t> layerPixels(const Size& size) {
    std::vector<std::uint32_t> pixels(std::size_t(size.width) * size.height, 0);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(0, 255);
    const double radius = std::min(size.width, size.height) / 5.0;
    for (int disc = 0; disc < 12; ++disc) {
        const double centreX = value(random) * size.width / 255.0;
        const double centreY = value(random) * size.height / 255.0;
        const std::uint32_t colour = std::uint32_t(value(random)) << 16 | std::uint32_t(value(random)) << 8 | 0x40;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const double inside = std::clamp((radius - std::hypot(x - centreX, y - centreY)) / 3, 0.0, 1.0);
                if (inside <= 0) continue;
                const auto alpha = std::uint32_t(std::lround(inside * 255));
                const auto channel = [&](int shift) { return ((colour >> shift & 0xFF) * alpha + 127) / 255; };
                pixels[std::size_t(y) * size.width + x] = alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
            }
        }
    }
    return pixels;
}

geom::ColorTransform tint() {
    geom::ColorTransform transform;
    transform.redMultiplier = 0.6;
    transform.greenOffset = 40;
    transform.alphaMultiplier = 0.8;
    return transform;
}

template <typename Transform>
void transformLayer(benchmark::State& state, Size size) {
    const std::vector<std::uint32_t> source = layerPixels(size);
    std::vector<std::uint32_t> pixels(source.size());
    const Transform transform(tint());
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), pixels.begin());
        transform.apply(pixels.data(), pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(source.size()));
}

void expectSameBytes(const Size& size) {
    std::vector<std::uint32_t> ours = layerPixels(size);
    std::vector<std::uint32_t> plain = ours;
    render::ColorTableTransform(tint()).apply(ours.data(), ours.size());
    PlainTableTransform(tint()).apply(plain.data(), plain.size());
    if (ours == plain) return;
    std::fprintf(stderr, "The colour transform of %dx%d differs from the plain loop\n", size.width, size.height);
    std::exit(1);
}

void registerCases() {
    for (const Size size : {Size{400, 400}, Size{1920, 1080}}) {
        expectSameBytes(size);
        const std::string name = "Transform/" + std::to_string(size.width) + "x" + std::to_string(size.height);
        benchmark::RegisterBenchmark((name + "/Tables").c_str(), transformLayer<render::ColorTableTransform>, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/Plain").c_str(), transformLayer<PlainTableTransform>, size)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runPairedBenchmarks(argc, argv, "Tables", "Plain", registerCases);
}

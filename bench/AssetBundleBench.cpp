// Opening a bundle against inflating its entries with zlib alone: the reader should cost little more
// than the inflation itself.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetlib/AssetBundle.h"
#include "tests/support/ZipWriter.h"

namespace {

constexpr int ENTRY_COUNT = 300;
constexpr std::size_t ENTRY_SIZE = 70 * 1024;  // about 20 MB of entries in all

// Words drawn at random: compressible like text, but not a repeated pattern.
std::vector<std::uint8_t> pseudoRandomText(std::mt19937& random, std::size_t size) {
    static const char* const WORDS[] = {"frame",  "sprite", "bitmap", "shape",  "timeline", "label", "sound",
                                        "matrix", "colour", "filter", "button", "text",     "font",  "glyph",
                                        "depth",  "mask",   "blend",  "scene",  "clip",     "symbol"};
    std::uniform_int_distribution<std::size_t> word(0, std::size(WORDS) - 1);
    std::uniform_int_distribution<int> number(0, 99999);
    std::string text;
    while (text.size() < size) {
        text += WORDS[word(random)];
        text += ' ';
        if (text.size() % 7 == 0) text += std::to_string(number(random)) + "\n";
    }
    text.resize(size);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

struct Archive {
    std::vector<std::uint8_t> bytes;
    // Each entry's DEFLATE data as the archive holds it, and its inflated size.
    struct Entry {
        std::vector<std::uint8_t> compressed;
        std::size_t size;
    };
    std::vector<Entry> entries;
};

Archive buildArchive() {
    Archive archive;
    test_support::ZipWriter writer;
    std::mt19937 random(20240601);
    for (int index = 0; index < ENTRY_COUNT; ++index) {
        const auto content = pseudoRandomText(random, ENTRY_SIZE);
        writer.add("entries/" + std::to_string(index) + ".txt", content);
        archive.entries.push_back({test_support::ZipWriter::deflate(content), content.size()});
    }
    archive.bytes = writer.bytes();
    return archive;
}

const Archive& sharedArchive() {
    static const Archive archive = buildArchive();
    return archive;
}

void reportBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(ENTRY_COUNT * ENTRY_SIZE));
}

void BM_AssetBundleFromBytes(benchmark::State& state) {
    const auto bytes = core::utils::Bytes::create(sharedArchive().bytes);
    for (auto _ : state) {
        auto bundle = core::utils::AssetBundle::fromBytes(bytes);
        benchmark::DoNotOptimize(bundle);
    }
    reportBytes(state);
}
BENCHMARK(BM_AssetBundleFromBytes)->Unit(benchmark::kMillisecond);

void inflateWithZlib(const Archive::Entry& entry, std::vector<std::uint8_t>& output) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2 failed");
    stream.next_in = const_cast<Bytef*>(entry.compressed.data());
    stream.avail_in = static_cast<uInt>(entry.compressed.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (status != Z_STREAM_END || stream.total_out != entry.size) throw std::runtime_error("inflate failed");
}

// The same entries inflated by zlib alone into one buffer allocated beforehand.
void BM_ZlibInflateEntries(benchmark::State& state) {
    const Archive& archive = sharedArchive();
    std::vector<std::uint8_t> output(ENTRY_SIZE);
    for (auto _ : state) {
        for (const Archive::Entry& entry : archive.entries) {
            inflateWithZlib(entry, output);
            benchmark::DoNotOptimize(output.data());
        }
    }
    reportBytes(state);
}
BENCHMARK(BM_ZlibInflateEntries)->Unit(benchmark::kMillisecond);

// zlib alone into a buffer of its own per entry, all kept to the end like a bundle keeps them: the
// least that any reader holding every entry pays, fresh memory included.
void BM_ZlibInflateIntoKeptBuffers(benchmark::State& state) {
    const Archive& archive = sharedArchive();
    for (auto _ : state) {
        std::vector<std::vector<std::uint8_t>> outputs;
        outputs.reserve(archive.entries.size());
        for (const Archive::Entry& entry : archive.entries) {
            outputs.emplace_back(entry.size);
            inflateWithZlib(entry, outputs.back());
        }
        benchmark::DoNotOptimize(outputs);
    }
    reportBytes(state);
}
BENCHMARK(BM_ZlibInflateIntoKeptBuffers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

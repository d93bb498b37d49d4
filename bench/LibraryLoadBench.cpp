// Loading an animation library end to end (archive, manifest, library data, symbols) against the bare
// cost of its data: inflating the data entry with zlib and parsing the text with simdjson. Each
// benchmark also reports the peak of heap memory one run takes ("peak_heap_MiB"), counted by the
// replaced global allocation functions below, so the two can be compared in time and in memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#include <simdjson.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "animation/AnimLibrary.h"
#include "kit/core/app/MainQueue.h"
#include "kit/core/utils/Inflate.h"
#include "tests/animation/support/BundleBuilder.h"
#include "tests/animation/support/LibraryData.h"

namespace {

// --- heap accounting ---
//
// The allocation functions are process-wide, so their counters are too: the bytes in use now and the
// highest count since the last reset.
std::atomic<std::size_t> heapInUse{0};
// Only raised, by countAllocation; peakHeapOf lowers it to the current use before each measured
// call.
std::atomic<std::size_t> heapPeak{0};

// Counts the usable size of the block, which can exceed the size asked for, so the figures include
// the allocator's rounding; a null pointer counts nothing.
void countAllocation(void* pointer) {
    if (!pointer) return;
    // fetch_add returns the total before this block, so adding the size again gives the total
    // after it: 1,000 bytes in use plus a 48-byte block gives 1,048.
    const std::size_t inUse = heapInUse.fetch_add(malloc_usable_size(pointer)) + malloc_usable_size(pointer);
    std::size_t peak = heapPeak.load();
    // On failure compare_exchange_weak reloads peak, so the loop retries while this total is still
    // higher and stops once any thread has stored one at least as high.
    while (inUse > peak && !heapPeak.compare_exchange_weak(peak, inUse)) {
    }
}

// Subtracts the same usable size countAllocation added for this block, so each allocation and its
// release cancel out.
void countRelease(void* pointer) {
    if (pointer) heapInUse.fetch_sub(malloc_usable_size(pointer));
}

// A request for zero bytes is raised to one, so malloc is not asked for zero and a zero-sized new
// still gets its own block.
[[gnu::noinline]] void* allocate(std::size_t size) {
    void* pointer = std::malloc(std::max<std::size_t>(size, 1));
    countAllocation(pointer);
    return pointer;
}

[[gnu::noinline]] void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const auto bytes = static_cast<std::size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment, so the size is rounded up:
    // 40 bytes at alignment 32 becomes (40 + 31) / 32 * 32 = 64.
    void* pointer = std::aligned_alloc(bytes, (std::max<std::size_t>(size, 1) + bytes - 1) / bytes * bytes);
    countAllocation(pointer);
    return pointer;
}

// Kept out of line: inlined into a caller that also sees the matching operator new, GCC takes the
// free() here for a mismatch.
[[gnu::noinline]] void release(void* pointer) {
    countRelease(pointer);
    std::free(pointer);
}

// The heap taken by one call of `work` at its highest, above what was in use when it started.
template <typename Work>
std::size_t peakHeapOf(Work&& work) {
    const std::size_t before = heapInUse.load();
    heapPeak.store(before);
    work();
    return heapPeak.load() - before;
}

}  // namespace

// Every allocating form goes through allocate or allocateAligned; the throwing forms turn a null
// result into std::bad_alloc, the nothrow forms hand it back.
void* operator new(std::size_t size) {
    if (void* pointer = allocate(size)) return pointer;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* pointer = allocate(size)) return pointer;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* pointer = allocateAligned(size, alignment)) return pointer;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* pointer = allocateAligned(size, alignment)) return pointer;
    throw std::bad_alloc();
}
// Every delete form ends in release and ignores its size and alignment arguments; std::free
// releases blocks from both malloc and aligned_alloc.
void operator delete(void* pointer) noexcept { release(pointer); }
void operator delete[](void* pointer) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { release(pointer); }

namespace {

using test_support::FrameData;
using test_support::FrameObjectData;
using test_support::MatrixData;
using test_support::ShapeCommands;

// Shapes take ids 1 to 600, sprites 601 to 680, and the root sprite 681.
constexpr int SHAPE_COUNT = 600;
constexpr int SPRITE_COUNT = 80;
constexpr int FRAMES_PER_SPRITE = 120;
constexpr int OBJECTS_PER_SPRITE = 5;

// A drawing of a few filled and stroked outlines: about 90 commands, lines and curves mostly.
ShapeCommands drawing(int seed) {
    // Four parts of 24 calls each, two more on odd parts for the stroke turned on and off, come to
    // 100 calls.
    ShapeCommands commands;
    for (int part = 0; part < 4; ++part) {
        const int x = (seed * 37 + part * 411) % 4000;
        const int y = (seed * 53 + part * 277) % 3000;
        commands.beginFill(0x102030 * (part + 1) + seed, 0.5 + part * 0.125);
        if (part % 2 == 1) commands.lineStyle(1 + part, 0x335577);
        commands.moveTo(x, y);
        for (int step = 0; step < 10; ++step) {
            commands.lineTo(x + step * 31, y + (step * step * 7) % 400);
            commands.curveTo(x + step * 29 + 13, y + step * 17, x + step * 33 + 21, y - step * 11);
        }
        commands.lineTo(x, y);
        commands.endFill();
        if (part % 2 == 1) commands.lineStyleNone();
    }
    return commands;
}

// A sprite whose objects move, turn and fade a little on every frame.
std::vector<FrameData> animation(int seed) {
    // Frame 0 places objects 1 to 5 at depths 1 to 5 and labels the frame "start"; later frames
    // only update them, and object 0's fourth transform factor falls to 1 - 119 / 240, about
    // 0.504, by frame 119.
    std::vector<FrameData> frames;
    for (int frame = 0; frame < FRAMES_PER_SPRITE; ++frame) {
        std::vector<FrameObjectData> objects;
        for (int object = 0; object < OBJECTS_PER_SPRITE; ++object) {
            const double turn = 0.001 * (frame + object + seed);
            const MatrixData matrix{1 - turn, turn, -turn, 1 - turn, double((frame * 20 + object * 200) % 8000),
                                    double((frame * 13 + seed * 40) % 6000)};
            // Object k of sprite seed shows shape 1 + (seed + k) % 600, so sprite 0 uses shapes 1
            // to 5.
            FrameObjectData data = frame == 0 ? FrameObjectData::place(object + 1, 1 + (seed + object) % SHAPE_COUNT,
                                                                         object + 1)
                                              : FrameObjectData::update(object + 1);
            data.withMatrix(matrix);
            if (object == 0) data.withColorTransform({1, 1, 1, 1 - frame / 240.0, 0, 0, 0, 0});
            if (frame == 0 && object == 1) data.named("part" + std::to_string(seed));
            objects.push_back(std::move(data));
        }
        frames.emplace_back(std::move(objects), frame == 0 ? std::vector<std::string>{"start"} : std::vector<std::string>{});
    }
    return frames;
}

// Each sprite is registered under a name Clip0 to Clip79, and the root places sprite 601 once at
// (10, 10).
std::string libraryText() {
    test_support::LibraryData data;
    for (int shape = 1; shape <= SHAPE_COUNT; ++shape) data.shape(shape, drawing(shape));
    for (int sprite = 0; sprite < SPRITE_COUNT; ++sprite) {
        data.sprite(SHAPE_COUNT + 1 + sprite, animation(sprite), "Clip" + std::to_string(sprite));
    }
    data.rootSprite(SHAPE_COUNT + SPRITE_COUNT + 1,
                    {FrameData({FrameObjectData::place(1, SHAPE_COUNT + 1, 1).at(10, 10)})});
    return data.toJson();
}

// Members are initialised in declaration order, so text must stay first: bundle and deflated are
// both built from it.
struct Fixture {
    std::string text = libraryText();
    core::utils::BytesPtr bundle = test_support::BundleBuilder().libraryDataText(text).toBytes();
    std::vector<std::uint8_t> deflated = test_support::ZipWriter::deflate(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
};

const Fixture& fixture() {
    // Built on the first call, which each benchmark makes before its timed loop, so making the
    // library and archive is never timed.
    static const Fixture shared;
    return shared;
}

void reportSizes(benchmark::State& state, std::size_t peak) {
    state.counters["peak_heap_MiB"] = double(peak) / (1 << 20);
    state.counters["data_MiB"] = double(fixture().text.size()) / (1 << 20);
    state.counters["archive_MiB"] = double(fixture().bundle->length()) / (1 << 20);
}

void LoadLibraryEndToEnd(benchmark::State& state) {
    anim::registerAnimLibraryClasses();
    auto& queue = core::app::MainQueue::instance();
    const core::utils::BytesPtr bundle = fixture().bundle;
    std::size_t peak = 0;
    for (auto _ : state) {
        // Each iteration measures one load on its own, and the maximum over all iterations is
        // reported.
        peak = std::max(peak, peakHeapOf([&] {
            const auto future = anim::AnimLibrary::loadFromBytes(bundle);
            // The load finishes through work on the main queue, so this thread drains that queue
            // until the future is finished or 60 seconds pass.
            queue.drainUntil([&] { return future.isFinished(); }, std::chrono::seconds(60));
            if (!future.isComplete()) state.SkipWithError("the library did not load");
            benchmark::DoNotOptimize(future.value());
        }));
    }
    reportSizes(state, peak);
}

void InflateAndParseData(benchmark::State& state) {
    const Fixture& data = fixture();
    std::size_t peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, peakHeapOf([&] {
            std::vector<std::uint8_t> text;
            // simdjson reads up to SIMDJSON_PADDING bytes past the end of its input, and with
            // realloc_if_needed false it will not copy into a padded buffer, so that capacity is
            // reserved here.
            text.reserve(data.text.size() + simdjson::SIMDJSON_PADDING);
            core::utils::inflateRaw(data.deflated, text, data.text.size());
            // The parser is made inside the measured call, so its buffers count toward the peak
            // and are freed each time.
            simdjson::dom::parser parser;
            simdjson::dom::element root;
            if (parser.parse(text.data(), text.size(), false).get(root) != simdjson::SUCCESS) {
                state.SkipWithError("the data did not parse");
            }
            benchmark::DoNotOptimize(root);
        }));
    }
    reportSizes(state, peak);
}

// Real time includes the time this thread spends waiting on the queue; the five repetitions are
// reported only as aggregates.
BENCHMARK(LoadLibraryEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(InflateAndParseData)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

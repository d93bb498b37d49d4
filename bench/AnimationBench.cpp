// The animation library at the size of a real export: about 5 MB of library data (thousands of shapes,
// hundreds of nested sprites, a root timeline of 500 children and 1,000 frames), held as a bundle in
// memory and opened through the asset layer.
//   - parsing it: the library made from the bundle and loaded to completion;
//   - a new clip of the root timeline (its 500 children created, frame 1 built);
//   - playing that clip 1,000 frames forward in steps of 33 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "animation/AnimLibrary.h"
#include "assetlib/AssetBundle.h"
#include "kit/core/app/MainQueue.h"
#include "kit/view/display/MovieClip.h"
#include "tests/support/ZipWriter.h"

namespace {

constexpr int SHAPE_COUNT = 3000;
constexpr int SHAPE_POINTS = 40;
constexpr int SPRITE_COUNT = 200;
constexpr int SPRITE_FRAMES = 24;
constexpr int SPRITE_CHILDREN = 4;
constexpr int ROOT_CHILDREN = 500;
constexpr int ROOT_FRAMES = 1000;
constexpr int UPDATES_PER_FRAME = 12;
constexpr int FRAME_STEP_MS = 33;  // one frame at 30 frames per second
constexpr const char* DATA_ID = "bench/data.json";

constexpr int FIRST_SPRITE_ID = SHAPE_COUNT + 1;
constexpr int ROOT_ID = FIRST_SPRITE_ID + SPRITE_COUNT;

std::string matrix(int x, int y, double scale = 1) {
    const std::string factor = std::to_string(scale);
    return "[" + factor + ",0,0," + factor + "," + std::to_string(x * 20) + "," + std::to_string(y * 20) + "]";
}

std::string place(int id, int symbol, int depth, const std::string& matrixText) {
    return R"({"type":0,"id":)" + std::to_string(id) + R"(,"symbol":)" + std::to_string(symbol) + R"(,"depth":)" +
           std::to_string(depth) + R"(,"matrix":)" + matrixText + "}";
}

std::string update(int id, const std::string& matrixText) {
    return R"({"type":1,"id":)" + std::to_string(id) + R"(,"matrix":)" + matrixText +
           R"(,"colorTransform":[20,20,20,18,0,0,0,0]})";
}

// A closed polygon with a solid fill and an outline, every point a curve or a line.
std::string shapeRecord(int id) {
    std::string commands = "1," + std::to_string((id * 2654435761u) & 0xFFFFFF) + ",1,6,1,0,1,false,\"normal\"," +
                           "\"round\",\"round\",3,8,0,0";
    for (int point = 1; point <= SHAPE_POINTS; ++point) {
        const int x = (point * 37 + id) % 800;
        const int y = (point * 53 + id * 7) % 600;
        commands += point % 2 ? ",7," + std::to_string(x * 20) + "," + std::to_string(y * 20)
                              : ",4," + std::to_string(x * 20) + "," + std::to_string(y * 10) + "," +
                                    std::to_string(y * 20) + "," + std::to_string(x * 10);
    }
    commands += ",7,0,0,5";
    return R"({"type":4,"id":)" + std::to_string(id) + R"(,"commands":[)" + commands + "]}";
}

// A looping sprite of a few shapes that move a little on every frame.
std::string spriteRecord(int index) {
    std::string frames;
    for (int frame = 0; frame < SPRITE_FRAMES; ++frame) {
        std::string objects;
        for (int child = 1; child <= SPRITE_CHILDREN; ++child) {
            const int shape = 1 + (index * SPRITE_CHILDREN + child) % SHAPE_COUNT;
            if (!objects.empty()) objects += ",";
            objects += frame == 0 ? place(child, shape, child, matrix(child * 5, 0))
                                  : update(child, matrix(child * 5 + frame, frame % 7));
        }
        if (!frames.empty()) frames += ",";
        frames += R"({"objects":[)" + objects + "]}";
    }
    return R"({"type":5,"id":)" + std::to_string(FIRST_SPRITE_ID + index) + R"(,"frames":[)" + frames + "]}";
}

// 500 children placed at frame 1, a dozen of them moved on each later frame, labels every 100.
std::string rootRecord() {
    std::string frames;
    for (int frame = 1; frame <= ROOT_FRAMES; ++frame) {
        std::string objects;
        if (frame == 1) {
            for (int child = 1; child <= ROOT_CHILDREN; ++child) {
                const int symbol = child % 5 == 0 ? FIRST_SPRITE_ID + child % SPRITE_COUNT : 1 + child * 7 % SHAPE_COUNT;
                if (!objects.empty()) objects += ",";
                objects += place(child, symbol, child, matrix(child % 40 * 20, child / 40 * 40, 0.5));
            }
        } else {
            for (int index = 0; index < UPDATES_PER_FRAME; ++index) {
                const int child = 1 + (frame * UPDATES_PER_FRAME + index * 41) % ROOT_CHILDREN;
                if (!objects.empty()) objects += ",";
                objects += update(child, matrix(child % 40 * 20 + frame % 13, child / 40 * 40, 0.5));
            }
        }
        if (!frames.empty()) frames += ",";
        frames += "{";
        if (frame % 100 == 1) frames += R"("label":"part)" + std::to_string(frame / 100) + R"(",)";
        frames += R"("objects":[)" + objects + "]}";
    }
    return R"({"type":5,"id":)" + std::to_string(ROOT_ID) + R"(,"frames":[)" + frames + "]}";
}

std::string libraryData() {
    std::string symbols;
    for (int id = 1; id <= SHAPE_COUNT; ++id) symbols += shapeRecord(id) + ",";
    for (int index = 0; index < SPRITE_COUNT; ++index) symbols += spriteRecord(index) + ",";
    symbols += rootRecord();
    return R"({"version":1,"frameRate":30,"root":)" + std::to_string(SHAPE_COUNT + SPRITE_COUNT) + R"(,"symbols":[)" +
           symbols + "]}";
}

// The bundle of an archive that stores the manifest and the data entry uncompressed.
struct BenchBundle {
    std::size_t dataBytes = 0;
    core::utils::AssetBundlePtr bundle;

    BenchBundle() {
        const std::string data = libraryData();
        dataBytes = data.size();
        const std::string manifest = R"({"version":3,"libraryType":"anim.AnimLibrary","libraryArgs":[")" +
                                     std::string(DATA_ID) + R"(","bench"],"assets":[{"id":")" + DATA_ID +
                                     R"(","path":")" + DATA_ID + R"(","type":"TEXT"}]})";
        test_support::ZipWriter archive;
        archive.add("library.json", manifest, test_support::storedEntry());
        archive.add(DATA_ID, data, test_support::storedEntry());
        bundle = core::utils::AssetBundle::fromBytes(archive.toBytes());
    }
};

const BenchBundle& benchBundle() {
    static const BenchBundle bundle;
    return bundle;
}

// Opens the bundle's library and loads it to completion; null when it does not load.
std::shared_ptr<anim::AnimLibrary> loadLibrary() {
    anim::registerAnimLibraryClasses();
    auto library = std::dynamic_pointer_cast<anim::AnimLibrary>(core::utils::AssetLibrary::fromBundle(benchBundle().bundle));
    if (!library) return nullptr;
    const auto future = library->load();
    core::app::MainQueue::instance().drainUntil([&] { return future.isFinished(); }, std::chrono::seconds(60));
    return future.isComplete() ? library : nullptr;
}

void ParseLibraryData(benchmark::State& state) {
    state.counters["dataBytes"] = static_cast<double>(benchBundle().dataBytes);
    for (auto _ : state) {
        auto library = loadLibrary();
        if (!library) {
            state.SkipWithError("the library did not load");
            break;
        }
        benchmark::DoNotOptimize(library);
    }
}

void RootClipOf500Children(benchmark::State& state) {
    const auto library = loadLibrary();
    if (!library) {
        state.SkipWithError("the library did not load");
        return;
    }
    for (auto _ : state) {
        auto clip = library->getMovieClip("");
        if (!clip || clip->numChildren() != ROOT_CHILDREN) {
            state.SkipWithError("the root clip does not show its 500 children");
            break;
        }
        benchmark::DoNotOptimize(clip);
    }
}

void Play1000Frames(benchmark::State& state) {
    const auto library = loadLibrary();
    if (!library) {
        state.SkipWithError("the library did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto clip = library->getMovieClip("");
        state.ResumeTiming();
        // 999 steps reach the last frame; the 1,000th wraps to frame 1.
        for (int step = 0; step < ROOT_FRAMES; ++step) clip->_enterFrame(FRAME_STEP_MS);
        state.PauseTiming();
        if (clip->currentFrame() != 1) {
            state.SkipWithError("the clip did not play through to frame 1 again");
            break;
        }
        clip.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(ParseLibraryData)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(RootClipOf500Children)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(Play1000Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

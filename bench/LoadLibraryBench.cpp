// Loading a manifest library of 200 preloaded assets (PNG images and texts) to completion: the file
// reads and decoding run on the worker thread, the counting and caching on the main queue.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "assetlib/Assets.h"
#include "kit/core/app/MainQueue.h"

namespace {

constexpr int IMAGE_COUNT = 100;
constexpr int TEXT_COUNT = 100;

// A library folder made once for the whole run and removed at the end.
class LibraryFolder {
public:
    LibraryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "merrowin-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
        root_ = pattern;
        // The sample picture of the test data, found beside this source file.
        const std::filesystem::path sample =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/data/opaque.png";
        std::string assets;
        auto add = [&](const std::string& id, const std::string& type) {
            const auto size = std::filesystem::file_size(root_ / id);
            if (!assets.empty()) assets += ",";
            assets += R"({"id":")" + id + R"(","path":")" + id + R"(","type":")" + type + R"(","size":)" +
                      std::to_string(size) + R"(,"preload":true})";
        };
        for (int index = 0; index < IMAGE_COUNT; ++index) {
            const std::string id = "image" + std::to_string(index) + ".png";
            std::filesystem::copy_file(sample, root_ / id);
            add(id, "IMAGE");
        }
        for (int index = 0; index < TEXT_COUNT; ++index) {
            const std::string id = "text" + std::to_string(index) + ".txt";
            std::ofstream(root_ / id) << "text asset " << index << "\n" << std::string(2000, 'x');
            add(id, "TEXT");
        }
        std::ofstream(root_ / "library.json") << R"({"version":3,"assets":[)" << assets << "]}";
    }
    ~LibraryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string manifest() const { return (root_ / "library.json").string(); }

private:
    std::filesystem::path root_;
};

void LoadLibraryOf200Assets(benchmark::State& state) {
    static const LibraryFolder folder;
    auto& queue = core::app::MainQueue::instance();
    for (auto _ : state) {
        core::utils::Assets::_reset();
        core::utils::Assets::libraryPaths["bench"] = folder.manifest();
        const auto future = core::utils::Assets::loadLibrary("bench");
        queue.drainUntil([&] { return future.isFinished(); }, std::chrono::seconds(60));
        if (!future.isComplete()) {
            state.SkipWithError("the library did not load");
            break;
        }
    }
    core::utils::Assets::_reset();
}

BENCHMARK(LoadLibraryOf200Assets)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/view/render/CairoRenderer.h"
#include "kit/view/render/DamageTracker.h"
#include "kit/view/render/DisplayListWalker.h"
#include "kit/view/render/FrameRenderer.h"
#include "tests/support/render/GeneratedScene.h"
#include "tests/support/render/ImageComparison.h"

namespace view::render {
namespace {

namespace fs = std::filesystem;
using testing::GeneratedScene;

// Generated scenes played frame by frame through every way the renderer draws a frame, each frame
// compared with the same frame drawn whole by a renderer that never drew before. Each seed can be
// played alone: MERROWIN_SCENE_SEED=<seed>; MERROWIN_SCENE_SEEDS=<count> plays seeds 1 to count (from
// MERROWIN_SCENE_FIRST_SEED on, when set); MERROWIN_SCENE_WITHOUT=pictures,texts,masks,filters,blendmodes
// (any of them) plays the scenes without those features, to narrow down what a fault needs;
// MERROWIN_SCENE_DESCRIBE=1 lists each scene's objects. The suite plays fewer seeds in a build without NDEBUG (the
// sanitizer build), whose drawing is many times slower.
#ifdef NDEBUG
constexpr unsigned SUITE_SEEDS = 200;
#else
constexpr unsigned SUITE_SEEDS = 4;
#endif

// Frames drawn in parts may differ from whole ones where cairo antialiases beside the clip of a part
// (and filters spread that): the bound the damage and band tests hold them to (DamageRenderTest). A
// picture sampled a texel off, or content missed, differs by far more.
constexpr int CLIPPED_EDGE_TOLERANCE = 16;

struct Stage {
    const char* name;
    FrameSetup setup;
};

// At the stage's size, and in a larger window that scales the stage by 1.25 and centres it.
std::vector<Stage> stages() {
    constexpr double SCALE = 1.25;
    constexpr double OFFSET = 8.5;
    const auto sideOf = [&](int stageSide) { return static_cast<int>(std::ceil(stageSide * SCALE + 2 * OFFSET)); };
    return {
        {"scale 1", {GeneratedScene::STAGE_WIDTH, GeneratedScene::STAGE_HEIGHT, GeneratedScene::STAGE_COLOR, {}}},
        {"resized",
         {sideOf(GeneratedScene::STAGE_WIDTH), sideOf(GeneratedScene::STAGE_HEIGHT), GeneratedScene::STAGE_COLOR,
          geom::Matrix{SCALE, 0, 0, SCALE, OFFSET, OFFSET}}},
    };
}

// One way of drawing a scene's frames, one after another.
class DrawingPath {
public:
    virtual ~DrawingPath() = default;
    virtual void draw(display::Sprite& root, const FrameSetup& setup) = 0;
    virtual cairo_surface_t* surface() const = 0;
};

// Whole frames, composited from layer images kept from earlier frames where they still fit. As in the
// frame renderer, the damage tracker marks the changes that are only counted (bitmap pixels) before
// the frame is drawn, and the marks are cleared after it.
class KeptWholeFrames : public DrawingPath {
public:
    void draw(display::Sprite& root, const FrameSetup& setup) override {
        DamageRegion damage;
        tracker_.update(root, setup, damage);
        DisplayListWalker(renderer_, nullptr, LayerKeeping::On).renderFrame(root, setup);
        root.markChangesRendered();
    }
    cairo_surface_t* surface() const override { return renderer_.surface(); }

private:
    DamageTracker tracker_;
    CairoRenderer renderer_;
};

// As the player draws: only where the frame changed, in bands on several threads when there are.
class DamagedFrames : public DrawingPath {
public:
    explicit DamagedFrames(std::size_t threads) : renderer_(FrameThreading{threads, 0}) {}
    void draw(display::Sprite& root, const FrameSetup& setup) override { renderer_.render(root, setup); }
    cairo_surface_t* surface() const override { return renderer_.surface(); }

private:
    FrameRenderer renderer_;
};

struct PathKind {
    const char* name;
    int tolerance;
    std::function<std::unique_ptr<DrawingPath>()> make;
};

const std::vector<PathKind>& pathKinds() {
    static const std::vector<PathKind> kinds{
        {"kept whole frames", 0, [] { return std::make_unique<KeptWholeFrames>(); }},
        {"damage only", CLIPPED_EDGE_TOLERANCE, [] { return std::make_unique<DamagedFrames>(1); }},
        {"two bands", CLIPPED_EDGE_TOLERANCE, [] { return std::make_unique<DamagedFrames>(2); }},
        {"four bands", CLIPPED_EDGE_TOLERANCE, [] { return std::make_unique<DamagedFrames>(4); }},
    };
    return kinds;
}

// A path drawing a scene of its own: each renderer clears the change marks of the tree it draws.
struct Player {
    const Stage& stage;
    const PathKind& kind;
    GeneratedScene scene;
    std::unique_ptr<DrawingPath> path;
    bool failed = false;
};

std::optional<unsigned> environmentNumber(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr) return std::nullopt;
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 10);
    if (*text == '\0' || *end != '\0') {
        ADD_FAILURE() << name << " is not a number: \"" << text << "\"";
        return std::nullopt;
    }
    return static_cast<unsigned>(number);
}

std::vector<unsigned> seedsToPlay() {
    if (const auto seed = environmentNumber("MERROWIN_SCENE_SEED")) return {*seed};
    const unsigned count = environmentNumber("MERROWIN_SCENE_SEEDS").value_or(SUITE_SEEDS);
    const unsigned first = environmentNumber("MERROWIN_SCENE_FIRST_SEED").value_or(1);
    std::vector<unsigned> seeds;
    for (unsigned seed = first; seed < first + count; ++seed) seeds.push_back(seed);
    return seeds;
}

// Writes the two frames and where they differ, and tells what and where.
void reportDifference(const Player& player, unsigned seed, int frame, cairo_surface_t* expected) {
    const fs::path folder = fs::temp_directory_path() / "merrowin-scene-differences" /
                            ("seed-" + std::to_string(seed) + "-frame-" + std::to_string(frame) + "-" +
                             player.kind.name + "-" + player.stage.name);
    fs::create_directories(folder);
    cairo_surface_t* actual = player.path->surface();
    cairo_surface_write_to_png(actual, (folder / "actual.png").c_str());
    cairo_surface_write_to_png(expected, (folder / "expected.png").c_str());
    const testing::ComparisonResult result =
        testing::compareImages(actual, expected, player.kind.tolerance, (folder / "difference.png").string());
    ADD_FAILURE() << "seed " << seed << ", frame " << frame << ", " << player.kind.name << ", " << player.stage.name
                  << ": " << result.pixelsOverTolerance << " pixels differ by more than " << player.kind.tolerance
                  << " levels, the worst by " << result.largestDifference << " at (" << result.worstX << ", "
                  << result.worstY << "): " << testing::pixelText(testing::pixelAt(actual, result.worstX, result.worstY))
                  << " drawn, " << testing::pixelText(testing::pixelAt(expected, result.worstX, result.worstY))
                  << " fresh; images in " << folder << "; rerun with MERROWIN_SCENE_SEED=" << seed;
}

// Whether two frames of one size differ nowhere by more than `tolerance` in any channel: told quickly,
// for most frames are equal; compareImages tells how they differ when they do.
bool withinTolerance(cairo_surface_t* first, cairo_surface_t* second, int tolerance) {
    const int width = cairo_image_surface_get_width(first);
    const int height = cairo_image_surface_get_height(first);
    if (width != cairo_image_surface_get_width(second) || height != cairo_image_surface_get_height(second))
        return false;
    const unsigned char* firstData = cairo_image_surface_get_data(first);
    const unsigned char* secondData = cairo_image_surface_get_data(second);
    const int firstStride = cairo_image_surface_get_stride(first);
    const int secondStride = cairo_image_surface_get_stride(second);
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const unsigned char* firstRow = firstData + y * firstStride;
        const unsigned char* secondRow = secondData + y * secondStride;
        if (std::memcmp(firstRow, secondRow, rowBytes) == 0) continue;
        for (std::size_t index = 0; index < rowBytes; ++index) {
            if (std::abs(int(firstRow[index]) - int(secondRow[index])) > tolerance) return false;
        }
    }
    return true;
}

// Plays one seed's scene; answers the frames compared.
int playSeed(unsigned seed) {
    const std::vector<Stage> allStages = stages();
    std::vector<std::unique_ptr<Player>> players;
    for (const Stage& stage : allStages) {
        for (const PathKind& kind : pathKinds())
            players.push_back(std::unique_ptr<Player>(new Player{stage, kind, GeneratedScene(seed), kind.make()}));
    }
    if (const char* leftOut = std::getenv("MERROWIN_SCENE_WITHOUT")) {
        for (const GeneratedScene::Feature feature : GeneratedScene::featuresNamed(leftOut)) {
            for (const auto& player : players) player->scene.leaveOut(feature);
        }
    }
    if (std::getenv("MERROWIN_SCENE_DESCRIBE")) std::cout << "seed " << seed << ":\n" << players.front()->scene.description();
    int compared = 0;
    const int frames = players.front()->scene.frameCount();
    for (int frame = 0; frame < frames; ++frame) {
        for (const auto& player : players) {
            player->scene.showFrame(frame);
            player->path->draw(player->scene.root(), player->stage.setup);
        }
        for (const Stage& stage : allStages) {
            std::optional<CairoRenderer> fresh;
            for (const auto& player : players) {
                if (&player->stage != &stage || player->failed) continue;
                if (!fresh) DisplayListWalker(fresh.emplace()).renderFrame(player->scene.root(), stage.setup);
                ++compared;
                if (withinTolerance(player->path->surface(), fresh->surface(), player->kind.tolerance)) continue;
                reportDifference(*player, seed, frame, fresh->surface());
                player->failed = true;  // what follows a wrong frame shows the same fault again
            }
        }
    }
    return compared;
}

// The seeds are dealt to a few test cases, which ctest runs side by side.
constexpr unsigned SHARDS = 8;

class SceneDifferentialTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(SceneDifferentialTest, EveryWayOfDrawingAFrameShowsWhatAFreshRendererDraws) {
    const std::vector<unsigned> seeds = seedsToPlay();
    int seedsPlayed = 0;
    int framesCompared = 0;
    for (std::size_t index = GetParam(); index < seeds.size(); index += SHARDS) {
        framesCompared += playSeed(seeds[index]);
        ++seedsPlayed;
    }
    if (seedsPlayed == 0) GTEST_SKIP() << "no seed falls to this shard";
    std::cout << seedsPlayed << " seeds played, " << framesCompared << " frames compared\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SceneDifferentialTest, ::testing::Range(0u, SHARDS),
                         [](const auto& parameter) { return "Shard" + std::to_string(parameter.param + 1); });

}  // namespace
}  // namespace view::render

/*
 * Runs the player's startup on a stage with a manual clock for tests, and sorts captured standard
 * output into trace lines and passthrough. A PlayerScene clears the global asset and animation
 * registries when it is built and when it is destroyed. prepare() writes the content into the
 * scene's temporary folder, registers it and preloads "loading" then "default". build() then
 * creates the DocumentClass on the container, and finishLoad(), tick() and click() drive it.
 * TraceCapture captures output from its construction on; take() and written() first collect what
 * was captured and restart the capture.
 */
#include "tests/player/support/PlayerScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "animation/AnimLibrary.h"
#include "assetlib/Assets.h"
#include "kit/core/Conversions.h"
#include "kit/core/app/MainQueue.h"
#include "tests/support/TestData.h"
#include "viewassets/Assets.h"

namespace player_test {

namespace {

void resetRegistries() {
    core::utils::Assets::_reset();
    view::utils::Assets::_reset();
    anim::AnimLibrary::instances().clear();
}

void preload(const std::string& name) {
    const auto future = core::utils::Assets::loadLibrary(name);
    // A load that waitFor gives up on raises, so the test does not block; a load that finished
    // with an error raises with the error's text.
    if (!test_support::waitFor(future)) throw std::runtime_error("the library " + name + " did not load in time");
    if (future.isError()) throw std::runtime_error("cannot preload " + name + ": " + core::toText(future.error()));
}

}  // namespace

TraceCapture::TraceCapture() {
    testing::internal::CaptureStdout();
}

TraceCapture::~TraceCapture() {
    route(testing::internal::GetCapturedStdout());
}

// Reading the captured text ends the capture, so it is started again at once; otherwise later
// output would go straight to the terminal and never reach route().
void TraceCapture::collect() {
    route(testing::internal::GetCapturedStdout());
    testing::internal::CaptureStdout();
}

// Trace lines go into both lists: pending_ for take() and history_ for written(). Emptying
// pending_ in take() therefore never hides a line from written().
void TraceCapture::route(const std::string& captured) {
    std::istringstream text(captured);
    for (std::string line; std::getline(text, line);) {
        // Everything else (the test framework's own reports among it) goes on to the error stream.
        if (line.starts_with("Source/")) {
            pending_.push_back(line);
            history_.push_back(line);
        } else {
            std::cerr << line << '\n';
        }
    }
}

std::vector<std::string> TraceCapture::take() {
    collect();
    // exchange returns the lines and leaves pending_ empty, so the next take() returns only lines
    // collected after this call.
    return std::exchange(pending_, {});
}

bool TraceCapture::written(const std::string& text) {
    collect();
    return std::any_of(history_.begin(), history_.end(),
                       [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

PlayerScene::PlayerScene() {
    resetRegistries();
    // Registries are cleared before the animation classes are registered, so nothing left by an
    // earlier test is still registered; the 800 by 600 stage runs on the scene's own clock.
    anim::registerAnimLibraryClasses();
    stage = view::display::Stage::create(clock, 800, 600);
    container = view::display::MovieClip::create();
    stage->addChild(container);
}

PlayerScene::~PlayerScene() {
    try {
        // A load still on its way would land in the next test's registry.
        if (main) core::app::MainQueue::instance().drainUntil(loadEnded(), std::chrono::seconds(10));
        core::app::MainQueue::instance().drain();
    } catch (const std::exception&) {
        // A test that leaves a raising task behind has checked it already.
    }
    // Cleared again after draining, so tasks that ran during the drain leave no entries behind.
    resetRegistries();
}

void PlayerScene::prepare(const test_content::ContentFolder& content) {
    content.writeTo(folder.path().string());
    // The bundle and library paths point into the scene's temporary folder, so the preloads below
    // read the files just written.
    core::utils::Assets::bundlePaths["merrowin"] = folder.file("lib/merrowin.zip");
    core::utils::Assets::bundlePaths["loading"] = folder.file("lib/loading.zip");
    core::utils::Assets::libraryPaths["default"] = folder.file("manifest/default.json");
    preload("loading");
    preload("default");
}

void PlayerScene::build() {
    // The music provider captures this and returns the member, so the document reaches the
    // recorder through the scene each time it asks.
    main = DocumentClass::create(container, {window, [this] { return music; }});
}

void PlayerScene::start(const test_content::ContentFolder& content) {
    prepare(content);
    build();
}

void PlayerScene::finishLoad() {
    // Runs queued main-thread tasks until loadEnded() holds or ten seconds pass; false means the
    // time ran out.
    if (!core::app::MainQueue::instance().drainUntil(loadEnded(), std::chrono::seconds(10))) {
        throw std::runtime_error("the movie's load did not end in time");
    }
}

std::function<bool()> PlayerScene::loadEnded() {
    // The load has ended once the stage is no longer LOADING, or once any trace line so far
    // contains "AnimeError", which also covers a failed load that stays in LOADING. build() must
    // have run, since main is dereferenced.
    return [this] { return main->stageF != STAGE_F::LOADING || traces.written("AnimeError"); };
}

void PlayerScene::tick(int milliseconds) {
    // The clock moves before the step so the step sees the new time; the default 100 ms at
    // FRAME_RATE 10 is one frame.
    clock->advance(milliseconds);
    stage->step();
}

void PlayerScene::click(double x, double y) {
    // Press and release happen at the same point with no clock advance between them.
    stage->pointerDown(x, y);
    stage->pointerUp(x, y);
}

}  // namespace player_test

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Source/MusicPlayer.h"
#include "Source/SceneWindow.h"
#include "kit/core/app/Clock.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/display/Stage.h"
#include "startup/DocumentClass.h"
#include "tests/player/support/TestContent.h"
#include "tests/support/TemporaryDirectory.h"

namespace player_test {

// A window that stores what the scene asks of it.
class FakeWindow : public SceneWindow {
public:
    int width() const override { return width_; }
    int height() const override { return height_; }
    void resize(int width, int height) override {
        width_ = width;
        height_ = height;
        resizes.emplace_back(width, height);
    }
    void setCursor(std::string_view name) override { cursor = name; }

    std::vector<std::pair<int, int>> resizes;
    std::string cursor = "(none)";

private:
    int width_ = 800;
    int height_ = 600;
};

// Music calls as lines: "stop", "BGM data/audio/a.ogg".
class RecordingMusicPlayer : public MusicPlayer {
public:
    void BGM(const std::string& file) override { calls.push_back("BGM " + file); }
    void stop() override { calls.push_back("stop"); }

    std::vector<std::string> calls;
};

// Standard output captured from construction on; the program's trace lines ("Source/...") are taken
// out in order, every other line is passed on to the error stream. One capture exists at a time.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // The trace lines written since the last take().
    std::vector<std::string> take();
    // Whether any trace line written so far contains the text.
    bool written(const std::string& text);

private:
    void collect();
    void route(const std::string& captured);

    std::vector<std::string> pending_;
    std::vector<std::string> history_;
};

// The showing on a stage with a manual clock: a content folder written by the test and registered
// as the player registers it, the preloaded libraries "loading" and "default", and the stage shell.
class PlayerScene {
public:
    PlayerScene();
    ~PlayerScene();
    PlayerScene(const PlayerScene&) = delete;
    PlayerScene& operator=(const PlayerScene&) = delete;

    // Writes the content, registers and preloads it (raising when a preload fails).
    void prepare(const test_content::ContentFolder& content = {});
    // Builds the stage shell on the container; construction errors leave this call.
    void build();
    // prepare() and build().
    void start(const test_content::ContentFolder& content = {});
    // Drains the main queue until the movie's load has ended (loaded or failed).
    void finishLoad();
    // One frame step after `milliseconds` (one movie frame by default).
    void tick(int milliseconds = 100);
    // A press and release on the stage at this window position (inside the design area by default).
    void click(double x = 10, double y = 10);

    int frame() const { return main->clip->currentFrame(); }
    std::string state() const { return toText(main->stageF); }

    test_support::TemporaryDirectory folder;
    std::shared_ptr<core::app::ManualClock> clock = std::make_shared<core::app::ManualClock>();
    std::shared_ptr<view::display::Stage> stage;
    std::shared_ptr<view::display::MovieClip> container;
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    std::shared_ptr<RecordingMusicPlayer> music = std::make_shared<RecordingMusicPlayer>();
    std::shared_ptr<DocumentClass> main;
    TraceCapture traces;

private:
    std::function<bool()> loadEnded();
};

}  // namespace player_test

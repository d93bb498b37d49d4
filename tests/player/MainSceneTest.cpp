/*
 * Tests the player's main scene through PlayerScene, a harness that writes a content folder,
 * builds the scene, ticks the stage, sends clicks and records trace lines, music calls and window
 * changes. The tests follow the state names the scene reports: LOADING, then LOADING_OK once the
 * movie has loaded, MOVIE after a click, and STOP or END from frame labels and the movie's length.
 * Along the way they check the stage's display tree, the frame seen after each tick and the music
 * asked for from a table keyed by frame index. Fixture tests that need a ready movie call
 * startLoaded first, so their expectations see only what follows the first click. Table-driven
 * cases build a fresh PlayerScene for each row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Source/Main.h"
#include "assetlib/Assets.h"
#include "kit/view/events/Event.h"
#include "tests/player/support/PlayerScene.h"

namespace {

using player_test::PlayerScene;
using test_content::ContentFolder;
using test_content::movieBundle;
using Lines = std::vector<std::string>;

// The clip info fixes the design size at 800x600. The optional music table is JSON keyed by
// zero-based frame index: the key "10" runs when the movie shows frame 11.
ContentFolder withMovie(int frames, const std::map<int, std::string>& labels = {}, const std::string& musicTable = "") {
    ContentFolder content;
    content.movie = movieBundle(frames, labels);
    content.clipInfoText = test_content::clipInfo(800, 600, musicTable);
    return content;
}

// A scene whose movie has loaded and waits for the first click.
class MainSceneTest : public ::testing::Test {
protected:
    // Leaves the scene in LOADING_OK, waiting for its first click. The load's traces and music
    // calls are thrown away so that later expectations start empty.
    void startLoaded(const ContentFolder& content) {
        scene.start(content);
        scene.finishLoad();
        scene.traces.take();
        scene.music->calls.clear();
    }

    // Ticks until the state is reached; the frames seen by each tick's end, in order.
    std::vector<int> playUntil(const std::string& state, int maximumTicks = 300) {
        // The state is checked before each tick, so a scene already in `state` yields an empty
        // vector. After maximumTicks the loop gives up without failing, so callers assert on the
        // state or on the last frame themselves.
        std::vector<int> frames;
        for (int tick = 0; tick < maximumTicks && scene.state() != state; ++tick) {
            scene.tick();
            frames.push_back(scene.frame());
        }
        return frames;
    }

    // gtest builds a new fixture for every test, so each test starts from an unbuilt scene.
    PlayerScene scene;
};

TEST_F(MainSceneTest, ConstructionBuildsTheSceneAndEntersLoading) {
    scene.start(withMovie(20));

    // Init stops the finish picture, then the scene enters loading and the loading overlay starts,
    // in this order.
    EXPECT_EQ(scene.traces.take(), (Lines{"Source/Main:214: [SecenInit]", "Source/MyFin:41: [myFin][stop]",
                                          "Source/Main:191: [SecneLoading]", "Source/MyLoading:36: loadingStart"}));
    const auto& main = *scene.main;
    EXPECT_EQ(scene.state(), "LOADING");
    EXPECT_EQ(scene.music->calls, Lines{"stop"});
    // The window is resized once, to the design size read from the clip info.
    EXPECT_EQ(scene.window->resizes, (std::vector<std::pair<int, int>>{{800, 600}}));
    EXPECT_EQ(scene.window->cursor, "arrow");
    ASSERT_EQ(main.numChildren(), 1);
    // Before the load the stage holds three children, bottom to top: clip, loading overlay,
    // button. The finish picture is built but not yet attached.
    ASSERT_EQ(main.myStage->numChildren(), 3);
    EXPECT_EQ(main.myStage->getChildAt(0), main.clip);
    EXPECT_EQ(main.myStage->getChildAt(1), main.myLoading);
    EXPECT_EQ(main.myStage->getChildAt(2), main.StageButton);
    EXPECT_FALSE(main.StageButton->visible());
    EXPECT_EQ(main.myFin->parent(), nullptr);
    // The finish picture's bottom-right corner sits on the design area's.
    EXPECT_EQ(main.myFin->x(), 800 - test_content::FIN_WIDTH);
    EXPECT_EQ(main.myFin->y(), 600 - test_content::FIN_HEIGHT);
    // The hit area covers the design size; the picture comes from frame 5 of the loading animation.
    EXPECT_EQ(main.StageButton->hitTestState()->width(), 800);
    EXPECT_EQ(main.StageButton->hitTestState()->height(), 600);
    // The button's up state must be a Sprite with one child. Its position and width are the ones
    // the test loading content gives.
    const auto up = std::dynamic_pointer_cast<view::display::Sprite>(main.StageButton->upState());
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(up->numChildren(), 1);
    EXPECT_EQ(up->getChildAt(0)->x(), 300);
    EXPECT_EQ(up->getChildAt(0)->y(), 200);
    EXPECT_EQ(up->getChildAt(0)->width(), 100);
}

TEST_F(MainSceneTest, LoadedMovieGetsItsScriptsAndShowsTheButton) {
    scene.start(withMovie(20, {}, R"({"0":"a","5":"none"})"));
    scene.traces.take();
    scene.finishLoad();

    // Every entry of the music table installs a frame script and is traced with its key, including
    // the "none" entry at 5.
    EXPECT_EQ(scene.traces.take(),
              (Lines{"Source/Main:232: !!! AnimeCompelete !!!", "Source/Main:237: f:0 add fSoundPlay()",
                     "Source/Main:237: f:5 add fSoundPlay()", "Source/Main:198: [SecneLoading_ok]",
                     "Source/MyLoading:42: loadingNext"}));
    const auto& main = *scene.main;
    EXPECT_EQ(scene.state(), "LOADING_OK");
    EXPECT_EQ(scene.window->cursor, "button");
    EXPECT_TRUE(main.StageButton->visible());
    // The load adds a fourth child beneath the clip, so the clip moves to index 1 and the overlay
    // to index 2.
    ASSERT_EQ(main.myStage->numChildren(), 4);
    EXPECT_EQ(main.myStage->getChildAt(1), main.clip);
    EXPECT_EQ(main.myStage->getChildAt(2), main.myLoading);
    // The finish picture is put on top of the clip's own children.
    EXPECT_EQ(main.clip->getChildAt(main.clip->numChildren() - 1), main.myFin);
    // The movie waits on frame 1, not playing, until the click.
    EXPECT_EQ(scene.frame(), 1);
    EXPECT_FALSE(main.clip->isPlaying());
}

TEST_F(MainSceneTest, MovieWithoutLoopEndsOnTheFrameBeforeTheLastAndRestartsOnClick) {
    startLoaded(withMovie(100, {}, R"({"0":"a","50":"b"})"));

    scene.click(790, 590);  // far from the button's picture: the hit area covers the design size
    EXPECT_EQ(scene.state(), "MOVIE");
    EXPECT_EQ(scene.traces.take(), (Lines{"Source/Main:164: [stageClick]LOADING_OK",
                                          "Source/Main:204: [SecneMovieStart]", "Source/Main:252: [fSoundPlay]"}));
    EXPECT_FALSE(scene.main->myLoading->visible());
    EXPECT_FALSE(scene.main->StageButton->visible());

    // Without a loop label, a 100-frame movie ends on frame 99, the frame before the last. Further
    // ticks leave it there.
    const std::vector<int> frames = playUntil("END");
    EXPECT_EQ(frames.back(), 99);
    for (int tick = 0; tick < 20; ++tick) scene.tick();
    EXPECT_EQ(scene.frame(), 99);
    EXPECT_TRUE(scene.main->myFin->visible());
    EXPECT_TRUE(scene.main->StageButton->visible());
    // Only two music calls happen: key 0 at the movie's start and key 50 when frame 51 is shown.
    EXPECT_EQ(scene.music->calls, (Lines{"BGM data/audio/a.ogg", "BGM data/audio/b.ogg"}));
    const Lines traces = scene.traces.take();
    // The traces are searched rather than matched whole, because the ticks add their own lines.
    // loopF stays -1 when no loop label was passed.
    EXPECT_NE(std::find(traces.begin(), traces.end(), "Source/Main:268: loopF:-1"), traces.end());
    EXPECT_NE(std::find(traces.begin(), traces.end(), "Source/Main:273: myFin start"), traces.end());

    scene.music->calls.clear();
    // A click at END runs init again, which stops the music and the finish picture. The movie then
    // restarts on frame 1 and asks again for the key 0 music.
    scene.click();
    EXPECT_EQ(scene.traces.take(), (Lines{"Source/Main:164: [stageClick]END", "Source/Main:214: [SecenInit]",
                                          "Source/MyFin:41: [myFin][stop]", "Source/Main:204: [SecneMovieStart]",
                                          "Source/Main:252: [fSoundPlay]"}));
    EXPECT_EQ(scene.state(), "MOVIE");
    EXPECT_EQ(scene.frame(), 1);
    EXPECT_FALSE(scene.main->myFin->visible());
    EXPECT_EQ(scene.music->calls, (Lines{"stop", "BGM data/audio/a.ogg"}));
}

TEST_F(MainSceneTest, PassedLoopFrameIsWhereTheEndReturnsAndTheMoviePlaysOnWithoutStopping) {
    startLoaded(withMovie(100, {{40, "loop"}, {60, "stop"}, {62, "play"}}));
    scene.click();

    // The "stop" label on frame 60 halts the movie on that frame.
    const std::vector<int> toStop = playUntil("STOP");
    EXPECT_EQ(toStop.back(), 60);
    // Clicks step one frame while stopped: the first click goes to 61, and the second reaches 62,
    // whose "play" label resumes the movie.
    scene.click();
    scene.click();
    ASSERT_EQ(scene.state(), "MOVIE");

    playUntil("END");
    // loopF keeps the frame of the last loop label passed, and reaching the end frame jumps back
    // to it.
    EXPECT_EQ(scene.main->loopF, 40);
    // Frame 40 is entered in the tick that saw frame 99, and the same tick advances it.
    EXPECT_EQ(scene.frame(), 41);
    // After the end it plays through frame 100, wraps to 1 and passes its "stop" label without stopping.
    std::vector<int> after;
    // 130 ticks cover more than one full pass of 100 frames, so the wrap to 1 and frame 60 are
    // both seen after the end.
    for (int tick = 0; tick < 130; ++tick) {
        scene.tick();
        after.push_back(scene.frame());
    }
    EXPECT_NE(std::find(after.begin(), after.end(), 100), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), 1), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), 60), after.end());
    // Once ended, the scene stays in END and keeps playing, even across its own stop label.
    EXPECT_EQ(scene.state(), "END");
    EXPECT_TRUE(scene.main->clip->isPlaying());
}

TEST_F(MainSceneTest, StopPausesAndClicksStepUntilAPlayFrame) {
    startLoaded(withMovie(30, {{10, "stop"}, {12, "play"}}, R"({"10":"c"})"));
    scene.click();
    playUntil("STOP");
    EXPECT_EQ(scene.frame(), 10);
    EXPECT_TRUE(scene.main->StageButton->visible());
    EXPECT_EQ(scene.window->cursor, "button");
    // A tick while stopped does not advance the frame.
    scene.tick();
    EXPECT_EQ(scene.frame(), 10);

    scene.traces.take();
    scene.click();  // frame 11 (index 10) runs its music script and stays stopped
    EXPECT_EQ(scene.frame(), 11);
    EXPECT_EQ(scene.state(), "STOP");
    EXPECT_EQ(scene.music->calls, Lines{"BGM data/audio/c.ogg"});
    EXPECT_EQ(scene.traces.take(), (Lines{"Source/Main:164: [stageClick]STOP", "Source/Main:252: [fSoundPlay]"}));

    scene.click();  // frame 12 is labelled "play"
    EXPECT_EQ(scene.frame(), 12);
    EXPECT_EQ(scene.state(), "MOVIE");
    EXPECT_FALSE(scene.main->StageButton->visible());
    EXPECT_EQ(scene.window->cursor, "arrow");
    // Back in MOVIE, each default tick advances exactly one frame.
    scene.tick();
    EXPECT_EQ(scene.frame(), 13);
}

TEST(MainSceneCases, ShortMoviesAndLabelsOnTheEndFrame) {
    struct Case {
        const char* name;
        int frames;
        std::map<int, std::string> labels;
        const char* stateAfterTenTicks;
        int frame;
    };
    // The end is the frame before the last. With 2 frames that is frame 1, reached at once. With 1
    // frame there is no such frame, so the scene stays in MOVIE. A stop or loop label on the end
    // frame still gives END, and loopF stays -1 even for loop.
    const std::vector<Case> cases = {
        {"two frames end at once on frame 1", 2, {}, "END", 1},
        {"one frame never ends", 1, {}, "MOVIE", 1},
        {"stop on the frame before the last is the end", 5, {{4, "stop"}}, "END", 4},
        {"loop on the frame before the last is the end", 5, {{4, "loop"}}, "END", 4},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh scene per row, so no state carries over between rows.
        PlayerScene caseScene;
        caseScene.start(withMovie(testCase.frames, testCase.labels));
        caseScene.finishLoad();
        caseScene.click();
        for (int tick = 0; tick < 10; ++tick) caseScene.tick();
        EXPECT_EQ(caseScene.state(), testCase.stateAfterTenTicks);
        EXPECT_EQ(caseScene.frame(), testCase.frame);
        EXPECT_EQ(caseScene.main->loopF, -1);
    }
}

TEST_F(MainSceneTest, FramesPassedOverBetweenTicksAreNeverSeen) {
    startLoaded(withMovie(10, {{3, "stop"}}));
    scene.click();
    // Two frames per tick from frame 2: the "stop" on 3 and the end on 9 are passed over.
    scene.tick();
    ASSERT_EQ(scene.frame(), 2);
    std::vector<int> frames;
    for (int tick = 0; tick < 6; ++tick) {
        // A 200 ms tick steps two frames, twice the default. The frames go 2, 4, 6, 8, 10, then
        // wrap to 2. Frames 3 and 9 are passed through but never seen at a tick's end, so neither
        // the stop label nor the end takes effect.
        scene.tick(200);
        frames.push_back(scene.frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{4, 6, 8, 10, 2, 4}));
    EXPECT_EQ(scene.state(), "MOVIE");
}

TEST_F(MainSceneTest, LastFrameLabelledStopHoldsTheSceneForGood) {
    startLoaded(withMovie(10, {{10, "stop"}}));
    scene.click();
    // Seven default ticks from frame 1 reach frame 8.
    for (int tick = 0; tick < 7; ++tick) scene.tick();
    ASSERT_EQ(scene.frame(), 8);
    scene.tick(200);  // passes over frame 9, the end
    ASSERT_EQ(scene.frame(), 10);
    scene.tick();
    EXPECT_EQ(scene.state(), "STOP");
    // Clicks that would step past the last frame leave the scene on frame 10 in STOP, every time.
    for (int click = 0; click < 3; ++click) {
        scene.click();
        EXPECT_EQ(scene.frame(), 10);
        EXPECT_EQ(scene.state(), "STOP");
    }
}

TEST_F(MainSceneTest, MusicEntriesStopOrPlayAndKeysInAnotherFormAskForNull) {
    // "none" maps to a "stop" call. Keys written as hex, with a leading zero or with a plus sign
    // install scripts whose lookups by frame find no entry.
    startLoaded(withMovie(20, {}, R"({"0":"a","2":"none","0x4":"b","06":"c","+8":"d"})"));
    scene.click();
    playUntil("END");
    // "0x4" installs a script at frame index 4, "06" at 6 and "+8" at 8: their lookups find no entry.
    EXPECT_EQ(scene.music->calls, (Lines{"BGM data/audio/a.ogg", "stop", "BGM data/audio/null.ogg",
                                         "BGM data/audio/null.ogg", "BGM data/audio/null.ogg"}));
}

TEST(MainSceneCases, ResizeFitsTheContentByTheWindowsLongerSide) {
    struct Case {
        int designWidth, designHeight, windowWidth, windowHeight;
        double scale, x, y;
    };
    // Worked numbers. 800x600 in 1000x600: scale 600/600 = 1 and x = (1000-800)/2 = 100. 800x600
    // in 600x800: scale 600/800 = 0.75 and y = (800-450)/2 = 175. 1200x400 in 1000x500: scale
    // 500/400 = 1.25 and x = (1000-1500)/2 = -250, so the content overflows.
    const std::vector<Case> cases = {
        {800, 600, 1000, 600, 1, 100, 0},
        {800, 600, 600, 800, 0.75, 0, 175},
        {1200, 400, 1000, 500, 1.25, -250, 0},
        {800, 600, 700, 700, 700.0 / 600, (700 - 800 * 700.0 / 600) * 0.5, 0},  // square: the height rule
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.windowWidth) + "x" + std::to_string(testCase.windowHeight));
        PlayerScene caseScene;
        ContentFolder content;
        content.clipInfoText = test_content::clipInfo(testCase.designWidth, testCase.designHeight);
        caseScene.start(content);
        caseScene.window->resize(testCase.windowWidth, testCase.windowHeight);
        caseScene.traces.take();
        // The RESIZE event is sent straight to the stage. Only myStage is moved and scaled; the
        // main object stays at x 0.
        caseScene.stage->dispatchEvent(view::events::Event(view::events::Event::RESIZE));
        EXPECT_EQ(caseScene.traces.take(), Lines{"Source/Main:303: [Resize]"});
        const auto& shown = *caseScene.main->myStage;
        EXPECT_DOUBLE_EQ(shown.scaleX(), testCase.scale);
        EXPECT_DOUBLE_EQ(shown.scaleY(), testCase.scale);
        EXPECT_DOUBLE_EQ(shown.x(), testCase.x);
        EXPECT_DOUBLE_EQ(shown.y(), testCase.y);
        EXPECT_EQ(caseScene.main->x(), 0);
    }
}

TEST_F(MainSceneTest, ProgressIsAWholePercentage) {
    scene.start(withMovie(3));
    scene.traces.take();
    // The percentage is truncated: 450/1000 gives 45 and 1/3 gives 33. Both calls with a total of
    // zero trace 0.
    scene.main->AnimeProgress(450, 1000);
    scene.main->AnimeProgress(1, 3);
    scene.main->AnimeProgress(0, 0);
    scene.main->AnimeProgress(5, 0);
    EXPECT_EQ(scene.traces.take(),
              (Lines{"Source/Main:225: !!! AnimeProgress : 45", "Source/Main:225: !!! AnimeProgress : 33",
                     "Source/Main:225: !!! AnimeProgress : 0", "Source/Main:225: !!! AnimeProgress : 0"}));
}

TEST(MainSceneCases, FailedLoadsTraceNullAndStayInLoading) {
    struct Case {
        const char* name;
        std::function<void(ContentFolder&, PlayerScene&)> spoil;
    };
    const std::vector<Case> cases = {
        {"missing bundle",
         [](ContentFolder&, PlayerScene& s) { std::filesystem::remove(s.folder.file("lib/merrowin.zip")); }},
        {"no root timeline",
         [](ContentFolder& c, PlayerScene& s) {
             c.movie = test_content::bundleWithoutRootTimeline();
             c.writeTo(s.folder.path().string());
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PlayerScene caseScene;
        ContentFolder content = withMovie(5);
        // prepare writes the folder before build, so the spoil step can remove or overwrite files
        // between the two.
        caseScene.prepare(content);
        testCase.spoil(content, caseScene);
        caseScene.build();
        caseScene.finishLoad();
        const Lines traces = caseScene.traces.take();
        // Both kinds of failure trace "null" as the error. The scene stays in LOADING with the
        // button hidden and the overlay showing.
        EXPECT_NE(std::find(traces.begin(), traces.end(), "Source/Main:228: !!! AnimeError : null"), traces.end());
        EXPECT_EQ(caseScene.state(), "LOADING");
        EXPECT_FALSE(caseScene.main->StageButton->visible());
        EXPECT_TRUE(caseScene.main->myLoading->visible());
    }
}

}  // namespace

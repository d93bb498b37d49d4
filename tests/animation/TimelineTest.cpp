/*
 * Drives MovieClip's play-head through a RecordingTimeline and checks frame stepping, navigation,
 * labels and frame scripts. Most tests call attach to build a fresh one-scene timeline on a new
 * clip, then step it with _enterFrame(milliseconds). They read back the clip's frame, the
 * timeline's carried time in _timeElapsed and one shared event log. The timeline's "show" entries
 * and the scripts' entries land in that same log, so each test can check whether a frame was built
 * before or after its script ran.
 */
#include "animation/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/Error.h"
#include "kit/view/display/MovieClip.h"
#include "kit/view/errors/ArgumentError.h"

namespace view::display {
namespace {

using Events = std::vector<std::string>;

// Records every frame the play-head hands over for building, into a log shared with the scripts.
class RecordingTimeline : public Timeline {
public:
    // The log is shared with the fixture, so the entries from frame building and from scripts end
    // up in one vector in call order.
    explicit RecordingTimeline(std::shared_ptr<Events> events) : events_(std::move(events)) {}

    // Only counts the call and keeps a weak link to the clip;
    // AttachmentTotalsTheScenesAndStartsPlaying checks both.
    void attachMovieClip(const std::shared_ptr<MovieClip>& movieClip) override {
        ++attachCalls;
        attachedClip = movieClip;
    }
    // Tests compare the last entry of shownFrames with currentFrame() to show that the clip built
    // the frame it reports.
    void enterFrame(int currentFrame) override {
        shownFrames.push_back(currentFrame);
        events_->push_back("show " + std::to_string(currentFrame));
    }

    std::vector<int> shownFrames;
    int attachCalls = 0;
    // Weak, like the timeline's own link: the clip owns its timeline.
    std::weak_ptr<MovieClip> attachedClip;

private:
    std::shared_ptr<Events> events_;
};

// A clip with a recording timeline attached (and therefore playing from frame 1 when it has frames
// to play).
class TimelineTest : public testing::Test {
protected:
    // Makes a new timeline and a new clip on every call, so a test can call it once per case and
    // start from frame 1. Scripts are set only when some are given; otherwise timeline->scripts
    // keeps its default.
    void attach(int frames = 10, std::optional<double> frameRate = 30.0, std::vector<FrameLabel> labels = {},
                std::vector<FrameScript> scripts = {}) {
        timeline = std::make_shared<RecordingTimeline>(events);
        timeline->frameRate = frameRate;
        timeline->scenes = std::vector<Scene>{{"", std::move(labels), frames}};
        if (!scripts.empty()) timeline->scripts = std::move(scripts);
        clip = MovieClip::create();
        clip->attachTimeline(timeline);
    }

    // A script added through the clip that logs the frame the clip reports while it runs.
    void logScriptAt(int frame) {
        // addFrameScript counts frames from zero, hence frame - 1. The logged text holds the frame
        // the clip reports, which shows that the clip already stands on the frame when its script
        // runs.
        clip->addFrameScript(frame - 1, [this, frame] {
            events->push_back("script " + std::to_string(frame) + " at " + std::to_string(clip->currentFrame()));
        });
    }

    // Created before any timeline, so every timeline that attach builds logs into this one vector.
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::shared_ptr<RecordingTimeline> timeline;
    std::shared_ptr<MovieClip> clip;
};

// Four frames plus six gives totalFrames 10. The frame time for 24 fps is 1000 / 24 = 41.67, cut
// to 41. Labels from both scenes are listed together, each with its own number: "c" stays at 2.
TEST_F(TimelineTest, AttachmentTotalsTheScenesAndStartsPlaying) {
    timeline = std::make_shared<RecordingTimeline>(events);
    timeline->frameRate = 24.0;
    const Scene first{"one", {{"a", 1}, {"b", 3}}, 4};
    const Scene second{"two", {{"c", 2}}, 6};
    timeline->scenes = std::vector<Scene>{first, second};
    clip = MovieClip::create();
    clip->attachTimeline(timeline);

    EXPECT_EQ(timeline->attachCalls, 1);
    EXPECT_EQ(timeline->attachedClip.lock(), clip);
    EXPECT_EQ(clip->totalFrames(), 10);
    EXPECT_EQ(clip->framesLoaded(), 10);
    EXPECT_EQ(clip->currentLabels(), (std::vector<FrameLabel>{{"a", 1}, {"b", 3}, {"c", 2}}));
    EXPECT_EQ(clip->currentScene(), first);
    EXPECT_EQ(clip->scenes(), (std::vector<Scene>{first, second}));
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(timeline->_frameTime, 41);
    // Labels wait for the first frame update; nothing has been handed over yet.
    EXPECT_EQ(clip->currentFrameLabel(), std::nullopt);
    EXPECT_TRUE(timeline->shownFrames.empty());

    // A zero-length step moves no frame but still hands frame 1 over and sets its label.
    clip->_enterFrame(0);
    EXPECT_EQ(clip->currentFrameLabel(), "a");
    EXPECT_EQ(timeline->shownFrames, std::vector<int>{1});
}

// With no scenes there are 0 frames, so attaching does not start playing.
TEST_F(TimelineTest, AttachmentWithoutScenesLeavesNoFrames) {
    timeline = std::make_shared<RecordingTimeline>(events);
    clip = MovieClip::create();
    clip->attachTimeline(timeline);

    EXPECT_EQ(clip->totalFrames(), 0);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentScene(), std::nullopt);
    EXPECT_TRUE(clip->scenes().empty());
    // Navigation still lands on a frame.
    clip->gotoAndStop(5);
    EXPECT_EQ(clip->currentFrame(), 1);
}

// steps are the millisecond deltas given to _enterFrame in turn; expectedCarry is what is left in
// _timeElapsed afterwards.
struct StepCase {
    const char* name;
    double frameRate;
    std::vector<int> steps;
    int expectedFrame;
    int expectedCarry;
};

class TimelineStepTest : public TimelineTest, public testing::WithParamInterface<StepCase> {};

// Whole frame times move the play-head, and the remainder is kept for the next step. For example,
// 16 + 16 + 16 = 48 at 33 ms a frame is one frame with 15 left over.
TEST_P(TimelineStepTest, AdvancesByWholeFramesAndCarriesTheRest) {
    const StepCase& step = GetParam();
    attach(10, step.frameRate);
    for (const int delta : step.steps) clip->_enterFrame(delta);
    EXPECT_EQ(clip->currentFrame(), step.expectedFrame);
    EXPECT_EQ(timeline->_timeElapsed, step.expectedCarry);
    EXPECT_EQ(timeline->shownFrames.back(), step.expectedFrame);
}

// Worked cases at 33 ms a frame: 100 = 3 × 33 + 1 moves 1 to 4 and carries 1. 8 × 33 reaches frame
// 9, then 99 more is three frames, 12, which wraps to 2. 825 is 25 frames, and (1 + 25 − 1) % 10 +
// 1 = 6. At 24 fps, 41 reaches frame 2 and the following 40 stays below 41. A rate of 0 or above
// 1000 means 1 ms a frame, so 5 + 2 moves 1 to 8.
INSTANTIATE_TEST_SUITE_P(Steps, TimelineStepTest,
                         testing::Values(StepCase{"TwoShortStepsStayOnFrame1", 30.0, {16, 16}, 1, 32},
                                         StepCase{"ThreeShortStepsReachFrame2", 30.0, {16, 16, 16}, 2, 15},
                                         StepCase{"OneLongStepPassesThreeFrames", 30.0, {100}, 4, 1},
                                         StepCase{"TwentyFourPerSecondIs41Milliseconds", 24.0, {41, 40}, 2, 40},
                                         StepCase{"WrapsPastTheLastFrame", 30.0, {8 * 33, 99}, 2, 0},
                                         StepCase{"LongStepWrapsSeveralTimes", 30.0, {33 * 25}, 6, 0},
                                         StepCase{"RateZeroCountsOneMillisecondPerFrame", 0.0, {3}, 4, 0},
                                         StepCase{"RateAbove1000CountsOneMillisecondPerFrame", 2000.0, {5, 2}, 8, 0}),
                         [](const testing::TestParamInfo<StepCase>& stepCase) {
                             return std::string(stepCase.param.name);
                         });

// Rates up to 1000 give 1000 / rate cut to a whole number. Zero, negative, NaN and rates above
// 1000 give 1. A rate so small that the quotient passes the int range gives int max.
TEST(TimelineFrameTimeTest, UsableForEveryRate) {
    struct Case {
        double frameRate;
        int expected;
    };
    const Case cases[] = {
        {30.0, 33},  {24.0, 41}, {1000.0, 1},       {0.0, 1},
        {1500.0, 1}, {-30.0, 1}, {std::nan(""), 1}, {1e-9, std::numeric_limits<int>::max()},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(Timeline::frameTimeFor(testCase.frameRate), testCase.expected) << testCase.frameRate;
    }
}

// At int max milliseconds a frame, two steps of most − 1 add to 2 × most − 2. That is one frame,
// with most − 2 carried, and the sum must not overflow int along the way.
TEST_F(TimelineTest, HugeStepsDoNotOverflow) {
    constexpr int most = std::numeric_limits<int>::max();
    attach(10, 1e-9);  // a frame lasts `most` milliseconds
    clip->_enterFrame(most - 1);
    clip->_enterFrame(most - 1);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(timeline->_timeElapsed, most - 2);

    // At 1 ms a frame, a step of most is most frames: most % 10 = 7, so frame 1 goes to 8, and
    // then (7 + 7) % 10 + 1 = 5.
    attach(10, 0.0);  // a frame lasts 1 millisecond
    clip->_enterFrame(most);
    EXPECT_EQ(clip->currentFrame(), 8);  // (1 + most - 1) % 10 + 1
    clip->_enterFrame(most);
    EXPECT_EQ(clip->currentFrame(), 5);
    EXPECT_EQ(timeline->_timeElapsed, 0);
}

// With no rate, each step moves exactly one frame whatever its length, 0 included, and nothing is
// carried; three frames wrap from 3 to 1.
TEST_F(TimelineTest, WithoutAFrameRateEachStepIsOneFrame) {
    attach(3, std::nullopt);
    for (const int delta : {1000, 0, 5, 0}) clip->_enterFrame(delta);
    EXPECT_EQ(timeline->shownFrames, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(timeline->_timeElapsed, 0);
}

// Calling play() while already playing keeps the carry: 20 + 20 = 40 reaches frame 2 with 7 left.
// Another 20 leaves 27, still on frame 2. After stop and play the carry is cleared, so 20 stays on
// frame 2 and only 20 + 13 = 33 reaches frame 3; had the 27 been kept, the first 20 would already
// have reached frame 3.
TEST_F(TimelineTest, PlayWhilePlayingKeepsTheAccumulatedTime) {
    attach();
    clip->_enterFrame(20);
    clip->play();
    clip->_enterFrame(20);
    EXPECT_EQ(clip->currentFrame(), 2);

    clip->_enterFrame(20);
    clip->stop();
    clip->_enterFrame(500);
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->play();  // restarts the count
    clip->_enterFrame(20);
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->_enterFrame(13);
    EXPECT_EQ(clip->currentFrame(), 3);
}

// From frame 2, 132 ms passes frames 3 to 6. Only frames that have a script, and the frame the
// step ends on, are handed over: frame 4 is never shown.
TEST_F(TimelineTest, ScriptsRunInOrderEachAfterItsFrameIsShown) {
    attach();
    logScriptAt(3);
    logScriptAt(5);
    clip->gotoAndPlay(2);
    events->clear();

    clip->_enterFrame(4 * 33);
    EXPECT_EQ(*events, (Events{"show 3", "script 3 at 3", "show 5", "script 5 at 5", "show 6"}));
    EXPECT_EQ(clip->currentFrame(), 6);
}

// The script on frame 3 stops the clip, so the rest of that step and all of the next one are
// dropped, and the script on frame 5 never runs.
TEST_F(TimelineTest, ScriptThatStopsLeavesTheClipOnItsFrame) {
    attach();
    logScriptAt(5);
    clip->addFrameScript(2, [this] {
        events->push_back("stopping");
        clip->stop();
    });
    clip->gotoAndPlay(2);
    events->clear();

    clip->_enterFrame(4 * 33);
    clip->_enterFrame(4 * 33);
    EXPECT_EQ(*events, (Events{"show 3", "stopping"}));
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
}

// From frame 9, three frames go 10, 1, 2, wrapping past the last frame. Each of them has a script,
// so each is shown and runs its script in that order.
TEST_F(TimelineTest, WrappingRunsTheScriptsToTheEndThenFromFrame1) {
    attach();
    for (const int frame : {1, 2, 4, 10}) logScriptAt(frame);
    clip->gotoAndPlay(9);
    events->clear();

    clip->_enterFrame(3 * 33);
    EXPECT_EQ(*events, (Events{"show 10", "script 10 at 10", "show 1", "script 1 at 1", "show 2", "script 2 at 2"}));
    EXPECT_EQ(clip->currentFrame(), 2);
}

// A negative index stores nothing, and removing from an index when nothing is stored does not
// create _frameScripts. An empty method given for a stored index removes that script.
TEST_F(TimelineTest, AddFrameScriptCountsFromZeroAndRemovesWithAnEmptyMethod) {
    attach();
    int calls = 0;
    clip->addFrameScript(-1, [&] { ++calls; });
    EXPECT_FALSE(timeline->_frameScripts.has_value());
    clip->addFrameScript(4, {});  // nothing to remove yet
    EXPECT_FALSE(timeline->_frameScripts.has_value());

    clip->addFrameScript(0, [&] { ++calls; });
    clip->gotoAndStop(1);
    EXPECT_EQ(calls, 1);

    clip->addFrameScript(4, [&] { calls += 10; });
    clip->gotoAndStop(5);
    EXPECT_EQ(calls, 11);
    clip->addFrameScript(4, {});
    clip->gotoAndStop(5);
    EXPECT_EQ(calls, 11);
}

// Going again to the frame the clip already stands on runs its script a second time but does not
// hand the frame over again.
TEST_F(TimelineTest, GotoTheSameFrameRunsItsScriptAgainWithoutRebuilding) {
    attach();
    logScriptAt(5);
    clip->stop();
    clip->gotoAndStop(5);
    clip->gotoAndStop(5);
    EXPECT_EQ(*events, (Events{"show 5", "script 5 at 5", "script 5 at 5"}));
    EXPECT_FALSE(clip->isPlaying());

    // A stopped clip's steps change nothing.
    clip->_enterFrame(1000);
    EXPECT_EQ(events->size(), 3U);
}

// Each case starts stopped at frame 6. nextFrame and prevFrame stop the clip and stay on the last
// or first frame at the ends. Out-of-range numbers are clamped, and a whole double such as 7.0 is
// taken as a frame number.
TEST_F(TimelineTest, NavigationClampsToTheFrames) {
    struct Case {
        const char* name;
        void (*navigate)(MovieClip&);
        int expectedFrame;
        bool expectedPlaying;
    };
    const Case cases[] = {
        {"gotoAndPlay(0)", [](MovieClip& c) { c.gotoAndPlay(0); }, 1, true},
        {"gotoAndStop(99)", [](MovieClip& c) { c.gotoAndStop(99); }, 10, false},
        {"gotoAndStop(-3)", [](MovieClip& c) { c.gotoAndStop(-3); }, 1, false},
        {"gotoAndStop(7.0)", [](MovieClip& c) { c.gotoAndStop(7.0); }, 7, false},
        {"nextFrame at 10",
         [](MovieClip& c) {
             c.gotoAndStop(10);
             c.nextFrame();
         },
         10, false},
        {"prevFrame at 1",
         [](MovieClip& c) {
             c.gotoAndPlay(1);
             c.prevFrame();
         },
         1, false},
        {"nextFrame",
         [](MovieClip& c) {
             c.gotoAndPlay(4);
             c.nextFrame();
         },
         5, false},
        {"prevFrame",
         [](MovieClip& c) {
             c.gotoAndPlay(4);
             c.prevFrame();
         },
         3, false},
    };
    for (const Case& testCase : cases) {
        attach();
        clip->gotoAndStop(6);
        testCase.navigate(*clip);
        EXPECT_EQ(clip->currentFrame(), testCase.expectedFrame) << testCase.name;
        EXPECT_EQ(clip->isPlaying(), testCase.expectedPlaying) << testCase.name;
        EXPECT_EQ(timeline->shownFrames.back(), testCase.expectedFrame) << testCase.name;
    }
}

// currentFrameLabel is set only on a labelled frame, while currentLabel is the latest label at or
// before the frame. Of two labels on frame 7, the one listed later, "second", is the one reported.
TEST_F(TimelineTest, LabelsFollowTheCurrentFrame) {
    attach(10, 30.0, {{"intro", 2}, {"stop", 4}, {"first", 7}, {"second", 7}});
    struct Case {
        int frame;
        std::optional<std::string> frameLabel;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {1, std::nullopt, std::nullopt}, {2, "intro", "intro"},   {3, std::nullopt, "intro"},   {4, "stop", "stop"},
        {6, std::nullopt, "stop"},       {7, "second", "second"}, {10, std::nullopt, "second"},
    };
    for (const Case& testCase : cases) {
        clip->gotoAndStop(testCase.frame);
        EXPECT_EQ(clip->currentFrameLabel(), testCase.frameLabel) << testCase.frame;
        EXPECT_EQ(clip->currentLabel(), testCase.label) << testCase.frame;
    }

    clip->gotoAndStop("stop");
    EXPECT_EQ(clip->currentFrame(), 4);
    clip->gotoAndPlay("first");
    EXPECT_EQ(clip->currentFrame(), 7);
    EXPECT_TRUE(clip->isPlaying());
}

// Two frame times move frame 1 to 3; the label of frame 3 is already set when index 2's script
// runs.
TEST_F(TimelineTest, ScriptSeesItsFrameLabelled) {
    attach(10, 30.0, {{"stop", 3}});
    std::optional<std::string> seen;
    clip->addFrameScript(2, [&] { seen = clip->currentFrameLabel(); });
    clip->_enterFrame(2 * 33);
    EXPECT_EQ(seen, "stop");
}

// An unknown label throws only after gotoAndPlay has set the clip playing, and the frame is left
// as it was. Label matching is case-sensitive, and the failing gotoAndStop still stops the clip.
TEST_F(TimelineTest, UnknownLabelIsAnArgumentError) {
    attach(10, 30.0, {{"stop", 4}});
    clip->gotoAndStop(3);

    try {
        clip->gotoAndPlay("missing");
        FAIL() << "no error";
    } catch (const errors::ArgumentError& error) {
        EXPECT_STREQ(error.what(), "Error #2109: Frame label missing not found in scene.");
    }
    // Playing has already started; the frame is unchanged.
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 3);

    EXPECT_THROW(clip->gotoAndStop("Stop"), errors::ArgumentError);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 3);
}

// A missing value, a bool, a fraction, an array and a number beyond the int range each throw
// core::Error rather than ArgumentError, and the clip stays on frame 1.
TEST_F(TimelineTest, InvalidFrameReferences) {
    attach();
    const core::Value invalid[] = {core::Value(), core::Value(true), core::Value(2.5), core::Value(core::makeArray()),
                                   core::Value(1e12)};
    for (const core::Value& frame : invalid) {
        try {
            clip->gotoAndStop(frame);
            ADD_FAILURE() << "no error";
        } catch (const errors::ArgumentError&) {
            ADD_FAILURE() << "not an argument error";
        } catch (const core::Error& error) {
            EXPECT_STREQ(error.what(), "Invalid type for frame null");
        }
    }
    EXPECT_EQ(clip->currentFrame(), 1);
}

// With one frame, neither play() nor gotoAndPlay starts playing, and the only frame handed over is
// the first.
TEST_F(TimelineTest, SingleFrameClipNeverPlays) {
    attach(1);
    EXPECT_FALSE(clip->isPlaying());
    clip->play();
    clip->gotoAndPlay(1);
    clip->_enterFrame(1000);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(timeline->shownFrames, std::vector<int>{1});
}

// The script on frame 3 jumps to 8 and stops there. The remaining frame times of the 165 ms step
// are dropped, so the script on frame 5 never runs.
TEST_F(TimelineTest, ScriptCanNavigateTheClipMidStep) {
    attach();
    logScriptAt(5);
    logScriptAt(8);
    clip->addFrameScript(2, [this] { clip->gotoAndStop(8); });
    events->clear();

    clip->_enterFrame(5 * 33);
    EXPECT_EQ(*events, (Events{"show 3", "show 8", "script 8 at 8"}));
    EXPECT_EQ(clip->currentFrame(), 8);
    EXPECT_FALSE(clip->isPlaying());
}

// From frame 8, the script on frame 10 jumps to 2 and keeps playing. The rest of that step is
// dropped, and the next 33 ms moves on to frame 3.
TEST_F(TimelineTest, ScriptCanJumpBackAndKeepPlaying) {
    attach();
    logScriptAt(2);
    clip->addFrameScript(9, [this] { clip->gotoAndPlay(2); });
    clip->gotoAndPlay(8);
    events->clear();

    clip->_enterFrame(3 * 33);
    EXPECT_EQ(*events, (Events{"show 10", "show 2", "script 2 at 2"}));
    clip->_enterFrame(33);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_TRUE(clip->isPlaying());
}

// FrameScript frames count from 1, and two scripts on frame 2 run in the order they are listed,
// each given the clip. A step of 66 ms from frame 1 runs both and then frame 3's script.
TEST_F(TimelineTest, ScriptsKnownAtConstructionShareAFrameInOrder) {
    std::vector<std::string> calls;
    std::shared_ptr<MovieClip> received;
    std::vector<FrameScript> scripts = {
        {[&](const std::shared_ptr<MovieClip>& movieClip) {
             calls.push_back("earlier");
             received = movieClip;
         },
         2},
        {[&](const std::shared_ptr<MovieClip>&) { calls.push_back("later"); }, 2},
        {[&](const std::shared_ptr<MovieClip>&) { calls.push_back("three"); }, 3},
    };
    attach(10, 30.0, {}, std::move(scripts));

    clip->_enterFrame(2 * 33);
    EXPECT_EQ(calls, (std::vector<std::string>{"earlier", "later", "three"}));
    EXPECT_EQ(received, clip);

    // A script added through the clip replaces both.
    clip->addFrameScript(1, [&] { calls.push_back("replacement"); });
    clip->gotoAndStop(2);
    EXPECT_EQ(calls.back(), "replacement");
    EXPECT_EQ(calls.size(), 4U);
}

// A script may remove itself while it runs, and it then runs no more. The second script drops the
// clip's timeline; once the test releases its own pointer, nothing else is left holding the
// timeline.
TEST_F(TimelineTest, ScriptMayRemoveItselfOrDetachTheTimeline) {
    attach();
    int calls = 0;
    clip->addFrameScript(2, [&] {
        ++calls;
        clip->addFrameScript(2, {});
    });
    clip->_enterFrame(2 * 33);
    clip->gotoAndStop(3);
    EXPECT_EQ(calls, 1);

    // After the timeline is detached, the clip reports frame 1.
    clip->addFrameScript(4, [&] { clip->attachTimeline(nullptr); });
    const std::weak_ptr<Timeline> watched = timeline;
    timeline.reset();
    // The clip forwards without holding the timeline, so the timeline must outlive its own script.
    clip->gotoAndStop(5);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(clip->currentFrame(), 1);
}

// The script on frame 2 throws, but the clip has already moved to frame 2 when the error reaches
// the caller.
TEST_F(TimelineTest, ErrorFromAScriptReachesTheCaller) {
    attach();
    clip->addFrameScript(1, [] { throw core::Error("broken"); });
    EXPECT_THROW(clip->_enterFrame(33), core::Error);
    EXPECT_EQ(clip->currentFrame(), 2);
}

// A step of the parent also moves its child clip by one frame, and _stopAllMovieClips stops both
// of them.
TEST_F(TimelineTest, NestedClipsAdvanceWithTheirParent) {
    attach();
    const auto child = std::make_shared<RecordingTimeline>(events);
    child->frameRate = 30.0;
    child->scenes = std::vector<Scene>{{"", {}, 3}};
    const auto childClip = MovieClip::create();
    childClip->attachTimeline(child);
    clip->addChild(childClip);

    clip->_enterFrame(33);
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_EQ(childClip->currentFrame(), 2);

    clip->_stopAllMovieClips();
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FALSE(childClip->isPlaying());
}

}  // namespace
}  // namespace view::display

/*
 * Tests how a MovieClip behaves with and without an attached timeline. Without one, the clip
 * reports a fixed single frame and ignores navigation. With one, the clip forwards navigation,
 * frame scripts and state queries to the timeline. gMock expectations check the forwarded calls
 * and their order, including the order in which parent and child timelines are stepped and
 * stopped.
 */
#include "kit/view/display/MovieClip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace view::display {
namespace {

using testing::_;
using testing::InSequence;
using testing::Return;

// Mocks every TimelineInterface method, so a test can expect or stub any call the clip forwards.
class MockTimeline : public TimelineInterface {
public:
    MOCK_METHOD(void, _attachMovieClip, (const std::shared_ptr<MovieClip>&), (override));
    MOCK_METHOD(void, _enterFrame, (int), (override));
    MOCK_METHOD(void, _addFrameScript, (int, core::Callback<void()>), (override));
    MOCK_METHOD(void, _gotoAndPlay, (const core::Value&, const std::string&), (override));
    MOCK_METHOD(void, _gotoAndStop, (const core::Value&, const std::string&), (override));
    MOCK_METHOD(void, _nextFrame, (), (override));
    MOCK_METHOD(void, _prevFrame, (), (override));
    MOCK_METHOD(void, _play, (), (override));
    MOCK_METHOD(void, _stop, (), (override));
    MOCK_METHOD(int, currentFrame, (), (const, override));
    MOCK_METHOD(std::optional<std::string>, currentFrameLabel, (), (const, override));
    MOCK_METHOD(std::optional<std::string>, currentLabel, (), (const, override));
    MOCK_METHOD(std::vector<FrameLabel>, currentLabels, (), (const, override));
    MOCK_METHOD(std::optional<Scene>, currentScene, (), (const, override));
    MOCK_METHOD(std::vector<Scene>, sceneList, (), (const, override));
    MOCK_METHOD(int, framesLoaded, (), (const, override));
    MOCK_METHOD(int, totalFrames, (), (const, override));
    MOCK_METHOD(bool, isPlaying, (), (const, override));
};

TEST(MovieClipTest, WithoutATimelineTheClipHasOneFrameAndIgnoresNavigation) {
    const auto clip = MovieClip::create();
    int scriptCalls = 0;
    // The script is registered but never runs, even after the later frame step of 100 ms.
    clip->addFrameScript(0, [&] { ++scriptCalls; });
    clip->play();
    clip->gotoAndPlay(3);
    clip->gotoAndStop("label");
    clip->nextFrame();
    clip->prevFrame();
    // Navigation and a frame step have no timeline to reach, so every query below still gives the
    // one-frame defaults.
    clip->_enterFrame(100);

    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_EQ(clip->totalFrames(), 1);
    EXPECT_EQ(clip->framesLoaded(), 1);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrameLabel(), std::nullopt);
    EXPECT_EQ(clip->currentLabel(), std::nullopt);
    EXPECT_TRUE(clip->currentLabels().empty());
    EXPECT_EQ(scriptCalls, 0);

    // Without a timeline the clip still reports one scene, and scenes() holds just that scene.
    const Scene expectedScene{"", {}, 1};
    EXPECT_EQ(clip->currentScene(), expectedScene);
    EXPECT_EQ(clip->scenes(), std::vector<Scene>{expectedScene});
}

TEST(MovieClipTest, AttachTimelineBindsThenPlays) {
    const auto clip = MovieClip::create();
    const auto timeline = std::make_shared<MockTimeline>();
    {
        // InSequence makes the timeline's bind to the clip come before _play; the reverse order
        // would fail.
        InSequence order;
        EXPECT_CALL(*timeline, _attachMovieClip(clip));
        EXPECT_CALL(*timeline, _play());
    }
    clip->attachTimeline(timeline);
    EXPECT_EQ(clip->timeline(), timeline);

    // Detaching with nullptr drops the timeline and brings back the one-frame default.
    clip->attachTimeline(nullptr);
    EXPECT_EQ(clip->timeline(), nullptr);
    EXPECT_EQ(clip->currentFrame(), 1);
}

TEST(MovieClipTest, FrameInterfaceForwardsToTheTimeline) {
    const auto clip = MovieClip::create();
    // NiceMock keeps the binding calls made by attachTimeline (_attachMovieClip, _play) from
    // raising warnings about uninteresting calls.
    const auto timeline = std::make_shared<testing::NiceMock<MockTimeline>>();
    clip->attachTimeline(timeline);

    // Navigation passes the frame, whether a label or a number, wrapped in core::Value, along with
    // an empty scene name.
    EXPECT_CALL(*timeline, _gotoAndPlay(core::Value("loop"), std::string("")));
    EXPECT_CALL(*timeline, _gotoAndStop(core::Value(5), std::string("")));
    EXPECT_CALL(*timeline, _addFrameScript(4, _));
    EXPECT_CALL(*timeline, _nextFrame());
    EXPECT_CALL(*timeline, _prevFrame());
    EXPECT_CALL(*timeline, _stop());
    clip->gotoAndPlay("loop");
    clip->gotoAndStop(5);
    clip->addFrameScript(4, [] {});
    clip->nextFrame();
    clip->prevFrame();
    clip->stop();

    // ON_CALL supplies return values without expecting calls, so each query below must come from
    // the timeline rather than the defaults (7 and 12, not 1).
    ON_CALL(*timeline, currentFrame()).WillByDefault(Return(7));
    ON_CALL(*timeline, totalFrames()).WillByDefault(Return(12));
    ON_CALL(*timeline, isPlaying()).WillByDefault(Return(true));
    ON_CALL(*timeline, currentFrameLabel()).WillByDefault(Return(std::optional<std::string>("stop")));
    ON_CALL(*timeline, currentLabels()).WillByDefault(Return(std::vector<FrameLabel>{{"stop", 7}}));
    EXPECT_EQ(clip->currentFrame(), 7);
    EXPECT_EQ(clip->totalFrames(), 12);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->currentFrameLabel(), "stop");
    EXPECT_EQ(clip->currentLabels(), (std::vector<FrameLabel>{{"stop", 7}}));
}

TEST(MovieClipTest, FrameStepAdvancesTheTimelineBeforeTheChildren) {
    const auto parent = MovieClip::create();
    const auto child = MovieClip::create();
    parent->addChild(child);
    const auto parentTimeline = std::make_shared<testing::NiceMock<MockTimeline>>();
    const auto childTimeline = std::make_shared<testing::NiceMock<MockTimeline>>();
    parent->attachTimeline(parentTimeline);
    child->attachTimeline(childTimeline);
    {
        InSequence order;
        // The parent's timeline gets the 33 ms step before its child's.
        EXPECT_CALL(*parentTimeline, _enterFrame(33));
        EXPECT_CALL(*childTimeline, _enterFrame(33));
    }
    parent->_enterFrame(33);

    {
        InSequence order;
        // Stopping every clip runs the other way: the child's timeline stops before the parent's.
        EXPECT_CALL(*childTimeline, _stop());
        EXPECT_CALL(*parentTimeline, _stop());
    }
    parent->_stopAllMovieClips();
}

}  // namespace
}  // namespace view::display

/*
 * Tests Sound and SoundChannel playback on the shared AudioDevice. The cases are: refusing sounds
 * without playable data, reporting lengths, counting loops and completions, reporting and setting
 * positions, stopping, converting formats, the cap on channels and keeping a copy of the
 * transform. "soundComplete" reaches listeners only when the MainQueue is drained, so the tests
 * drain it the way a frame loop would, through CompletionCounter::wait, pollUntil and drainFor.
 * The fixture's TearDown stops every channel and drains the queue so the next test starts with
 * free channel places and nothing queued. Timing checks use lower bounds or tolerances because the
 * mixer may run ahead of the reported position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/app/MainQueue.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/view/events/Event.h"
#include "kit/view/media/AudioDevice.h"
#include "kit/view/media/Sound.h"
#include "tests/support/TestData.h"
#include "tests/support/ToneBuffer.h"

namespace view::media {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::toneBuffer;

// Each call makes a new Sound, so tests never share one.
SoundPtr tone(double milliseconds) {
    return Sound::fromAudioBuffer(toneBuffer(milliseconds));
}

// Elapsed steady-clock time in fractional milliseconds.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the "soundComplete" events a channel dispatches.
class CompletionCounter {
public:
    explicit CompletionCounter(const SoundChannelPtr& channel) {
        // Completion is dispatched only on a drain, so a listener added right after play() still
        // sees it.
        channel->addEventListener(events::Event::SOUND_COMPLETE, [this](events::Event&) { ++count; });
    }
    // Drains the main queue until the first completion; false when none came within the timeout.
    bool wait(std::chrono::milliseconds timeout = 5s) {
        return core::app::MainQueue::instance().drainUntil([this] { return count > 0; }, timeout);
    }
    // Stays readable after wait so tests can check that no second completion follows.
    int count = 0;
};

// Drains the main queue every millisecond, as a frame loop would, until `done` answers true or the
// timeout passes; gives the last answer.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Draining before the check means a condition met by this drain counts. Checking the
        // deadline afterwards gives at least one drain even with a zero timeout.
        core::app::MainQueue::instance().drain();
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
}

void drainFor(std::chrono::milliseconds duration) {
    // The predicate never holds, so this simply keeps draining for the whole duration. The false
    // result is ignored.
    pollUntil([] { return false; }, duration);
}

class SoundChannelTest : public testing::Test {
protected:
    void TearDown() override {
        // Stops everything this test left playing, then drains any completions or tasks they
        // queued.
        AudioDevice::instance().stopAll();
        core::app::MainQueue::instance().drain();
    }
};

// Keeps a real 20 ms tone's samples but overwrites the layout fields, so only the layout makes the
// buffer unplayable.
core::media::AudioBufferPtr withLayout(int channels, int sampleRate) {
    auto buffer = toneBuffer(20);
    buffer->channels = channels;
    buffer->sampleRate = sampleRate;
    return buffer;
}

TEST_F(SoundChannelTest, SoundsWithoutPlayableDataYieldNoChannel) {
    // The full size is needed to cut the file to two thirds, which leaves a truncated OGG stream.
    const std::size_t oggLength = test_support::sampleBytes("bell.ogg")->length();
    const struct {
        const char* label;
        SoundPtr sound;
    } cases[] = {
        {"made empty", Sound::create()},
        {"null buffer", Sound::fromAudioBuffer(nullptr)},
        {"buffer without samples", Sound::fromAudioBuffer(std::make_shared<core::media::AudioBuffer>())},
        {"cut OGG", Sound::fromAudioBuffer(
                        core::media::AudioBuffer::fromBytes(test_support::sampleBytes("bell.ogg", oggLength * 2 / 3)))},
        {"no OGG", Sound::fromAudioBuffer(
                       core::media::AudioBuffer::fromBytes(core::utils::Bytes::ofString(std::string(4000, 'x'))))},
    };
    for (const auto& test : cases) {
        // Each unplayable sound reports no data and zero length, and play() returns nullptr even
        // with loops and a transform.
        EXPECT_FALSE(test.sound->hasData()) << test.label;
        EXPECT_EQ(test.sound->length(), 0) << test.label;
        EXPECT_EQ(test.sound->play(), nullptr) << test.label;
        EXPECT_EQ(test.sound->play(0, 999, SoundTransform(0.5, 0)), nullptr) << test.label;
    }
    const struct {
        const char* label;
        core::media::AudioBufferPtr buffer;
    } layouts[] = {
        {"no channels", withLayout(0, 44100)},
        {"more channels than the converter takes", withLayout(300, 44100)},
        {"no sample rate", withLayout(2, 0)},
    };
    for (const auto& test : layouts) {
        // These buffers do hold samples, yet play() still refuses them because of their layout.
        EXPECT_EQ(Sound::fromAudioBuffer(test.buffer)->play(), nullptr) << test.label;
    }
}

TEST_F(SoundChannelTest, LengthIsTheDurationOfTheDecodedAudio) {
    // The length is frames·1000/sampleRate in milliseconds, so it comes out the same for any
    // channel count or rate.
    EXPECT_DOUBLE_EQ(Sound::fromAudioBuffer(toneBuffer(200, 1, 22050))->length(), 200);
    EXPECT_DOUBLE_EQ(Sound::fromAudioBuffer(toneBuffer(40, 2, 48000))->length(), 40);
    const auto bell = core::media::AudioBuffer::fromFile(test_support::dataPath("bell.ogg"));
    ASSERT_NE(bell, nullptr);
    EXPECT_DOUBLE_EQ(Sound::fromAudioBuffer(bell)->length(), static_cast<double>(bell->frameCount()) * 1000 / 44100);
}

TEST_F(SoundChannelTest, CompletesOnceAfterItsLastLoop) {
    // A loop count of 0 or 1 plays once; more play that many times. The mixer may run ahead of the
    // clock by a buffer or two, never by a whole loop of this length.
    const double length = 60;
    // Loop counts 0 and 1 both play once. A loop count of 3 plays three times.
    const struct {
        int loops;
        int plays;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}};
    for (const auto& test : cases) {
        const auto start = Clock::now();
        const auto channel = tone(length)->play(0, test.loops);
        ASSERT_NE(channel, nullptr);
        CompletionCounter completions(channel);
        ASSERT_TRUE(completions.wait()) << "loops " << test.loops;
        // For three plays of 60 ms, at least 120 ms must have passed. This is only a lower bound
        // because the mixer may run ahead.
        EXPECT_GE(millisecondsSince(start), (test.plays - 1) * length) << "loops " << test.loops;
        // Keeps draining a while longer so that a second, wrong completion would be caught.
        drainFor(3 * 23ms);
        EXPECT_EQ(completions.count, 1) << "loops " << test.loops;
        // After completion the position stays at the end, 60, and does not go back to 0.
        EXPECT_NEAR(channel->position(), length, 0.1) << "a completed channel rests at the end";
    }
}

TEST_F(SoundChannelTest, ManyLoopsKeepPlayingFromOneCopyOfTheAudio) {
    const double length = 30;
    const auto sound = tone(length);
    // 999 loops of 30 ms run far longer than the 240 ms this test watches.
    const auto channel = sound->play(0, 999);
    ASSERT_NE(channel, nullptr);
    CompletionCounter completions(channel);
    // Well past a handful of loops the channel still plays, its position inside one loop.
    std::vector<double> positions;
    const auto start = Clock::now();
    while (millisecondsSince(start) < 8 * length) {
        drainFor(5ms);
        positions.push_back(channel->position());
    }
    EXPECT_EQ(completions.count, 0);
    // The position is always reported within a single loop, in [0, 30).
    EXPECT_TRUE(std::ranges::all_of(positions, [&](double at) { return at >= 0 && at < length; }));
    // A pair where a reading is greater than the next one is a wrap back to the start of a loop.
    EXPECT_TRUE(std::ranges::adjacent_find(positions, std::greater<>()) != positions.end())
        << "the position never went back to the start of a loop";
    // Stopping does not dispatch "soundComplete".
    channel->stop();
    drainFor(3 * 23ms);
    EXPECT_EQ(completions.count, 0);
}

TEST_F(SoundChannelTest, CompletionIsDeliveredOnlyThroughTheMainQueue) {
    const auto channel = tone(20)->play();
    ASSERT_NE(channel, nullptr);
    CompletionCounter completions(channel);
    // Wait, without draining, until the mixer has reported the end.
    auto& queue = core::app::MainQueue::instance();
    const auto deadline = Clock::now() + 5s;
    while (queue.pending() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_GT(queue.pending(), 0U);
    EXPECT_EQ(completions.count, 0) << "dispatched without a drain of the main queue";
    queue.drain();
    EXPECT_EQ(completions.count, 1);
}

TEST_F(SoundChannelTest, APlayingChannelNobodyHoldsStillCompletes) {
    int completions = 0;
    {
        // The only outside reference is released at the end of this block. The expected single
        // completion shows that playback and its listener carry on regardless.
        const auto channel = tone(20)->play();
        ASSERT_NE(channel, nullptr);
        channel->addEventListener(events::Event::SOUND_COMPLETE, [&](events::Event&) { ++completions; });
    }
    // The result of drainUntil is ignored, and the counter is checked directly.
    core::app::MainQueue::instance().drainUntil([&] { return completions > 0; }, 5s);
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundChannelTest, StopEndsThePlaybackWhereItStoodWithoutCompletion) {
    // Three loops of 500 ms make sure the stop lands early, inside the first loop.
    const auto channel = tone(500)->play(0, 3);
    ASSERT_NE(channel, nullptr);
    CompletionCounter completions(channel);
    ASSERT_TRUE(pollUntil([&] { return channel->position() > 0; }));
    channel->stop();
    // The position freezes where the stop caught it, strictly between 0 and 500.
    const double stoppedAt = channel->position();
    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, 500);

    // After stop, setPosition is ignored and a second stop changes nothing.
    channel->setPosition(0);
    channel->stop();
    drainFor(100ms);
    EXPECT_EQ(channel->position(), stoppedAt) << "a stopped channel ignores a new position";
    EXPECT_EQ(completions.count, 0);
}

TEST_F(SoundChannelTest, PositionStaysInsideTheLoopFromTheStartTime) {
    const double length = 100;
    // Every loop starts at 60, so each reading lies in [60, 100] within the 0.1 tolerance.
    const auto channel = tone(length)->play(60, 3);
    ASSERT_NE(channel, nullptr);
    CompletionCounter completions(channel);
    std::vector<double> positions;
    pollUntil([&] {
        positions.push_back(channel->position());
        return completions.count > 0;
    });
    ASSERT_EQ(completions.count, 1);
    // The mixer may already have played some of the first loop when the first position is read, so only
    // the lower bound of the first reading is certain.
    EXPECT_GE(positions.front(), 60 - 0.1);
    EXPECT_TRUE(std::ranges::all_of(positions, [&](double at) { return at >= 60 - 0.1 && at <= length + 0.1; }));
}

TEST_F(SoundChannelTest, SettingThePositionMovesThePlayback) {
    const auto channel = tone(1000)->play();
    ASSERT_NE(channel, nullptr);
    CompletionCounter completions(channel);
    // Only the last 100 ms of the 1000 ms remain to play, so completion comes well within the 2 s
    // wait.
    channel->setPosition(900);
    EXPECT_GE(channel->position(), 900 - 0.1);
    EXPECT_TRUE(completions.wait(2s)) << "the last tenth of the sound did not play through";
    EXPECT_EQ(completions.count, 1);
}

TEST_F(SoundChannelTest, PositionSetInsideALoopPlaysTheLaterLoopsWhole) {
    // 100 ms, three plays, started at 40: the rest of the first loop from 80, then two loops from 40.
    const auto channel = tone(100)->play(40, 3);
    ASSERT_NE(channel, nullptr);
    CompletionCounter completions(channel);
    channel->setPosition(80);
    std::vector<double> positions;
    const auto start = Clock::now();
    pollUntil([&] {
        positions.push_back(channel->position());
        return completions.count > 0;
    });
    ASSERT_EQ(completions.count, 1);
    // The rest of the first loop (80 to 100) takes 20 ms and each later loop (40 to 100) takes 60
    // ms.
    EXPECT_GE(millisecondsSince(start), 60) << "it completed before the second of the later loops";
    // A reading below 60 can only come from a later loop that started again at 40, not from
    // continuing at 80.
    EXPECT_TRUE(std::ranges::any_of(positions, [](double at) { return at < 60; }))
        << "no later loop started again at the start time";
}

TEST_F(SoundChannelTest, StartTimesOutsideTheSound) {
    const auto sound = tone(50);
    // A start of 80 is past the 50 ms end. A channel is still returned, and it completes without
    // playing despite its 999 loops.
    const auto late = sound->play(80, 999);
    ASSERT_NE(late, nullptr);
    CompletionCounter lateCompletions(late);
    EXPECT_TRUE(lateCompletions.wait(1s)) << "a start past the end plays nothing and completes";

    // A negative start is treated as 0.
    const auto early = sound->play(-20);
    ASSERT_NE(early, nullptr);
    EXPECT_LT(early->position(), 1) << "a negative start time starts at the beginning";
}

TEST_F(SoundChannelTest, ASoundInAnotherFormatPlaysOnceConverted) {
    const double length = 60;
    // Mono at 22050 Hz has to be converted before it can be mixed.
    const auto channel = Sound::fromAudioBuffer(toneBuffer(length, 1, 22050))->play(10, 2);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->position(), 10) << "before its conversion the channel stands at its start time";
    CompletionCounter completions(channel);
    const auto start = Clock::now();
    ASSERT_TRUE(completions.wait());
    // Only one loop's remainder, 60 − 10 = 50 ms, is used as the bound.
    EXPECT_GE(millisecondsSince(start), length - 10);
    EXPECT_NEAR(channel->position(), length, 0.1);
}

TEST_F(SoundChannelTest, AChannelStoppedOrMovedWhileItsSoundConvertsKeepsToThat) {
    // Mono at 48000 Hz needs conversion, so stop and setPosition below are called before either
    // channel has begun to play.
    const auto sound = Sound::fromAudioBuffer(toneBuffer(400, 1, 48000));
    const auto stopped = sound->play();
    const auto moved = sound->play();
    ASSERT_NE(stopped, nullptr);
    ASSERT_NE(moved, nullptr);
    CompletionCounter stoppedCompletions(stopped);
    stopped->stop();
    moved->setPosition(350);
    EXPECT_EQ(moved->position(), 350);

    // The position moves away from 350 only once the converted audio has started playing.
    ASSERT_TRUE(pollUntil([&] { return moved->position() != 350; }));
    EXPECT_GE(moved->position(), 350);
    CompletionCounter movedCompletions(moved);
    EXPECT_TRUE(movedCompletions.wait(2s));
    EXPECT_EQ(stoppedCompletions.count, 0);
    // The stopped channel never played: it stays at 0 and never completes.
    EXPECT_EQ(stopped->position(), 0);
}

TEST_F(SoundChannelTest, AtMostThirtyTwoChannelsPlayAtOnce) {
    const auto sound = tone(5000);
    std::vector<SoundChannelPtr> channels;
    // Each 5000 ms tone outlasts the test, so all Sound::MAX_CHANNELS places stay taken.
    for (int index = 0; index < Sound::MAX_CHANNELS; ++index) channels.push_back(sound->play());
    EXPECT_TRUE(std::ranges::none_of(channels, [](const auto& channel) { return channel == nullptr; }));
    EXPECT_EQ(sound->play(), nullptr);
    EXPECT_EQ(tone(10)->play(), nullptr) << "the limit holds over all sounds";

    // Stopping any one channel frees its place at once, and the next play() fills it again.
    channels[7]->stop();
    const auto again = sound->play();
    EXPECT_NE(again, nullptr) << "a stopped channel frees its place";
    EXPECT_EQ(sound->play(), nullptr);
}

TEST_F(SoundChannelTest, ACompletedChannelFreesItsPlace) {
    const auto longSound = tone(5000);
    std::vector<SoundChannelPtr> channels;
    // All places but one are taken by long sounds, and the short tone takes the last one.
    for (int index = 0; index < Sound::MAX_CHANNELS - 1; ++index) channels.push_back(longSound->play());
    const auto shortChannel = tone(20)->play();
    ASSERT_NE(shortChannel, nullptr);
    CompletionCounter completions(shortChannel);
    ASSERT_TRUE(completions.wait());
    // The place is already free by the time the completion is delivered.
    EXPECT_NE(longSound->play(), nullptr);
}

TEST_F(SoundChannelTest, TheChannelKeepsItsOwnCopyOfTheTransform) {
    const auto sound = tone(500);
    // A default play() has volume 1 and pan 0. These channels keep playing until TearDown stops
    // them.
    EXPECT_EQ(sound->play()->soundTransform().volume, 1.0);
    EXPECT_EQ(sound->play()->soundTransform().pan, 0);

    SoundTransform transform(0.3, -0.5);
    const auto channel = sound->play(0, 1, transform);
    ASSERT_NE(channel, nullptr);
    // Changing the local transform after play() leaves the channel's own copy unchanged.
    transform.volume = 0.9;
    EXPECT_EQ(channel->soundTransform().volume, 0.3);
    EXPECT_EQ(channel->soundTransform().pan, -0.5);

    channel->setSoundTransform(transform);
    EXPECT_EQ(channel->soundTransform().volume, 0.9);
    channel->stop();
    // setSoundTransform still stores the transform after stop.
    channel->setSoundTransform(SoundTransform(0, 1));
    EXPECT_EQ(channel->soundTransform().pan, 1) << "a stopped channel still keeps its transform";
}

}  // namespace
}  // namespace view::media

// Each test runs its sound in a child process of this test binary, which opens the audio device
// afresh under the driver the test chooses and closes it when it exits; the parent then reads what
// the child left. The child's parts are disabled tests, run only when a parent asks for them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/app/MainQueue.h"
#include "kit/core/media/AudioBuffer.h"
#include "kit/view/events/Event.h"
#include "kit/view/media/Sound.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestData.h"
#include "tests/support/ToneBuffer.h"

namespace view::media {
namespace {

using namespace std::chrono_literals;

const core::media::AudioBufferPtr& bell() {
    static const auto buffer = core::media::AudioBuffer::fromFile(test_support::dataPath("bell.ogg"));
    return buffer;
}

// A constant level survives the mixer exactly: 50 ms three times at half volume, all left.
const core::media::AudioBufferPtr& tone() {
    static const auto buffer = test_support::toneBuffer(50, 2, 44100, 8000);
    return buffer;
}
constexpr int TONE_LOOPS = 3;
const SoundTransform TONE_TRANSFORM(0.5, -1);
constexpr std::int16_t TONE_LEFT = 4000;

// Plays the sound through to its "soundComplete", draining the main queue as the frame loop would.
void playThrough(const SoundPtr& sound, int loops = 1, const SoundTransform& transform = {}) {
    const auto channel = sound->play(0, loops, transform);
    ASSERT_NE(channel, nullptr);
    bool complete = false;
    channel->addEventListener(events::Event::SOUND_COMPLETE, [&](events::Event&) { complete = true; });
    auto& queue = core::app::MainQueue::instance();
    ASSERT_TRUE(queue.drainUntil([&] { return complete; }, 10s)) << "no soundComplete";
    // Let the device take the last mixed buffer before the child closes it.
    queue.drainUntil([] { return false; }, 100ms);
}

TEST(DISABLED_AudioDriverChild, PlayBell) {
    playThrough(Sound::fromAudioBuffer(bell()));
}

TEST(DISABLED_AudioDriverChild, PlayTone) {
    playThrough(Sound::fromAudioBuffer(tone()), TONE_LOOPS, TONE_TRANSFORM);
}

// A tone at full volume, halved once the mixer has taken half of it; not a number as pan is the centre.
TEST(DISABLED_AudioDriverChild, PlayToneAndHalveItsVolume) {
    const auto channel = Sound::fromAudioBuffer(test_support::toneBuffer(400))->play(0, 1, SoundTransform(1, NAN));
    ASSERT_NE(channel, nullptr);
    bool complete = false;
    channel->addEventListener(events::Event::SOUND_COMPLETE, [&](events::Event&) { complete = true; });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (channel->position() < 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_GE(channel->position(), 200);
    channel->setSoundTransform(SoundTransform(0.5, 0));
    auto& queue = core::app::MainQueue::instance();
    ASSERT_TRUE(queue.drainUntil([&] { return complete; }, 10s)) << "no soundComplete";
    queue.drainUntil([] { return false; }, 100ms);
}

// 100 ms of mono at half the mixer's rate.
const core::media::AudioBufferPtr& monoTone() {
    static const auto buffer = test_support::toneBuffer(100, 1, 22050, 8000);
    return buffer;
}

TEST(DISABLED_AudioDriverChild, PlayMonoTone) {
    playThrough(Sound::fromAudioBuffer(monoTone()));
}

TEST(DISABLED_AudioDriverChild, PlayTwoSoundsWithoutDevice) {
    testing::internal::CaptureStdout();
    playThrough(Sound::fromAudioBuffer(test_support::toneBuffer(30)), 2);
    playThrough(Sound::fromAudioBuffer(test_support::toneBuffer(20)));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(printed.starts_with("[view.media.Sound] WARNING: No audio device (")) << printed;
    EXPECT_TRUE(printed.ends_with("); sound plays silently\n")) << printed;
    EXPECT_EQ(std::ranges::count(printed, '\n'), 1) << printed;
}

class AudioDriverTest : public testing::Test {
protected:
    // Runs one part of DISABLED_AudioDriverChild in a child process under the given audio driver;
    // its exit status, with its output written into the failure when it is not 0.
    int runChild(const std::string& part, const std::string& driver) {
        const std::string log = directory.file(part + ".log");
        const std::string command = "SDL_AUDIODRIVER=" + driver + " SDL_DISKAUDIOFILE='" + mixed + "' '" +
                                    std::filesystem::read_symlink("/proc/self/exe").string() +
                                    "' --gtest_also_run_disabled_tests --gtest_filter=DISABLED_AudioDriverChild." +
                                    part + " >'" + log + "' 2>&1";
        const int status = std::system(command.c_str());
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code != 0) {
            std::ifstream in(log);
            ADD_FAILURE() << part << " ended with " << status << ":\n"
                          << std::string(std::istreambuf_iterator<char>(in), {});
        }
        return code;
    }

    // Interleaved stereo 16-bit frames, as the disk driver writes them.
    std::vector<std::int16_t> mixedSamples() const {
        std::ifstream in(mixed, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
        std::copy_n(bytes.data(), samples.size() * sizeof(std::int16_t), reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    test_support::TemporaryDirectory directory;
    const std::string mixed = directory.file("mixed.raw");
};

TEST_F(AudioDriverTest, AnOggPlayedThroughTheDiskDriverLandsInItsFileUnchanged) {
    ASSERT_NE(bell(), nullptr);
    ASSERT_EQ(bell()->sampleRate, 44100);
    ASSERT_EQ(bell()->channels, 2);
    ASSERT_EQ(runChild("PlayBell", "disk"), 0);

    const auto samples = mixedSamples();
    ASSERT_FALSE(samples.empty()) << "the disk driver wrote nothing";
    EXPECT_TRUE(std::ranges::any_of(samples, [](std::int16_t sample) { return std::abs(sample) > 1000; }))
        << "the driver's file is silent";
    // At full volume, alone and in the mixer's own format, the sound is mixed sample for sample.
    EXPECT_FALSE(std::ranges::search(samples, bell()->samples).empty());
}

TEST_F(AudioDriverTest, LoopsVolumeAndPanShapeWhatIsMixed) {
    ASSERT_EQ(runChild("PlayTone", "disk"), 0);

    const auto samples = mixedSamples();
    std::size_t toneFrames = 0;
    std::size_t otherFrames = 0;
    for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
        if (samples[at] == TONE_LEFT && samples[at + 1] == 0) {
            ++toneFrames;
        } else if (samples[at] != 0 || samples[at + 1] != 0) {
            ++otherFrames;
        }
    }
    EXPECT_EQ(toneFrames, TONE_LOOPS * tone()->frameCount());
    EXPECT_EQ(otherFrames, 0U);
}

TEST_F(AudioDriverTest, ANewVolumeTakesEffectAtOnce) {
    ASSERT_EQ(runChild("PlayToneAndHalveItsVolume", "disk"), 0);

    const auto samples = mixedSamples();
    std::size_t fullFrames = 0;
    std::size_t halfFrames = 0;
    for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
        fullFrames += samples[at] == 8000 && samples[at + 1] == 8000;
        halfFrames += samples[at] == 4000 && samples[at + 1] == 4000;
    }
    const auto frames = static_cast<std::size_t>(400 * 44.1);
    EXPECT_EQ(fullFrames + halfFrames, frames);
    EXPECT_GE(fullFrames, frames / 2);
    // The mixer runs at most a few buffers of 1024 frames ahead of the position it reports.
    EXPECT_GE(halfFrames, frames / 2 - 4 * 1024);
}

TEST_F(AudioDriverTest, ASoundInAnotherFormatIsMixedAtTheMixersRateOnBothSides) {
    ASSERT_EQ(runChild("PlayMonoTone", "disk"), 0);

    // The resampler rings a little at the tone's two edges; in between the level is the tone's.
    const auto samples = mixedSamples();
    std::size_t toneFrames = 0;
    for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
        if (samples[at] == samples[at + 1] && std::abs(samples[at] - 8000) < 400) ++toneFrames;
    }
    EXPECT_NEAR(static_cast<double>(toneFrames), 2.0 * static_cast<double>(monoTone()->frameCount()), 40);
}

TEST_F(AudioDriverTest, WithoutADeviceSoundsPlaySilentlyAfterOneWarning) {
    EXPECT_EQ(runChild("PlayTwoSoundsWithoutDevice", "no-such-driver"), 0);
}

}  // namespace
}  // namespace view::media

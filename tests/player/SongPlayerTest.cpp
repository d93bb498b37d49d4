/*
 * Tests the background music player. BGM names a file, which a worker decodes; the result plays
 * once it reaches the main queue. The player keeps the current file and the one before the last
 * switch (spoolFile) for BGM_prev, a volume index, and a channel whose first completion plays the
 * sound once more. Playback is observed for real, as a channel's position moving while the main
 * queue is drained. The fixture writes a library with playable, silent-but-long, missing,
 * misplaced, non-Ogg and empty entries.
 */
#include "Source/SongPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/app/MainQueue.h"
#include "kit/view/events/Event.h"
#include "kit/view/media/AudioDevice.h"
#include "tests/player/support/PlayerScene.h"
#include "tests/support/OggStreams.h"
#include "tests/support/TestData.h"

namespace {

using player_test::PlayerScene;
using Lines = std::vector<std::string>;

const std::string A = "data/audio/a.ogg";
const std::string B = "data/audio/b.ogg";
const std::string LONG = "data/audio/long.ogg";

// Whether the channel's position moves on while the main loop runs for a while.
bool isPlaying(const view::media::SoundChannelPtr& channel) {
    // Polls for up to 400 ms, draining the main queue between reads, so a false result always
    // costs the full wait.
    const double before = channel->position();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < deadline) {
        core::app::MainQueue::instance().drain();
        if (channel->position() != before) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A song player over a default library listing the music "a" and "b" (a real OGG file each) and music
// that gives no sound, played through the audio driver of the test environment.
class SongPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_content::ContentFolder content;
        // "a" and "b" are the same bell sample, so the tests tell them apart by file name and
        // channel object, not by sound.
        const auto ogg = test_support::sampleBytes("bell.ogg")->data();
        // "long" declares 31 minutes of stereo at 48 kHz in a few bytes; "gone" and "folder" are
        // taken away by the test that needs them.
        const std::string notOgg = "no Ogg Vorbis here";
        content.music = {{"a", ogg},
                         {"b", ogg},
                         {"long", test_support::oggOfSilentPackets(10, 31 * 60 * 48000)},
                         {"gone", ogg},
                         {"folder", ogg},
                         {"text", std::vector<std::uint8_t>(notOgg.begin(), notOgg.end())},
                         {"empty", {}}};
        scene.prepare(content);
        scene.traces.take();
    }
    // Stops every channel on the shared audio device, so playback never runs on into the next
    // test.
    void TearDown() override { view::media::AudioDevice::instance().stopAll(); }

    // Asks for the music and runs the main loop until it has arrived from the worker, or failed.
    void bgm(const std::string& file) {
        player->BGM(file);
        settle();
    }
    void previous() {
        player->BGM_prev();
        settle();
    }
    void settle() {
        // Waits up to 10 s for the worker's result. The ASSERT fails the test if the player is
        // still loading after that.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player->loading() && std::chrono::steady_clock::now() < deadline) {
            core::app::MainQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(player->loading());
    }

    PlayerScene scene;
    // Created during fixture construction, before SetUp writes the content folder.
    std::shared_ptr<SongPlayer> player = SongPlayer::create();
};

TEST_F(SongPlayerTest, StartsIdleAtFullVolume) {
    EXPECT_EQ(player->soundfile, "");
    EXPECT_EQ(player->spoolFile, "");
    EXPECT_EQ(player->_volume, 1.0);
    EXPECT_EQ(player->_soundTransform.volume, 1.0);
    // With nothing loaded, stop and an empty file name leave both channel and sound null.
    player->stop();
    player->BGM("");
    EXPECT_EQ(player->_soundChannel, nullptr);
    EXPECT_EQ(player->_sound, nullptr);
}

TEST_F(SongPlayerTest, SwitchesOnlyToADifferentFile) {
    bgm(A);
    const auto first = player->_soundChannel;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasEventListener(view::events::Event::SOUND_COMPLETE));
    EXPECT_TRUE(isPlaying(first));

    // Asking again for the file already playing keeps the same channel running.
    bgm(A);
    EXPECT_EQ(player->_soundChannel, first);
    EXPECT_TRUE(isPlaying(first));

    // A different file stops the old channel, drops its completion listener and moves the old file
    // name into spoolFile.
    bgm(B);
    ASSERT_NE(player->_soundChannel, first);
    EXPECT_FALSE(isPlaying(first));
    EXPECT_FALSE(first->hasEventListener(view::events::Event::SOUND_COMPLETE));
    EXPECT_TRUE(isPlaying(player->_soundChannel));
    EXPECT_EQ(player->soundfile, B);
    EXPECT_EQ(player->spoolFile, A);
}

TEST_F(SongPlayerTest, StopKeepsTheFileSoTheSameFileStaysSilent) {
    bgm(A);
    const auto channel = player->_soundChannel;
    // stop keeps soundfile, so asking for A again is no change and stays silent; only a different
    // file plays again.
    player->stop();
    EXPECT_FALSE(isPlaying(channel));
    EXPECT_EQ(player->soundfile, A);
    EXPECT_EQ(player->_soundChannel, channel);

    bgm(A);
    EXPECT_EQ(player->_soundChannel, channel);
    EXPECT_FALSE(isPlaying(channel));

    bgm(B);
    EXPECT_TRUE(isPlaying(player->_soundChannel));
}

TEST_F(SongPlayerTest, PreviousReturnsOnceToTheMusicBeforeTheLastSwitch) {
    // With an empty spool, previous does nothing.
    previous();  // nothing to return to
    EXPECT_EQ(player->_soundChannel, nullptr);

    bgm(A);
    bgm(B);
    const auto second = player->_soundChannel;
    // Going back to A also leaves spoolFile at A. A second previous therefore asks for the current
    // file and keeps the same channel.
    previous();
    EXPECT_EQ(player->soundfile, A);
    EXPECT_EQ(player->spoolFile, A);
    EXPECT_NE(player->_soundChannel, second);
    EXPECT_FALSE(isPlaying(second));
    EXPECT_TRUE(isPlaying(player->_soundChannel));

    const auto returned = player->_soundChannel;
    previous();
    EXPECT_EQ(player->_soundChannel, returned);

    // spool_clear empties the spool, and spool_set copies the current file back into it.
    player->spool_clear();
    EXPECT_EQ(player->spoolFile, "");
    player->spool_set();
    EXPECT_EQ(player->spoolFile, A);
}

TEST_F(SongPlayerTest, VolumeStepsAndOutOfRangeIndicesSilence) {
    const struct {
        int index;
        double volume;
    } cases[] = {{2, 0.5}, {5, 0.0}, {-1, 0.0}, {1, 0.3}, {4, 1.0}, {0, 0.0}};
    // Set before any channel exists, the volume is kept and applied to the next channel played.
    player->setVolume(3);  // without a channel it waits for the next play
    bgm(A);
    EXPECT_EQ(player->_soundChannel->soundTransform().volume, 0.7);
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.index);
        player->setVolume(testCase.index);
        EXPECT_EQ(player->_volume, testCase.volume);
        EXPECT_EQ(player->_soundChannel->soundTransform().volume, testCase.volume);
    }
}

TEST_F(SongPlayerTest, UnlistedMusicWritesOneLineAndStaysSilent) {
    bgm(A);
    const auto playing = player->_soundChannel;
    const std::string missing = "data/audio/missing.ogg";
    // Only the first request writes the asset error line; the second request for the same name is
    // no change. soundfile takes the missing name anyway, the channel is dropped and the old
    // channel stops.
    bgm(missing);
    bgm(missing);
    EXPECT_EQ(scene.traces.take(),
              Lines{"Source/SongPlayer:85: [core.utils.Assets] ERROR: There is no SOUND asset with an ID of "
                    "\"data/audio/missing.ogg\""});
    EXPECT_EQ(player->soundfile, missing);
    EXPECT_EQ(player->_soundChannel, nullptr);
    EXPECT_FALSE(isPlaying(playing));

    bgm(B);
    EXPECT_TRUE(isPlaying(player->_soundChannel));
}

TEST_F(SongPlayerTest, TheFirstCompletionPlaysOnceMoreWithoutAListener) {
    bgm(A);
    const auto first = player->_soundChannel;
    view::events::Event complete(view::events::Event::SOUND_COMPLETE);
    // The completion starts a new channel without a listener, so a second completion would not
    // replay again.
    first->dispatchEvent(complete);
    const auto second = player->_soundChannel;
    ASSERT_NE(second, first);
    EXPECT_TRUE(isPlaying(second));
    EXPECT_FALSE(second->hasEventListener(view::events::Event::SOUND_COMPLETE));
}

TEST_F(SongPlayerTest, MusicIsDecodedOnTheWorkerAndPlaysWhenItArrives) {
    // BGM returns while still loading, with neither sound nor channel set. The sound arrives only
    // when the main queue is drained.
    player->BGM(A);
    EXPECT_TRUE(player->loading());
    EXPECT_EQ(player->_sound, nullptr);
    EXPECT_EQ(player->_soundChannel, nullptr);
    settle();
    EXPECT_TRUE(isPlaying(player->_soundChannel));

    // Stopped before it arrives, the music stays silent.
    player->BGM(B);
    // A stop while B is on its way lets the decoded sound arrive but keeps it from playing.
    player->stop();
    settle();
    EXPECT_NE(player->_sound, nullptr);
    EXPECT_FALSE(isPlaying(player->_soundChannel));
}

// Listed music that gives no sound: its file gone, a folder in its place, bytes that are no Ogg
// Vorbis, an empty file, and a stream over the decoding budget (refused with the decoder's warning).
TEST_F(SongPlayerTest, ListedMusicThatCannotBeReadOrDecodedStaysSilentWithoutATraceLine) {
    std::filesystem::remove(scene.folder.file("data/audio/gone.ogg"));
    std::filesystem::remove(scene.folder.file("data/audio/folder.ogg"));
    // A directory now sits at the path of the listed file.
    std::filesystem::create_directory(scene.folder.file("data/audio/folder.ogg"));

    // Each round plays A first, so every bad file is a real change that stops a playing channel.
    // The bad file is then asked for twice, and neither request may trace. soundfile takes the bad
    // name, sound is null, and the old channel object stays but is silent.
    for (const std::string name : {"gone", "folder", "text", "empty", "long"}) {
        SCOPED_TRACE(name);
        const std::string file = "data/audio/" + name + ".ogg";
        bgm(A);
        const auto stopped = player->_soundChannel;
        ASSERT_NE(stopped, nullptr);
        bgm(file);
        EXPECT_EQ(scene.traces.take(), Lines{});
        EXPECT_EQ(player->soundfile, file);
        EXPECT_EQ(player->_sound, nullptr);
        EXPECT_EQ(player->_soundChannel, stopped);
        EXPECT_FALSE(isPlaying(stopped));
        bgm(file);
        EXPECT_EQ(scene.traces.take(), Lines{});
    }
    // A good file still plays after all the failures.
    bgm(A);
    EXPECT_TRUE(isPlaying(player->_soundChannel));
}

}  // namespace

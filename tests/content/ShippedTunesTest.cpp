/*
 * Decodes each shipped Ogg Vorbis tune with libvorbisfile and checks it against the score it was
 * generated from. The decoded length must match the score's beats at its tempo, so a loop adds no
 * silence, and the opening must already be audible. decode keeps only the first channel's samples,
 * and rootMeanSquare measures loudness over a short window of them.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/merrowin-content/Tune.h"

namespace {

struct DecodedTune {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // of the first channel
};

// If the file cannot be opened, this returns rate 0 and no samples, so the test's rate assertion
// fails instead of reading missing data.
DecodedTune decode(const std::string& path) {
    OggVorbis_File file;
    DecodedTune tune;
    if (ov_fopen(path.c_str(), &file) != 0) return tune;
    const vorbis_info* info = ov_info(&file, -1);
    tune.rate = info->rate;
    tune.channels = info->channels;
    int section = 0;
    float** channels = nullptr;
    long count = 0;
    // ov_read_float returns frames per channel, at most 4096 per call. It returns 0 at the end of
    // the stream or a negative error code, and either one ends the loop; channels[0] holds the
    // first channel's frames.
    while ((count = ov_read_float(&file, &channels, 4096, &section)) > 0) {
        tune.samples.insert(tune.samples.end(), channels[0], channels[0] + count);
    }
    ov_clear(&file);
    return tune;
}

// The caller must make sure samples holds at least first + count values and that count is nonzero.
double rootMeanSquare(const std::vector<float>& samples, std::size_t first, std::size_t count) {
    double sum = 0;
    for (std::size_t index = first; index < first + count; ++index) sum += double(samples[index]) * samples[index];
    return std::sqrt(sum / double(count));
}

// Each tune decodes to exactly its loop's length, so a looping channel returns to its start without a
// gap of silence, and it sounds from its first moment.
TEST(ShippedTunes, LoopWithoutGapAndAreHeard) {
    const std::vector<std::pair<std::string, content_generator::TuneScore>> tunes = {
        {"morning", content_generator::morningTune()}, {"evening", content_generator::eveningTune()}};
    for (const auto& [name, score] : tunes) {
        SCOPED_TRACE(name);
        const DecodedTune tune = decode(std::string(MERROWIN_CONTENT) + "/data/audio/" + name + ".ogg");
        ASSERT_EQ(tune.rate, 44100);
        const double seconds = double(tune.samples.size()) / double(tune.rate);
        // The tolerance is one sample period. For example, 16 beats at 120 bpm must decode to 8 s,
        // which is 352800 frames give or take one.
        EXPECT_NEAR(seconds, score.beats * 60.0 / score.beatsPerMinute, 1.0 / 44100);
        EXPECT_GT(seconds, 3);
        EXPECT_LT(seconds, 20);
        // 2205 frames at 44100 Hz last 50 ms. An RMS above 0.01 over them means the tune is not
        // silent at its start.
        const std::size_t window = 2205;  // 50 ms
        EXPECT_GT(rootMeanSquare(tune.samples, 0, window), 0.01);
    }
}

}  // namespace

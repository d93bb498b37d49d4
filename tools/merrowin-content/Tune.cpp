/*
 * Renders a tune score into one loop of mono float samples by adding enveloped sine tones with a
 * few harmonics, and encodes samples to Ogg Vorbis bytes with libvorbis. Notes are summed into a
 * buffer exactly the loop's length, and tails wrap to the start; clamping happens only after every
 * note is added. Encoding writes the three header packets as their own pages, then feeds audio in
 * chunks and gathers pages until end of stream. Two fixed scores supply the content.
 */
#include "tools/merrowin-content/Tune.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace content_generator {

namespace {

constexpr int SAMPLE_RATE = 44100;

// Equal temperament: 69 gives 440 Hz and 81 gives 880 Hz.
double frequencyOf(int midiPitch) {
    return 440.0 * std::pow(2.0, (midiPitch - 69) / 12.0);
}

// Adds one note into a circular buffer, so whatever rings past the end wraps to the start.
void addNote(std::vector<float>& buffer, const Note& note, double samplesPerBeat, double brightness) {
    // Truncated to whole samples. At 96 bpm there are 27562.5 samples per beat, so a note at beat
    // 4 of length 1.5 starts at 110250 and lasts 41343 samples.
    const auto start = static_cast<std::size_t>(note.beat * samplesPerBeat);
    const auto length = static_cast<std::size_t>(note.length * samplesPerBeat);
    // The release is 8820 samples, a 0.2 second linear fade after the note's length.
    const std::size_t release = SAMPLE_RATE / 5;
    const double frequency = frequencyOf(note.midiPitch);
    for (std::size_t index = 0; index < length + release; ++index) {
        const double time = double(index) / SAMPLE_RATE;
        // The attack reaches full level after 441 samples (10 ms); the decay halves the level
        // about every 0.28 seconds.
        const double attack = std::min(1.0, time / 0.01);
        const double decay = std::exp(-time * 2.5);
        const double tail = index < length ? 1.0 : 1.0 - double(index - length) / double(release);
        const double phase = 2 * std::numbers::pi * frequency * time;
        // Harmonics 2 and 3 scale with brightness, so the melody's 0.6 weights them 0.3 and 0.12.
        const double tone =
            std::sin(phase) + brightness * 0.5 * std::sin(2 * phase) + brightness * 0.2 * std::sin(3 * phase);
        // The modulo wraps indices past the end. The morning bass note at beat 14 of length 2 ends
        // exactly at 441000, so its release lands on samples 0 to 8819.
        buffer[(start + index) % buffer.size()] += float(note.loudness * attack * decay * tail * tone * 0.22);
    }
}

}  // namespace

std::vector<float> synthesize(const TuneScore& score) {
    // Both shipped tunes come to 441000 samples: 27562.5 times 16 beats, and 36750 times 12 beats.
    const double samplesPerBeat = SAMPLE_RATE * 60.0 / score.beatsPerMinute;
    std::vector<float> buffer(static_cast<std::size_t>(std::lround(samplesPerBeat * score.beats)), 0.0f);
    for (const Note& note : score.melody) addNote(buffer, note, samplesPerBeat, 0.6);
    for (const Note& note : score.bass) addNote(buffer, note, samplesPerBeat, 0.2);
    // Clamping runs after all notes are summed, so overlapping voices are limited only once.
    for (float& sample : buffer) sample = std::clamp(sample, -1.0f, 1.0f);
    return buffer;
}

std::vector<std::uint8_t> encodeOggVorbis(const std::vector<float>& samples) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Sets up mono output at 44100 Hz with variable bitrate quality 0.1; on failure, the info is
    // cleared before throwing.
    if (vorbis_encode_init_vbr(&info, 1, SAMPLE_RATE, 0.1f) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder does not take the settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4D657272);  // a fixed serial number keeps the bytes the same on every run

    std::vector<std::uint8_t> output;
    const auto appendPage = [&output](const ogg_page& page) {
        output.insert(output.end(), page.header, page.header + page.header_len);
        output.insert(output.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);

    constexpr std::size_t CHUNK = 4096;
    std::size_t position = 0;
    bool finished = false;
    while (!finished) {
        // Once every sample has been fed, the count is 0, and `wrote(0)` tells the encoder the
        // stream has ended. Empty input signals the end on the first pass.
        const std::size_t count = std::min(CHUNK, samples.size() - position);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** channels = vorbis_analysis_buffer(&dsp, int(count));
            // Mono, so only channel 0 is filled.
            std::copy_n(samples.begin() + std::ptrdiff_t(position), count, channels[0]);
            vorbis_analysis_wrote(&dsp, int(count));
            position += count;
        }
        // Blocks become packets and packets become pages; each inner loop drains what the step
        // before produced.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    // The end-of-stream page comes from the final packet after `wrote(0)`, which
                    // stops the outer loop.
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
        // If the end-of-stream page is still held in the stream, it is flushed out so the loop
        // ends after the final call either way.
        if (count == 0 && !finished) {
            while (ogg_stream_flush(&stream, &page) != 0) appendPage(page);
            finished = true;
        }
    }
    // Cleanup runs in the reverse order of setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return output;
}

namespace {

// A melody from (beat, length, pitch) triples at one loudness.
std::vector<Note> notes(std::initializer_list<std::array<double, 3>> triples, double loudness) {
    std::vector<Note> result;
    // The pitch arrives as a double in the triple and is truncated to an int.
    for (const auto& [beat, length, pitch] : triples) result.push_back({beat, length, int(pitch), loudness});
    return result;
}

}  // namespace

// At 96 bpm, 16 beats last exactly 10 seconds.
TuneScore morningTune() {
    TuneScore score;
    score.beatsPerMinute = 96;
    score.beats = 16;
    // D major, a rising figure and its answer.
    score.melody = notes({{0, 1, 74},
                          {1, 1, 78},
                          {2, 1, 81},
                          {3, 1, 78},
                          {4, 1.5, 79},
                          {5.5, 0.5, 78},
                          {6, 2, 76},
                          {8, 1, 74},
                          {9, 1, 76},
                          {10, 1, 78},
                          {11, 1, 81},
                          {12, 1.5, 83},
                          {13.5, 0.5, 81},
                          {14, 2, 78}},
                         0.8);
    score.bass = notes({{0, 4, 50}, {4, 4, 55}, {8, 4, 47}, {12, 2, 55}, {14, 2, 57}}, 0.9);
    return score;
}

// At 72 bpm, 12 beats also last 10 seconds. The melody's and bass's last notes end on beat 12, so
// their releases wrap to the start.
TuneScore eveningTune() {
    TuneScore score;
    score.beatsPerMinute = 72;
    score.beats = 12;
    // A minor in three, slow and low.
    score.melody = notes({{0, 2, 69}, {2, 1, 72}, {3, 2, 71}, {5, 1, 67}, {6, 2, 69}, {8, 1, 64}, {9, 3, 65}}, 0.7);
    score.bass = notes({{0, 3, 45}, {3, 3, 43}, {6, 3, 41}, {9, 3, 40}}, 0.9);
    return score;
}

}  // namespace content_generator

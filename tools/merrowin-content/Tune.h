#pragma once

#include <cstdint>
#include <vector>

// Short tunes made by code: notes of a few plucked and bowed voices mixed into one loop, encoded
// as Ogg Vorbis.
namespace content_generator {

struct Note {
    double beat;      // start, in beats from the loop's start
    double length;    // in beats
    int midiPitch;    // 69 is the A of 440 Hz
    double loudness;  // 0 to 1
};

struct TuneScore {
    double beatsPerMinute = 90;
    int beats = 16;  // the loop's length; notes that ring past it wrap round to its start
    std::vector<Note> melody;
    std::vector<Note> bass;
};

// Mono samples at 44100 Hz, exactly `beats` long, so the loop joins without a gap or click.
std::vector<float> synthesize(const TuneScore& score);

// An Ogg Vorbis file of mono 44100 Hz samples. The same samples give the same bytes.
std::vector<std::uint8_t> encodeOggVorbis(const std::vector<float>& samples);

TuneScore morningTune();
TuneScore eveningTune();

}  // namespace content_generator

// What a sound costs the main thread: the one conversion of its audio to the mixer's format at its
// first play (a three-minute piece of music, in the mixer's rate and in two others), and a play and
// stop of a sound already converted. Runs on SDL's dummy audio driver unless told otherwise.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "kit/view/media/AudioDevice.h"
#include "kit/view/media/MixerPcm.h"
#include "kit/view/media/Sound.h"
#include "tests/support/ToneBuffer.h"

namespace {

using view::media::AudioDevice;

constexpr double THREE_MINUTES = 180'000;

void BM_ConvertMusicForMixer(benchmark::State& state) {
    const auto music = test_support::toneBuffer(THREE_MINUTES, 2, static_cast<int>(state.range(0)), 8000, 440);
    const auto& format = AudioDevice::instance().format();
    for (auto _ : state) benchmark::DoNotOptimize(view::media::convertForMixer(music, format));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(music->samples.size() * 2));
}
BENCHMARK(BM_ConvertMusicForMixer)->Arg(44100)->Arg(48000)->Arg(22050)->Unit(benchmark::kMillisecond);

void BM_PlayAndStop(benchmark::State& state) {
    const auto sound = view::media::Sound::fromAudioBuffer(test_support::toneBuffer(1000));
    sound->play()->stop();
    for (auto _ : state) sound->play(0, 999)->stop();
}
BENCHMARK(BM_PlayAndStop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "dsp/pitch/worker/VocoderPitchEngine.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// The Character pitch worker's chunk over one second of a voiced vowel (190 Hz with vibrato), fed in 512-sample blocks
// as the audio thread pushes them, at a pitch ratio of 0.7 and a formant ratio of 1.1: every analysis (F0, refinement,
// envelope, aperiodicity) and the resynthesis. The stream runs on from iteration to iteration, as it does in use.
// "core_share" is the worker's share of one core while it keeps up with a voice in real time.

namespace
{
void workOneSecond (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const int block = 512;
    const auto voice = Signals::harmonicComplex (1, (int) rate, 190.0, rate, 0.5f, Signals::openVowel, { 5.0, 40.0 });
    const float* input = voice.getReadPointer (0);

    VocoderPitchEngine engine;
    engine.setUp (rate);
    engine.setVoiceRatios (0, 0.7f, 1.1f);
    std::vector<float> output ((size_t) block);

    const auto second = [&]
    {
        for (int start = 0; start < voice.getNumSamples(); start += block)
        {
            const int n = std::min (block, voice.getNumSamples() - start);
            engine.pushInput (input + start, n);
            engine.workChunk();
            engine.readVoice (0, output.data(), n);
        }
    };
    second(); // past the first window

    double seconds = 0.0;
    for (auto _ : state)
    {
        second();
        benchmark::DoNotOptimize (output.data());
        seconds += 1.0;
    }
    state.counters["core_share"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (workOneSecond)->Arg (44100)->Arg (48000)->Unit (benchmark::kMillisecond);

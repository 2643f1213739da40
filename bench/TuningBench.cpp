#include "dsp/pitch/VocalTuningProcessor.h"

#include "SampleFrameCounters.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace
{
/** One second of a sung vowel at 196 Hz with a slow vibrato, so the detector, the target and the key all work. */
std::vector<float> sungVowel (double rate)
{
    std::vector<float> samples ((size_t) rate);
    double cycles = 0.0;
    for (auto& x : samples)
    {
        double sum = 0.0;
        for (int k = 1; k <= 30; ++k)
            sum += std::sin (juce::MathConstants<double>::twoPi * k * cycles) / k;
        x = (float) (0.2 * sum);
        cycles += 196.0 * (1.0 + 0.02 * std::sin (cycles * 0.18)) / rate;
    }
    return samples;
}

void prepareTuner (VocalTuningProcessor& tuner, double rate)
{
    tuner.prepare (rate);
    tuner.enabled = true;
    tuner.autoKey = false;
    tuner.scale = 0;
}

/** Whole seconds of audio through the correction step in 64-sample callbacks. Argument: rate in Hz. */
void tuningPerSecond (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    VocalTuningProcessor tuner;
    prepareTuner (tuner, rate);
    const auto voice = sungVowel (rate);
    const int length = (int) voice.size();

    juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        for (int start = 0; start + 64 <= length; start += 64)
        {
            tuner.updateCorrection (voice.data() + start, nullptr, 64);
        }
        benchmark::DoNotOptimize (tuner.correction);
    }

    countSampleFrames (state, length);
}

/** The costliest 64-sample callback: the one in which the hop's analysis and a key scoring pass both fall. */
void tuningWorstCallback (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    VocalTuningProcessor tuner;
    prepareTuner (tuner, rate);
    const auto voice = sungVowel (rate);
    for (int start = 0; start + 64 <= (int) voice.size(); start += 64) // a voiced, confident state
    {
        tuner.updateCorrection (voice.data() + start, nullptr, 64);
    }
    tuner.pitchClassHistogram.fill (20.0f);

    juce::ScopedNoDenormals noDenormals;
    int position = 0;
    for (auto _ : state)
    {
        tuner.hopCountdown = 1;
        tuner.scoreCounter = 7;
        tuner.updateCorrection (voice.data() + position, nullptr, 64);
        position = (position + 64) % ((int) voice.size() - 64);
        benchmark::DoNotOptimize (tuner.correction);
    }
    state.counters["confidence"] = tuner.confidence; // the callbacks measured were voiced
}
} // namespace

BENCHMARK (tuningPerSecond)->ArgName ("rate")->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);
BENCHMARK (tuningWorstCallback)->ArgName ("rate")->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond);

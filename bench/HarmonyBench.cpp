#include "dsp/engine/DspEngineCore.h"

#include "SampleFrameCounters.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

namespace
{
// One block through Harmony on the POST chain at 48 kHz, stereo, on a sung vowel with vibrato. Every voice runs its
// shifter whatever its choice, so two pitched voices and a Double cost the three shifters and the Double at once.
// Arguments: block size, and whether the third voice is the Double (else a third pitched voice).
void harmonyBlock (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (0);
    const bool withDouble = state.range (1) != 0;

    DspEngineCore core;
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };
    core.prepare (spec, spec);
    core.setUpForMode (false);

    auto& s = core.suite;
    s.effectOn = s.effectHarmonyOn = true;
    s.effectHarmonyVoices = { 4, 1, withDouble ? 7 : 6 };
    s.effectHarmonyLevels = { 0.8f, 0.6f, 0.5f };
    s.effectHarmonyMix = 0.6f;
    s.effectHarmonyWidth = 0.6f;
    s.effectHarmonyScaleAware = true;
    s.inKey = { 196.0f, 0.9f, 0, 0, true };

    const auto source = Signals::harmonicComplex (2, 96000, 196.0, rate, 0.5f, Signals::openVowel, { 5.5, 30.0 });
    juce::AudioBuffer<float> block (2, blockSize);

    int position = 0;
    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % (source.getNumSamples() - blockSize);
        core.processHarmony (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    countSampleFrames (state, blockSize);
}
} // namespace

BENCHMARK (harmonyBlock)->ArgNames ({ "block", "double" })->Args ({ 64, 1 })->Args ({ 512, 1 })->Args ({ 64, 0 })->Args ({ 512, 0 });

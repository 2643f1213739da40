#include "dsp/engine/DspEngineCore.h"

#include "SampleFrameCounters.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

namespace
{
// Character on the POST chain at 48 kHz, stereo, on a sung vowel with vibrato, on the shift path an octave down with
// formant, body, drive and sub-octave (both engines run whatever the blend). Arguments: block size, and whether the
// host renders offline. In real time the pitch worker runs on its own thread, so the time is the render thread's own
// share per block; offline the render thread runs the worker's chunks too, and the time per sample frame includes
// them.
void characterBlock (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (0);
    const bool offline = state.range (1) != 0;

    DspEngineCore core;
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };
    core.prepare (spec, spec);
    core.setUpForMode (false);
    core.vocoderShifter.workerEnabled = ! offline;

    auto& s = core.suite;
    s.effectOn = s.effectCharacterOn = true;
    s.effectCharacterPitch = -12.0f;
    s.effectCharacterShift = 0.2f;
    s.effectCharacterMonster = 0.4f;
    s.effectCharacterDrive = 0.3f;
    s.effectCharacterSub = 0.5f;
    s.effectCharacterMix = s.characterMixSmoothed = 0.8f;

    const auto source = Signals::harmonicComplex (2, 96000, 196.0, rate, 0.5f, Signals::openVowel, { 5.5, 30.0 });
    juce::AudioBuffer<float> block (2, blockSize);

    int position = 0;
    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % (source.getNumSamples() - blockSize);
        core.processCharacter (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    countSampleFrames (state, blockSize);
    state.counters["offline_shortfalls"] = core.vocoderShifter.offlineShortfalls.load();
}
} // namespace

BENCHMARK (characterBlock)
    ->ArgNames ({ "block", "offline" })
    ->Args ({ 64, 0 })
    ->Args ({ 512, 0 })
    ->Args ({ 64, 1 })
    ->Args ({ 512, 1 })
    ->Unit (benchmark::kMicrosecond);

#include "dsp/engine/DspEngineCore.h"

#include "SampleFrameCounters.h"

#include <benchmark/benchmark.h>

namespace
{
// One block through the Dynamics step (both stages compressing hard enough for their saturation, auto makeup on),
// stereo. Arguments: chain rate (48000 for LIVE, 96000 for POST with 2x oversampling), block size, peak stage first.
void dynamicsBlock (benchmark::State& state)
{
    const double chainRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    const bool peakFirst = state.range (2) != 0;

    DspEngineCore core;
    const juce::dsp::ProcessSpec spec { chainRate, (juce::uint32) blockSize, 2 };
    core.prepare (spec, spec);
    core.dynamicsOn = true;
    core.setDynamicsParams (1, true, true, 0.8f, 0.7f, 1.0f, 8.0f, 3.5f, 0.08f, 120.0f, 10.0f, 1500.0f, peakFirst);

    // A loud, moving input, so both stages keep reducing and saturating.
    juce::AudioBuffer<float> source (2, 8 * blockSize), block (2, blockSize);
    juce::Random random (1);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (ch, i, 0.6f * (random.nextFloat() * 2.0f - 1.0f));

    int position = 0;
    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % source.getNumSamples();
        core.processDynamics (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    countSampleFrames (state, blockSize);
    state.counters["peak_reduction_db"] = core.dynamics.peakGainReductionDb;
}
} // namespace

BENCHMARK (dynamicsBlock)
    ->ArgNames ({ "rate", "block", "peak_first" })
    ->ArgsProduct ({ { 48000, 96000 }, { 64, 512 }, { 1, 0 } });

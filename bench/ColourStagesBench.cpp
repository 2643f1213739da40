#include "support/ChainWithoutOversampling.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

// The colour stages alone on a chain core, fully on: each mic pre model at full drive and the tape
// with wow and flutter, stereo, at the LIVE rate and at the POST rate with 2x oversampling.
// Arguments: stage (0 tube, 1 transformer, 2 solid state, 3 tape), chain rate, block size.
// Items are samples per channel, so the time per item is the cost of one stereo sample.
namespace
{
void colourStage (benchmark::State& state)
{
    const int stage = (int) state.range (0);
    const auto rate = (double) state.range (1);
    const int blockSize = (int) state.range (2);

    DspEngineCore core;
    core.tape.on = stage == 3;
    core.tape.wow = core.tape.flutter = 0.5f;
    core.tape.saturation = 0.5f;
    core.tape.pushDb = 6.0f;
    core.tape.tone = 0.3f;
    prepareWithoutOversampling (core, rate, blockSize);
    core.micPre.type = std::min (stage, 2);
    core.micPre.drive = 1.0f;

    const auto voice = Signals::noise (1, 2, blockSize, 0.3f);
    juce::AudioBuffer<float> block (2, blockSize);

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        block.makeCopyOf (voice, true);
        if (stage == 3)
            core.processTape (block);
        else
            core.processMicPre (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (colourStage)
    ->ArgNames ({ "stage", "rate", "block" })
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 48000, 96000 }, { 64, 512 } });

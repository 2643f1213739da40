#include "dsp/engine/EqStage.h"

#include "support/Signals.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double eqRate = 48000.0;

/** One stereo block through the EQ stage: every sub-stage at work (arg 1 = 1: three tone bands, eight parametric
    bands, the four colour bands with "Dirty", the MUD and BOX cleanup with its delta copy) or the stage off (arg 1 = 0:
    only the capture tap). */
void eqStage (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    EqStage stage;
    stage.prepare ({ eqRate, (juce::uint32) blockSize, 2 });
    stage.enabled = state.range (1) != 0;
    stage.cleanupMode = stage.cleanupDelta = true;
    stage.setToneParams (0.3f, -0.2f, 0.4f);
    stage.setColourParams (0.6f, 0.4f, 0.5f, 0.7f, 1);
    stage.setDynamicCleanupParams (0.8f, 0.6f, 1.2f);
    for (int band = 0; band < EqStage::numPeqBands; ++band)
        stage.setPeqBand (band, true, 60.0f * (float) (band + 1) * (float) (band + 1), band % 2 == 0 ? 4.0f : -4.0f, 1.5f, band % 5);

    const auto input = Signals::noise (7, 2, blockSize, 0.2f);
    auto block = input;

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        block.makeCopyOf (input, true);
        stage.process (block);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (eqStage)->Args ({ 64, 1 })->Args ({ 512, 1 })->Args ({ 64, 0 })->Args ({ 512, 0 });
} // namespace

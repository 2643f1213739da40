#include "BlockBench.h"
#include "support/ChainWithoutOversampling.h"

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
    prepareWithoutOversampling (core, chainRate, blockSize);
    core.dynamicsOn = true;
    core.setDynamicsParams (1, true, true, 0.8f, 0.7f, 1.0f, 8.0f, 3.5f, 0.08f, 120.0f, 10.0f, 1500.0f, peakFirst);

    // A loud, moving input, so both stages keep reducing and saturating.
    const auto source = Signals::noise (1, 2, 8 * blockSize, 0.6f);
    timeBlocks (state, source, blockSize, [&] (auto& block, int)
                { core.processDynamics (block); });
    state.counters["peak_reduction_db"] = core.dynamics.peakGainReductionDb;
}
} // namespace

BENCHMARK (dynamicsBlock)
    ->ArgNames ({ "rate", "block", "peak_first" })
    ->ArgsProduct ({ { 48000, 96000 }, { 64, 512 }, { 1, 0 } });

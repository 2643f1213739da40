#include "dsp/engine/DspEngine.h"
#include "support/Signals.h"

#include <benchmark/benchmark.h>

namespace
{
// One chunk through the router and the Vocal Suite of the selected chain, every switchable stage on,
// at 48 kHz stereo. Arguments: mode (0 LIVE, 1 POST), oversampling factor, block size.
void engineChunk (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const int factor = (int) state.range (1);
    const int blockSize = (int) state.range (2);

    DspEngine engine;
    engine.prepare (48000.0, blockSize, 2, factor);
    engine.router.setModeImmediate (mode);
    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
        core->micPre.on = core->eqOn = core->deesserOn = core->dynamicsOn = core->tape.on = true;

    auto chunk = Signals::noise (1, 2, blockSize, 0.1f);

    const juce::ScopedNoDenormals noDenormals; // as in the block callback
    for (auto _ : state)
    {
        engine.router.requestMode (mode);
        engine.router.route (chunk);
        engine.router.applyEffects (chunk);
        benchmark::DoNotOptimize (chunk.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / 48000.0,
                                                       benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (engineChunk)
    ->ArgNames ({ "post", "factor", "block" })
    ->Args ({ 0, 1, 64 })
    ->Args ({ 0, 1, 512 })
    ->Args ({ 1, 1, 64 })
    ->Args ({ 1, 1, 512 })
    ->Args ({ 1, 2, 64 })
    ->Args ({ 1, 2, 512 });

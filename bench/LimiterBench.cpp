#include "BlockBench.h"
#include "dsp/engine/LimiterProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
// One block through the output limiter at 48 kHz stereo, on speech-like syllables whose peaks reach +6 dBFS against
// a -1 dB ceiling (the true-peak estimate runs on every frame that can reach the knee) or 12 dB lower (most blocks
// skip it). Arguments: lookahead in ms (0: LIVE), block size, input gain in dB.
void limiterBlock (benchmark::State& state)
{
    const auto lookaheadMs = (float) state.range (0);
    const int blockSize = (int) state.range (1);

    LimiterProcessor limiter;
    limiter.prepare (48000.0, 2, blockSize);
    limiter.live = lookaheadMs == 0.0f;
    limiter.lookaheadMs = lookaheadMs;
    limiter.ceilingDb.setCurrentAndTargetValue (-1.0f);

    auto source = Signals::speechLikeBursts (2, 4 * 48000, 48000.0, 5);
    source.applyGain (4.0f * juce::Decibels::decibelsToGain ((float) state.range (2)));
    timeBlocks (state, source, blockSize, [&] (auto& block, int)
                { limiter.process (block, block.getNumSamples()); });
    state.counters["reduction_db"] = limiter.reductionDb;
}
} // namespace

BENCHMARK (limiterBlock)
    ->ArgNames ({ "lookahead_ms", "block", "gain_db" })
    ->ArgsProduct ({ { 0, 2 }, { 64, 512 }, { 0, -12 } });

#include <gtest/gtest.h>

#include "dsp/engine/LimiterProcessor.h"
#include "support/ChunkInvariance.h"
#include "support/Signals.h"

#include <cmath>
#include <limits>

namespace
{
LimiterProcessor makeLimiter (double rate, bool live, float lookaheadMs, float ceilingDb = -1.0f)
{
    LimiterProcessor limiter;
    limiter.prepare (rate, 2, 512);
    limiter.live = live;
    limiter.lookaheadMs = lookaheadMs;
    limiter.ceilingDb.setCurrentAndTargetValue (ceilingDb);
    return limiter;
}

juce::AudioBuffer<float> sine (int length, double hz, double rate, float amplitude)
{
    return Signals::sine (2, length, hz, rate, amplitude);
}

/** Runs the limiter over a whole buffer in chunks of the given size. */
void runInChunks (LimiterProcessor& limiter, juce::AudioBuffer<float>& buffer, int chunk)
{
    ChunkInvariance::runInChunks (buffer, chunk, [&] (juce::AudioBuffer<float>& view)
                                  { limiter.process (view, view.getNumSamples()); });
}

int firstNonZero (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (LimiterProcessor, FullScaleSineNeverExceedsTheCeilingAtAnyBlockSize)
{
    const float ceiling = std::pow (10.0f, -1.0f / 20.0f);
    for (bool live : { true, false })
        for (int chunk : ChunkInvariance::chunkSizes)
        {
            auto limiter = makeLimiter (48000.0, live, 2.0f);
            auto buffer = sine (48000, 997.0, 48000.0, 1.0f);
            runInChunks (limiter, buffer, chunk);

            EXPECT_LE (buffer.getMagnitude (0, buffer.getNumSamples()), ceiling) << "chunk " << chunk << " live " << live;
            EXPECT_NEAR (limiter.reductionDb, -1.0f, 0.3f);
        }
}

TEST (LimiterProcessor, SoftKneeAroundTheCeiling)
{
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (-1.0f, -1.0f), -0.375f);
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (0.5f, -1.0f), -1.5f);
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (-2.5f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ (LimiterProcessor::gainReductionDb (5.0f, -1.0f), -6.0f);
}

TEST (LimiterProcessor, LookaheadDelayOnlyInPost)
{
    struct Case
    {
        double rate;
        bool live;
        float lookaheadMs;
        int expectedDelay;
    };
    for (const auto& c : { Case { 96000.0, false, 5.0f, 480 }, Case { 48000.0, false, 2.0f, 96 },
                           Case { 44100.0, false, 2.0f, 88 }, Case { 96000.0, true, 5.0f, 0 } })
    {
        auto limiter = makeLimiter (c.rate, c.live, c.lookaheadMs);
        EXPECT_EQ (limiter.computeLookaheadSamples(), c.expectedDelay);

        juce::AudioBuffer<float> impulse (2, 1024);
        impulse.clear();
        impulse.setSample (0, 0, 0.25f);
        limiter.process (impulse, 1024);

        EXPECT_EQ (firstNonZero (impulse), c.expectedDelay);
        EXPECT_FLOAT_EQ (impulse.getSample (0, c.expectedDelay), 0.25f); // well below the knee: untouched
    }
}

TEST (LimiterProcessor, LookaheadCatchesThePeakBeforeItArrives)
{
    auto limiter = makeLimiter (48000.0, false, 5.0f);
    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.clear();
    for (int i = 1000; i < 1010; ++i)
        buffer.setSample (0, i, 4.0f); // a 12 dB overshoot
    limiter.process (buffer, 2048);

    // The gain is already down when the burst leaves the delay line; the clamp only trims the rest.
    EXPECT_LE (buffer.getMagnitude (0, 0, 2048), std::pow (10.0f, -1.0f / 20.0f));
    EXPECT_LT (limiter.reductionDb, -6.0f);
    EXPECT_GE (limiter.reductionDb, -48.0f);
}

TEST (LimiterProcessor, SampleCounterKeepsWorkingPastThirtyTwoBits)
{
    auto limiter = makeLimiter (48000.0, false, 5.0f);
    limiter.sampleCounter = std::numeric_limits<int32_t>::max() - 100;

    auto buffer = sine (4800, 997.0, 48000.0, 2.0f);
    runInChunks (limiter, buffer, 256);

    EXPECT_GT (limiter.sampleCounter, (int64_t) std::numeric_limits<int32_t>::max());
    EXPECT_LE (buffer.getMagnitude (0, 0, 4800), std::pow (10.0f, -1.0f / 20.0f));
    EXPECT_LE (limiter.windowCount, limiter.computeLookaheadSamples() + 1); // stale entries still expire
}

TEST (LimiterProcessor, ReleasesBackToUnityAfterTheOverload)
{
    auto limiter = makeLimiter (48000.0, true, 0.0f);
    auto loud = sine (4800, 997.0, 48000.0, 2.0f);
    limiter.process (loud, 4800);
    EXPECT_LT (limiter.gain, 0.6f);

    juce::AudioBuffer<float> quiet (2, 48000);
    quiet.clear();
    limiter.process (quiet, 48000);
    EXPECT_NEAR (limiter.gain, 1.0f, 1e-3f);
    limiter.process (quiet, 480);
    EXPECT_NEAR (limiter.reductionDb, 0.0f, 0.01f);
}

TEST (LimiterProcessor, OutputDoesNotDependOnTheChunkSize)
{
    // Speech-like bursts driven 12 dB into a -6 dB ceiling, with and without the lookahead: bit for bit.
    auto input = Signals::speechLikeBursts (2, 48000, 48000.0, 3);
    input.applyGain (4.0f);
    for (bool live : { true, false })
        ChunkInvariance::expectInvariant (
            input, [live] (int)
            { return makeLimiter (48000.0, live, 3.0f, -6.0f); },
            [] (LimiterProcessor& limiter, juce::AudioBuffer<float>& chunk)
            { limiter.process (chunk, chunk.getNumSamples()); });
}

// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/DspEngineCore.h"
#include "realtime/support/AllocationCounter.h"
#include "support/ChainWithoutOversampling.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (DynamicsAllocations, CompressingWithEverySettingMovingNeverAllocates)
{
    for (const double chainRate : { 48000.0, 96000.0 }) // LIVE, and POST with oversampling
    {
        constexpr int maxBlock = 512;
        DspEngineCore core;
        prepareWithoutOversampling (core, chainRate, maxBlock);

        juce::Random random (11);
        // Twice the prepared size, because the longest view below covers 2 * maxBlock samples.
        juce::AudioBuffer<float> chunk (2, 2 * maxBlock);
        ScopedAllocationCount allocations;

        for (int n = 0; n < 3000; ++n)
        {
            const float sweep = (float) (n % 97) / 96.0f;
            core.dynamicsOn = n % 400 < 350; // fades out and in again
            core.dynAutoGainOn = n % 300 < 200;
            // With sweep at 0.5 the six scaled settings are 12, 3.5, 0.41, 575, 44 and 3250. The
            // switches have periods that share no factor with the sweep's 97 blocks, so they meet
            // different sweep values each time round.
            core.setDynamicsParams (n % 3, n % 7 != 0, n % 11 != 0, sweep, 1.0f - sweep, n % 2 == 0 ? 0.9985f : 0.9995f,
                                    4.0f + 16.0f * sweep, 2.0f + 3.0f * sweep, 0.02f + 0.78f * sweep, 50.0f + 1050.0f * sweep,
                                    8.0f + 72.0f * sweep, 500.0f + 5500.0f * sweep, n % 5 < 3);

            const int length = n % 50 == 0 ? 2 * maxBlock : 1 + (n * 37) % maxBlock; // now and then beyond the prepared size
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);
            // After 150 loud blocks come 50 that are about 64 dB lower (0.8 against 0.0005), so
            // the level the stage sees rises and falls many times while counting.
            Signals::fillNoise (view, random, n % 200 < 150 ? 0.8f : 0.0005f);
            core.process (view);
        }

        EXPECT_EQ (allocations.count(), 0u) << chainRate << " Hz";
    }
}

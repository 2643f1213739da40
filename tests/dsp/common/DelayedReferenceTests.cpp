#include "dsp/common/DelayedReference.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The reference a level match takes around a stage that delays its output: the mean power of the input that
// lines up with the output block.

namespace
{
/** The powers of a ramp 1, 2, 3 ... (one sample per value, the same on both channels), pushed in blocks. */
DelayedReference rampPushed (int maxDelay, int maxBlock, int numSamples, int blockLength)
{
    DelayedReference reference;
    reference.prepare (maxDelay, maxBlock);
    for (int start = 0; start < numSamples; start += blockLength)
    {
        juce::AudioBuffer<float> block (2, std::min (blockLength, numSamples - start));
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, (float) std::sqrt (start + i + 1.0));
        reference.push (block);
    }
    return reference;
}
} // namespace

TEST (DelayedReference, TheMeanPowerOfTheSamplesThatLineUpWithTheDelayedBlock)
{
    // After 1000 samples of powers 1 ... 1000: a block of n samples delayed by d covers powers 1000 - d - n + 1 to
    // 1000 - d, whose mean is 1000 - d - (n - 1) / 2.
    const struct
    {
        int numSamples, delay;
    } cases[] = { { 100, 0 }, { 100, 37 }, { 512, 288 }, { 1, 799 }, { 800, 0 } };

    for (int blockLength : { 64, 100, 512 })
    {
        const auto reference = rampPushed (300, 512, 1000, blockLength);
        for (const auto& c : cases)
            EXPECT_NEAR (reference.meanSquare (c.numSamples, c.delay), 1000.0 - c.delay - (c.numSamples - 1) / 2.0, 1.0e-3)
                << c.numSamples << " delayed by " << c.delay << ", pushed in blocks of " << blockLength;
    }
}

TEST (DelayedReference, SilenceBeforeTheFirstSampleAndAfterAFreshStart)
{
    auto reference = rampPushed (300, 512, 100, 100);
    EXPECT_NEAR (reference.meanSquare (100, 50), 25.5 / 2.0, 1.0e-3); // half of it before the first sample
    EXPECT_EQ (reference.meanSquare (100, 100), 0.0);

    reference.keepOnly (10); // the stage started afresh with the last 10 samples
    EXPECT_NEAR (reference.meanSquare (10, 0), 95.5, 1.0e-3);
    EXPECT_EQ (reference.meanSquare (10, 10), 0.0);

    reference.reset();
    EXPECT_EQ (reference.meanSquare (10, 0), 0.0);
}

TEST (DelayedReference, ANonFiniteSampleGivesNoReferenceWhileItLinesUp)
{
    DelayedReference reference;
    reference.prepare (100, 64);
    auto block = Signals::constant (2, 64, 0.5f);
    block.setSample (1, 10, std::numeric_limits<float>::infinity());
    reference.push (block);
    EXPECT_EQ (reference.meanSquare (64, 0), 0.0);

    reference.push (Signals::constant (2, 64, 0.5f));
    EXPECT_EQ (reference.meanSquare (64, 60), 0.0);
    EXPECT_NEAR (reference.meanSquare (64, 0), 0.25, 1.0e-6);
}

TEST (DelayedReference, AReachBeyondTheRingGivesNoReference)
{
    const auto reference = rampPushed (300, 512, 1000, 512);
    EXPECT_EQ (reference.meanSquare (512, 301), 0.0);
    EXPECT_EQ (reference.meanSquare (0, 0), 0.0);
    EXPECT_EQ (reference.meanSquare (10, -1), 0.0);
    EXPECT_GT (reference.meanSquare (512, 300), 0.0);
}

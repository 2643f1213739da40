/*
 * Follows the gain module from its silent state before preparation, through unity, to ramps
 * towards new targets. A target set on the gain takes effect over 10 ms of processed audio, so the
 * tests either count samples along the ramp or run enough blocks to finish it before they compare.
 * Blocks are processed in place, which is why the noise tests copy their input first.
 */
#include "dsp/engine/GainModule.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (GainModule, PrepareGivesUnityAtOnceThenRampsOver480Samples)
{
    GainModule module;
    EXPECT_STREQ (module.getId(), "gain");
    EXPECT_EQ (module.getLatencySamples(), 0);

    const juce::dsp::ProcessSpec processSpec { 48000.0, 512, 2 };
    module.prepare (processSpec);
    // This leaves a ramp towards 0.5 pending. The second preparation has to drop it, or the block
    // of ones below would not stay at exactly 1.
    module.gain.setGainLinear (0.5f); // what the output stage may have set before a re-preparation
    module.prepare (processSpec);

    auto buffer = Signals::constant (2, 512, 1.0f);
    juce::dsp::AudioBlock<float> block (buffer);
    module.process (block);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 511), 1.0f);

    module.gain.setGainLinear (0.0f);
    auto ramp = Signals::constant (2, 512, 1.0f);
    juce::dsp::AudioBlock<float> rampBlock (ramp);
    module.process (rampBlock);

    // The ramp takes 480 equal steps and the first sample already has one of them. Sample 239
    // therefore has 240 and sits at one half, sample 478 has 1/480 left, and sample 479 lands on
    // zero.
    EXPECT_NEAR (ramp.getSample (0, 239), 0.5f, 0.005f);
    EXPECT_GT (ramp.getSample (0, 478), 0.0f);
    EXPECT_NEAR (ramp.getSample (0, 479), 0.0f, 1.0e-6f);
    EXPECT_EQ (ramp.getSample (1, 500), 0.0f);
}

TEST (GainModule, BypassLeavesTheBlockBitExact)
{
    GainModule module;
    module.prepare ({ 48000.0, 256, 2 });
    // The pending change makes a bypass that fails visible at once: the first sample would already
    // be scaled by about 0.998.
    module.gain.setGainLinear (0.25f);
    module.bypassed = true;

    juce::AudioBuffer<float> buffer (2, 256);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, random.nextFloat() - 0.5f);
    const juce::AudioBuffer<float> original (buffer);

    juce::dsp::AudioBlock<float> block (buffer);
    module.process (block);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));
}

// The gain starts at zero and preparation is what raises it to unity, so an early block comes out
// silent, not unchanged.
TEST (GainModule, SilentBeforeTheFirstPrepare)
{
    GainModule module;
    auto buffer = Signals::constant (2, 16, 1.0f);
    juce::dsp::AudioBlock<float> block (buffer);
    module.process (block);
    EXPECT_EQ (buffer.getSample (0, 15), 0.0f);
}

TEST (GainModule, ASettledGainScalesEverySampleAndAChangeAfterItRampsFromThere)
{
    GainModule module;
    module.prepare ({ 48000.0, 64, 2 });

    juce::Random random (5);
    auto noise = [&random]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        return buffer;
    };
    auto run = [&module] (juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        module.process (block);
    };

    for (const float settled : { 1.0f, 0.5f, 2.0f })
    {
        SCOPED_TRACE (settled);
        module.gain.setGainLinear (settled);
        // Ten blocks of 64 make 640 samples, enough to finish the ramp from the previous round's
        // gain.
        for (int b = 0; b < 10; ++b) // the 10 ms ramp ends within 480 samples
        {
            auto buffer = noise();
            run (buffer);
        }

        auto buffer = noise();
        const juce::AudioBuffer<float> original (buffer);
        run (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i) * settled);
    }

    // From 2 back to unity: the first samples still carry nearly twice their level.
    module.gain.setGainLinear (1.0f);
    auto ones = Signals::constant (2, 64, 1.0f);
    run (ones);
    // Each step is 1/480, so the first sample reads about 1.998 and the 64th about 1.867. A jump
    // straight to the target would read 1 in both places.
    EXPECT_GT (ones.getSample (0, 0), 1.99f);
    EXPECT_GT (ones.getSample (1, 63), 1.8f);
}

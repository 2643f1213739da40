/*
 * Checks a delayed double of the voice by isolating what it adds: a helper runs a copy of the
 * input through the processor in blocks of 480 samples and subtracts the input again. On that
 * difference the tests read the arrival time, the level at several frequencies, the balance of
 * left and right, and what remains after bad samples and a reset. Gain and delayed sound carry
 * over between blocks, so steady levels are measured in the second half of a signal.
 */
#include "dsp/effects/DoubleVoice.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;

/** What the double adds to a signal: the output minus the input. */
juce::AudioBuffer<float> doubleOf (DoubleVoice& voice, const juce::AudioBuffer<float>& input, float gain, float width)
{
    auto output = input;
    for (int start = 0; start < output.getNumSamples(); start += 480)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                        std::min (480, output.getNumSamples() - start));
        voice.process (block, gain, width);
    }
    // Where the input holds NaN or infinity this difference is not finite whatever the processor
    // did, so callers must leave those samples out.
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        output.addFrom (ch, 0, input, ch, 0, input.getNumSamples(), -1.0f);
    return output;
}

// Returns -1 if no sample exceeds the threshold, far enough from the expected 408 and 552 to fail
// the test.
int firstSampleAbove (const juce::AudioBuffer<float>& signal, int channel, float threshold)
{
    for (int i = 0; i < signal.getNumSamples(); ++i)
        if (std::abs (signal.getSample (channel, i)) > threshold)
            return i;
    return -1;
}
} // namespace

TEST (DoubleVoice, EachSideComesLateByItsOwnDelay)
{
    DoubleVoice voice;
    voice.prepare (rate);
    const auto added = doubleOf (voice, Signals::impulse (2, 4800, 0), 0.45f, 0.0f);
    // 8.5 and 11.5 ms, less the wobble of at most 0.55 samples at width 0 and the interpolation's one sample.
    EXPECT_NEAR (firstSampleAbove (added, 0, 1.0e-6f), 408, 2);
    EXPECT_NEAR (firstSampleAbove (added, 1, 1.0e-6f), 552, 2);
}

TEST (DoubleVoice, KeepsTheBandBetween140HzAnd6200HzAndItsGainWithinItsLimit)
{
    struct Case
    {
        double hz;
        double lowestShare, highestShare; // of the input's RMS
    };
    // With the gain held at 0.45, the double of the 1 kHz sine may reach at most that share of the
    // input.
    const Case cases[] = { { 30.0, 0.0, 0.1 }, { 1000.0, 0.3, 0.45 }, { 18000.0, 0.0, 0.15 } };
    for (const auto& c : cases)
    {
        DoubleVoice voice;
        voice.prepare (rate);
        const auto input = Signals::sine (1, 48000, c.hz, rate, 0.5f);
        const auto added = doubleOf (voice, input, 2.0f, 0.0f);
        EXPECT_NEAR (voice.getGain(), 0.45f, 1.0e-4f) << "a target above 0.45 is held at 0.45";
        const double share = Measures::rms (added, 0, 24000, 24000) / Measures::rms (input, 0, 24000, 24000);
        EXPECT_GE (share, c.lowestShare) << c.hz << " Hz";
        EXPECT_LE (share, c.highestShare) << c.hz << " Hz";
    }
}

TEST (DoubleVoice, WidthLeansTheStereoDoubleRightAndMonoIsNotPanned)
{
    const auto stereo = Signals::sine (2, 48000, 1000.0, rate, 0.1f);
    const auto mono = Signals::sine (1, 48000, 1000.0, rate, 0.1f);
    DoubleVoice wide, single;
    wide.prepare (rate);
    single.prepare (rate);
    const auto stereoAdded = doubleOf (wide, stereo, 0.4f, 1.0f);
    const auto monoAdded = doubleOf (single, mono, 0.4f, 1.0f);

    const double left = Measures::rms (stereoAdded, 0, 24000, 24000), right = Measures::rms (stereoAdded, 1, 24000, 24000);
    // At width 1 the sides are weighted 0.72 and 1.28, a ratio of about 1.78. Mono takes neither
    // weight, so the left level divided by 0.72 must give the mono level. The unequal delays do
    // not matter, as a steady sine's RMS here does not depend on its phase.
    EXPECT_NEAR (right / left, 1.28 / 0.72, 0.02);
    EXPECT_NEAR (Measures::rms (monoAdded, 0, 24000, 24000), left / 0.72, 0.02 * left);
}

TEST (DoubleVoice, BadSamplesEnterTheRingAsSilenceAndResetForgetsEverything)
{
    DoubleVoice voice;
    voice.prepare (rate);
    auto input = Signals::sine (2, 9600, 500.0, rate, 0.5f);
    input.setSample (0, 100, NAN);
    input.setSample (1, 200, INFINITY);
    const auto added = doubleOf (voice, input, 0.4f, 0.5f);
    // Starts after the bad inputs at 100 and 200 but before the delays could bring them back, near
    // 508 on the left and 752 on the right.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 300; i < added.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (added.getSample (ch, i))) << ch << ", " << i;

    voice.reset();
    EXPECT_EQ (voice.getGain(), 0.0f);
    // 4800 samples outlast both delays, so sound left in the ring would come out here.
    const auto silence = Signals::constant (2, 4800, 0.0f);
    EXPECT_EQ (doubleOf (voice, silence, 0.4f, 0.5f).getMagnitude (0, 4800), 0.0f);
}

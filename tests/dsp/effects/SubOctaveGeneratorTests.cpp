/*
 * Feeds sine tones, a harmonic voice and a constant through the generator one sample at a time and
 * measures the pitch and level that come out. The two filter coefficients are worked out once from
 * the shared sample rate and handed over with each sample, so the generator itself has to keep
 * only its running state. That state carries on from one signal to the next until reset, which the
 * level test relies on.
 */
#include "dsp/effects/SubOctaveGenerator.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
using HostSettings::rate;
// One-pole coefficient, 1 - exp(-2 pi f / rate): at 48 kHz, 320 Hz gives about 0.041 and the 120
// Hz below about 0.016.
const float lowPass = (float) (1.0 - std::exp (-2.0 * 3.141592653589793 * 320.0 / rate));
const float smoothing = (float) (1.0 - std::exp (-2.0 * 3.141592653589793 * 120.0 / rate));

/** The generator's output for a signal, one sample at a time. */
juce::AudioBuffer<float> subOf (SubOctaveGenerator& generator, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (1, input.getNumSamples());
    for (int i = 0; i < input.getNumSamples(); ++i)
        output.setSample (0, i, generator.process (input.getSample (0, i), lowPass, smoothing));
    return output;
}
} // namespace

TEST (SubOctaveGenerator, FollowsAVoiceAnOctaveDownAndRunsAt60HzBeforeItHasAPeriod)
{
    // A crossing is taken only where the low-passed voice steps across the hysteresis within one sample, so now and
    // then one is missed and the period glides a little long: within a semitone.
    struct Case
    {
        const char* what;
        juce::AudioBuffer<float> input;
        double expectedHz;
    };
    const Case cases[] = {
        { "200 Hz", Signals::sine (1, 96000, 200.0, rate, 0.4f), 100.0 },
        { "110 Hz", Signals::sine (1, 96000, 110.0, rate, 0.4f), 55.0 },
        { "a voice at 180 Hz", Signals::harmonicComplex (1, 96000, 180.0, rate), 90.0 },
        { "no crossing: 60 Hz", Signals::constant (1, 96000, 0.3f), 60.0 },
    };
    for (const auto& c : cases)
    {
        SubOctaveGenerator generator;
        generator.prepare (rate);
        const auto output = subOf (generator, c.input);
        // The first second is skipped, so the period has settled before the pitch is read.
        const double hz = Measures::peakFrequency (output.getReadPointer (0, 48000), 48000, rate, 30.0, 500.0);
        std::printf ("[ measure  ] sub-octave of %s: %.2f Hz, %+.1f cents from %.0f Hz\n", c.what, hz,
                     Measures::cents (hz, c.expectedHz), c.expectedHz);
        EXPECT_LT (std::abs (Measures::cents (hz, c.expectedHz)), 100.0) << c.what;
    }
}

TEST (SubOctaveGenerator, ItsLevelFollowsTheVoiceAndABadSampleDoesNotSilenceIt)
{
    SubOctaveGenerator generator;
    generator.prepare (rate);
    auto voice = Signals::sine (1, 48000, 200.0, rate, 0.4f);
    // The level is measured from sample 30000, well after both bad samples: one NaN kept in a
    // filter would spoil everything that follows.
    voice.setSample (0, 20000, std::numeric_limits<float>::quiet_NaN());
    voice.setSample (0, 20001, std::numeric_limits<float>::infinity());
    const auto output = subOf (generator, voice);
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (output.getSample (0, i))) << "at " << i;
    EXPECT_GT (Measures::rms (output, 0, 30000, 18000), 0.02);

    // The same generator goes on from the loud voice, so its first half second is left out. The
    // input is 40 times quieter, and the output has to fall at least tenfold.
    const auto quiet = subOf (generator, Signals::sine (1, 48000, 200.0, rate, 0.01f));
    EXPECT_LT (Measures::rms (quiet, 0, 24000, 24000), 0.1 * Measures::rms (output, 0, 30000, 18000));

    generator.reset();
    EXPECT_EQ (generator.process (0.0f, lowPass, 0.0f), 0.0f) << "at rest after a reset";
}

/*
 * Measures the hum notches with steady tones and reads their coefficients and states directly. An
 * update takes the rate, the hum frequency, the amount and eight harmonic levels and decides
 * whether to rebuild, while process filters one sample of one channel and moves that channel's
 * states on. Because states outlast a call, a tone is measured after settling and the states are
 * cleared before the next.
 */
#include "dsp/clean/HumNotches.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using HostSettings::rate;

std::array<float, 8> levelsOf (float level)
{
    std::array<float, 8> levels;
    levels.fill (level);
    return levels;
}

/** The cut in dB of a steady tone through the notches' channel 0. */
double cutAt (ZuvovIvez::HumNotches& notches, double hz, double sampleRate = rate)
{
    // The first second lets the filters settle and the second one is measured. One second holds
    // whole periods of a whole-number frequency, so no partial period distorts the reading.
    const int length = (int) sampleRate;
    auto tone = Signals::sine (1, 2 * length, hz, sampleRate, 0.5f);
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample (0, i, notches.process (0, tone.getSample (0, i)));
    return -Measures::decibels (Measures::amplitudeAt (tone, 0, length, length, hz, sampleRate) / 0.5);
}
} // namespace

TEST (HumNotches, ANotchSitsOnEveryHarmonicUpTo500HzAndBelowTheRateLimit)
{
    // Eight levels end the rows at 8 x 50 = 400 Hz and 8 x 60 = 480 Hz.
    const struct
    {
        float humHz;
        double sampleRate;
        std::vector<double> harmonics;
    } cases[] = {
        { 50.0f, rate, { 50, 100, 150, 200, 250, 300, 350, 400 } },
        { 60.0f, rate, { 60, 120, 180, 240, 300, 360, 420, 480 } },
        { 0.0f, rate, {} },
        { 50.0f, 400.0, { 50, 100, 150 } }, // 200 Hz would lie above 0.45 x 400
    };

    for (const auto& c : cases)
    {
        ZuvovIvez::HumNotches notches;
        notches.update (c.sampleRate, c.humHz, 1.0f, levelsOf (10.0f));
        ASSERT_EQ (notches.notchCount, (int) c.harmonics.size()) << c.humHz << " Hz at " << c.sampleRate;

        for (const auto hz : c.harmonics)
        {
            EXPECT_NEAR (cutAt (notches, hz, c.sampleRate), 14.0, 0.3) << hz << " Hz";
            // Repeating the same update would rebuild nothing and keep the last tone's ringing,
            // hence the detour through another frequency.
            notches.update (c.sampleRate, -5.0f, 1.0f, levelsOf (10.0f)); // clears the states between tones
            notches.update (c.sampleRate, c.humHz, 1.0f, levelsOf (10.0f));
        }
    }
}

TEST (HumNotches, TheCutFollowsTheHarmonicsLevelAndTheAmount)
{
    // The rows fit level plus 4 dB, held to 22 dB, times the amount: 10 + 4 = 14, 25 + 4 is held
    // to 22, and 14 x 0.5 = 7.
    const struct
    {
        float level, amount;
        double cutDb;
    } cases[] = { { 10.0f, 1.0f, 14.0 }, { 25.0f, 1.0f, 22.0 }, { 18.0f, 1.0f, 22.0 }, { 10.0f, 0.5f, 7.0 } };

    for (const auto& c : cases)
    {
        ZuvovIvez::HumNotches notches;
        std::array<float, 8> levels {};
        levels[1] = c.level; // the second harmonic alone
        notches.update (rate, 50.0f, c.amount, levels);
        ASSERT_EQ (notches.notchCount, 1);
        EXPECT_NEAR (cutAt (notches, 100.0), c.cutDb, 0.3) << c.level << " dB at amount " << c.amount;
    }

    // A harmonic that was not found gets no notch.
    ZuvovIvez::HumNotches notches;
    std::array<float, 8> levels {};
    levels[0] = -3.0f;
    notches.update (rate, 50.0f, 1.0f, levels);
    EXPECT_EQ (notches.notchCount, 0);
}

TEST (HumNotches, RebuildsOnlyPastTheThresholdsAndThenStartsFromClearedStates)
{
    ZuvovIvez::HumNotches notches;
    notches.update (rate, 50.0f, 0.01f, levelsOf (10.0f));
    EXPECT_EQ (notches.notchCount, 0) << "an amount of 0.01 or less builds none";

    notches.update (rate, 50.0f, 0.5f, levelsOf (10.0f));
    ASSERT_EQ (notches.notchCount, 8);
    const auto built = notches.notchCoeffs[0].b0;

    const auto hum = Signals::sine (1, 1000, 50.0, rate, 0.5f);
    for (int i = 0; i < hum.getNumSamples(); ++i)
        notches.process (0, hum.getSample (0, i));
    // Without a non-zero state here, the check for cleared states at the end would prove nothing.
    ASSERT_NE (notches.notchState[0][0].s1, 0.0f);

    // Within 0.5 Hz and 0.02 of what they were built for the notches and their states stay.
    notches.update (rate, 50.4f, 0.515f, levelsOf (25.0f));
    // The levels went from 10 to 25 dB in that call as well, and that did not force a rebuild
    // either.
    EXPECT_EQ (notches.notchCoeffs[0].b0, built);
    EXPECT_NE (notches.notchState[0][0].s1, 0.0f);

    // 0.53 is 0.015 from the amount of the last call but 0.03 from the 0.5 built for, so the
    // threshold is measured from the built value.
    notches.update (rate, 50.0f, 0.53f, levelsOf (10.0f));
    EXPECT_NE (notches.notchCoeffs[0].b0, built);
    EXPECT_EQ (notches.lastNotchAmount, 0.53f);
    for (const auto& notch : notches.notchState)
        for (const auto& state : notch)
            EXPECT_TRUE (state.s1 == 0.0f && state.s2 == 0.0f);
}

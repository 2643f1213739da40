/*
 * Checks the readings an EQ stage publishes against its working gains and against fixed centre
 * frequencies. Each case builds a fresh stage, sets its parameters, runs audio or silence through
 * it and only then loads the readings, so that they reflect the new settings. The second test goes
 * on to switch the same stage off and compares the readings before and after.
 */
#include "EqStageFixture.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using HostSettings::rate;
using HostSettings::tenMsBlock;
} // namespace

TEST (EqStageReadings, TheBaseCentresAreTheCentresInUseBeforeTheOffsets)
{
    struct Case
    {
        // Both offsets are octaves on top of the base: at a base of 700 Hz, a mud offset of -1
        // puts mudHz at 350 Hz while the reading stays at 700.
        float range, tune, mudOffset, boxOffset;
        bool custom;
        float mudBaseHz, boxBaseHz;
    };
    // The third case drives mudHz into its lower limit: 150 Hz taken ten octaves down is about
    // 0.15 Hz, held at 20. In the fourth, a tune of -1 halves the custom centres of 200 and 600
    // Hz.
    const Case cases[] = { { 0.5f, 0.0f, 0.0f, 0.0f, false, 250.0f, 800.0f },
                           { 1.0f, 1.0f, -1.0f, 2.0f, false, 700.0f, 1800.0f },
                           { 0.0f, 0.0f, -10.0f, 10.0f, false, 150.0f, 700.0f },
                           { 0.0f, -1.0f, 0.5f, 0.0f, true, 100.0f, 300.0f } };
    for (const auto& c : cases)
    {
        auto stage = EqStageFixture::prepared (rate, tenMsBlock);
        stage->cleanupMode = true;
        stage->rangePosition = c.range;
        stage->cleanupTune = c.tune;
        stage->mudOffset = c.mudOffset;
        stage->boxOffset = c.boxOffset;
        if (c.custom)
            stage->setCustomCentres (200.0f, 600.0f);
        EqStageFixture::settle (*stage, 0.01);

        const auto readings = stage->readings.load();
        EXPECT_NEAR (readings.mudBaseHz, c.mudBaseHz, 0.01f) << c.range << " " << c.tune << " " << c.custom;
        EXPECT_NEAR (readings.boxBaseHz, c.boxBaseHz, 0.01f) << c.range << " " << c.tune << " " << c.custom;
        EXPECT_NEAR (stage->mudHz, juce::jlimit (20.0f, 20000.0f, readings.mudBaseHz * std::exp2 (c.mudOffset)), 0.01f);
    }
}

TEST (EqStageReadings, CutsAndBoostsReadWhatTheStageDoesAndZeroOutsideTheirJob)
{
    // A voice at 75 Hz with a strong resonance at 150 Hz, where the Vocal range puts MUD.
    auto voice = Signals::harmonicComplex (2, (int) rate, 75.0, rate, 0.3f);
    const auto resonance = Signals::sine (2, (int) rate, 150.0, rate, 0.3f);
    for (int ch = 0; ch < 2; ++ch)
        voice.addFrom (ch, 0, resonance, ch, 0, voice.getNumSamples());
    for (bool cleanupJob : { false, true })
    {
        auto stage = EqStageFixture::prepared (rate, tenMsBlock);
        stage->cleanupMode = cleanupJob;
        stage->rangePosition = 0.0f;
        stage->setDynamicCleanupParams (1.0f, 1.0f, 1.0f);
        stage->setColourParams (1.0f, 1.0f, 1.0f, 1.0f, 0);
        EqStageFixture::run (*stage, voice, tenMsBlock);

        const auto readings = stage->readings.load();
        if (cleanupJob)
        {
            // Cuts read as negative decibels; this one needs mudGain below about 0.89.
            EXPECT_LT (readings.mudCutDb, -1.0f);
            EXPECT_NEAR (readings.mudCutDb, 20.0f * std::log10 (stage->mudGain), 1.0e-4f);
            EXPECT_LE (readings.boxCutDb, 0.0f);
        }
        else
        {
            EXPECT_EQ (readings.mudCutDb, 0.0f);
            EXPECT_EQ (readings.boxCutDb, 0.0f);
        }

        float largest = 0.0f;
        for (size_t band = 0; band < 4; ++band)
        {
            const auto gain = stage->colourGain[band];
            // Only boosts are reported: a gain of 2 reads 6.02 dB, but a gain of 0.5 reads 0
            // instead of -6.02.
            EXPECT_NEAR (readings.colourBoostDb[band], gain > 1.0f ? 20.0f * std::log10 (gain) : 0.0f, 1.0e-4f) << band;
            largest = std::max (largest, readings.colourBoostDb[band]);
        }
        EXPECT_GT (largest, 1.0f) << cleanupJob;
        EXPECT_EQ (readings.colourLiveDb, largest);

        stage->enabled = false;
        // Audio has to pass after the switch, as clearing the flag alone leaves the last readings
        // standing.
        EqStageFixture::settle (*stage, 0.01);
        const auto off = stage->readings.load();
        EXPECT_EQ (off.mudCutDb, 0.0f);
        EXPECT_EQ (off.colourLiveDb, 0.0f);
        EXPECT_EQ (off.mudBaseHz, readings.mudBaseHz) << "the base centres stay while the stage is off";
    }
}

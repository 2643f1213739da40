#include "editor/EqCleanupDecision.h"
#include "editor/EqColourDecision.h"
#include "editor/EqToneDecision.h"
#include "editor/SpectrumBandLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using SpectrumBandLevel::BandSums;
using SpectrumBandLevel::spectrumBandLevelDb;

// Nine bins at a rate of 16 Hz: bin k sits at k Hz.
constexpr double nineBinRate = 16.0;

std::vector<float> nineBins (std::initializer_list<std::pair<int, float>> set)
{
    std::vector<float> magnitudes (9, 0.0f);
    for (const auto& [bin, magnitude] : set)
        magnitudes[(size_t) bin] = magnitude;
    return magnitudes;
}

// Sums as if every one of `frames` frames had measured these band levels.
BandSums sumsOf (int frames, std::array<double, 4> levelsDb)
{
    BandSums sums;
    sums.frames = frames;
    for (size_t band = 0; band < 4; ++band)
        sums.sumsDb[band] = levelsDb[band] * frames;
    return sums;
}
} // namespace

TEST (SpectrumBandLevel, TheBandsBinsFollowTheirLimits)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        std::vector<float> magnitudes;
        float loHz, hiHz;
        float expectedDb;
    };
    const Case cases[] = {
        { "a low limit of 0 starts at bin 1, never the 0 Hz bin", nineBins ({ { 0, 1000.0f }, { 1, 1.0f } }), 0.0f, 0.5f, 0.0f },
        { "a high limit above the Nyquist ends at the last bin", nineBins ({ { 8, 10.0f } }), 7.5f, 100.0f, 20.0f },
        { "a low limit above the high one measures the low bin alone", nineBins ({ { 6, 2.0f }, { 4, 100.0f }, { 5, 100.0f } }), 6.0f, 4.0f, 20.0f * std::log10 (2.0f) },
        { "non-finite and zero bins take no part", nineBins ({ { 1, nan }, { 2, 0.0f }, { 3, 2.0f }, { 4, inf } }), 1.0f, 4.0f, 20.0f * std::log10 (2.0f) },
        { "no qualifying bin reads silence", nineBins ({ { 1, nan }, { 2, -1.0f } }), 1.0f, 2.0f, -100.0f },
        { "a level below -100 dB reads -100", nineBins ({ { 2, 1.0e-7f } }), 2.0f, 2.0f, -100.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (spectrumBandLevelDb (c.magnitudes.data(), 9, nineBinRate, c.loHz, c.hiHz), c.expectedDb, 1.0e-4f) << c.what;
}

TEST (SpectrumBandLevel, ARateOf0OrTooFewBinsReadSilenceAndAddNoFrame)
{
    const std::vector<float> ones (9, 1.0f);
    EXPECT_EQ (spectrumBandLevelDb (ones.data(), 9, 0.0, 1.0f, 4.0f), -100.0f);
    EXPECT_EQ (spectrumBandLevelDb (ones.data(), 8, nineBinRate, 1.0f, 4.0f), -100.0f);
    EXPECT_EQ (spectrumBandLevelDb (ones.data(), 9, nineBinRate, 1.0f, 4.0f), 0.0f);

    BandSums sums;
    EXPECT_FALSE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), ones.data(), 8, 48000.0));
    EXPECT_FALSE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), ones.data(), 9, 0.0));
    EXPECT_EQ (sums.frames, 0);
}

TEST (SpectrumBandLevel, AFrameIsAcceptedOnlyWithVoiceInTheGateBandAndASpreadBelowTheLimit)
{
    // 1024 bins at 48 kHz, every bin at one magnitude but the band under test.
    constexpr int bins = 1024;
    constexpr double rate = 48000.0;
    const auto binOf = [] (float hz)
    { return (int) std::lround (hz / 24000.0f * (bins - 1)); };
    const auto frameWith = [&] (float everywhere, float lowHz, float highHz, float inBand)
    {
        std::vector<float> magnitudes ((size_t) bins, everywhere);
        for (int bin = std::max (binOf (lowHz) - 1, 0); bin <= std::min (binOf (highHz) + 1, bins - 1); ++bin)
            magnitudes[(size_t) bin] = inBand;
        return magnitudes;
    };
    const auto dB = [] (float level)
    { return std::pow (10.0f, level / 20.0f); };

    BandSums sums;
    const std::vector<float> flat ((size_t) bins, dB (-40.0f));
    EXPECT_TRUE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), flat.data(), bins, rate));
    EXPECT_EQ (sums.frames, 1);
    EXPECT_NEAR (sums.sumsDb[2], -40.0, 0.01);

    // The tone pass's gate is its mid band, the Colour pass's a band of its own.
    const auto quietMid = frameWith (dB (-40.0f), 300.0f, 1250.0f, dB (-90.0f));
    EXPECT_FALSE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), quietMid.data(), bins, rate));
    const auto quietColourGate = frameWith (dB (-40.0f), 300.0f, 1850.0f, dB (-89.0f));
    EXPECT_FALSE (SpectrumBandLevel::addFrame (sums, EqColourDecision::bands(), quietColourGate.data(), bins, rate));

    // Air 41 dB below the rest passes the tone pass's 42 dB limit, 43 dB does not; Colour allows up to 45 dB.
    const auto air41 = frameWith (dB (-40.0f), 6400.0f, 14500.0f, dB (-81.0f));
    const auto air43 = frameWith (dB (-40.0f), 6400.0f, 14500.0f, dB (-83.0f));
    EXPECT_TRUE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), air41.data(), bins, rate));
    EXPECT_FALSE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), air43.data(), bins, rate));
    const auto silk44 = frameWith (dB (-40.0f), 7100.0f, 14600.0f, dB (-84.0f));
    EXPECT_TRUE (SpectrumBandLevel::addFrame (sums, EqColourDecision::bands(), silk44.data(), bins, rate));

    // A band at -98 dB or below rejects the frame.
    const auto deadAir = frameWith (dB (-60.0f), 6400.0f, 14500.0f, dB (-98.5f));
    EXPECT_FALSE (SpectrumBandLevel::addFrame (sums, EqToneDecision::bands(), deadAir.data(), bins, rate));
    EXPECT_EQ (sums.frames, 3);
}

TEST (EqToneDecision, AmountsFollowTheBandsAgainstTheMidBand)
{
    struct Case
    {
        std::array<double, 4> levelsDb; // low, mid, presence, air
        float body, clarity, air;
    };
    const Case cases[] = {
        // dBody 10: v = -2.3, below -2 -> -2.0. dPres -1.5 and dAir -8 give 0.
        { { -20.0, -30.0, -31.5, -38.0 }, -2.0f, 0.0f, 0.0f },
        // dBody -10: v = 2.3, held to 1.8 and written as 1.75.
        { { -40.0, -30.0, -31.5, -38.0 }, 1.75f, 0.0f, 0.0f },
        // Presence 10 dB under the reference: v = 1.7 -> 1.75; air 20 dB under it: v = 1.56 -> 1.5.
        { { -30.0, -30.0, -40.0, -50.0 }, 0.0f, 1.75f, 1.5f },
        // A bright voice: v below the floors gives the floor values.
        { { -30.0, -30.0, -20.0, -10.0 }, 0.0f, -1.25f, -1.5f },
        // Just above the floors the grid applies: clarity v = -1.2 -> -1.25, air v = -1.3 -> -1.25.
        { { -30.0, -30.0, -25.5, -28.0 }, 0.0f, -1.25f, -1.25f },
    };
    for (const auto& c : cases)
    {
        const auto amounts = EqToneDecision::decide (sumsOf (16, c.levelsDb), {});
        ASSERT_TRUE (amounts.has_value());
        EXPECT_FLOAT_EQ (amounts->bodyDb, c.body);
        EXPECT_FLOAT_EQ (amounts->clarityDb, c.clarity);
        EXPECT_FLOAT_EQ (amounts->airDb, c.air);
    }
}

TEST (EqToneDecision, FifteenFramesDecideNothingAndTheCurrentAmountHoldsWithin035Db)
{
    EXPECT_FALSE (EqToneDecision::decide (sumsOf (15, { -20.0, -30.0, -31.5, -38.0 }), {}).has_value());

    // Body decides -2.0: a current -1.75 (0.25 dB away) stays, -1.6 (0.4 dB away) does not.
    const auto held = EqToneDecision::decide (sumsOf (16, { -20.0, -30.0, -31.5, -38.0 }), { -1.75f, 0.3f, -0.4f });
    ASSERT_TRUE (held.has_value());
    EXPECT_FLOAT_EQ (held->bodyDb, -1.75f);
    EXPECT_FLOAT_EQ (held->clarityDb, 0.3f);
    EXPECT_FLOAT_EQ (held->airDb, 0.0f);
    EXPECT_FLOAT_EQ (EqToneDecision::decide (sumsOf (16, { -20.0, -30.0, -31.5, -38.0 }), { -1.6f, 0.0f, 0.0f })->bodyDb, -2.0f);
}

TEST (EqColourDecision, TooLittleVoiceWritesTheStartingCurve)
{
    const auto outside = EqColourDecision::decide (sumsOf (4, { -30.0, -30.0, -30.0, -30.0 }), false);
    EXPECT_FLOAT_EQ (outside.warmth, 0.325f);
    EXPECT_FLOAT_EQ (outside.honey, 0.275f);
    EXPECT_FLOAT_EQ (outside.bite, 0.2f);
    EXPECT_FLOAT_EQ (outside.silk, 0.175f);
    EXPECT_FALSE (outside.dirty);

    const auto master = EqColourDecision::decide ({}, true);
    EXPECT_FLOAT_EQ (master.warmth, 0.15f);
    EXPECT_FLOAT_EQ (master.honey, 0.125f);
    EXPECT_FLOAT_EQ (master.bite, 0.075f);
    EXPECT_FLOAT_EQ (master.silk, 0.075f);
    EXPECT_FALSE (master.dirty);
}

TEST (EqColourDecision, AmountsFollowTheBandsWithinTheirCapsAndDirtyOnlyOutsideMasterAuto)
{
    // A thin voice (honey 12 dB over warm) with no bright-side need: Warmth alone, 0.28 * 10.5 = 2.94 raw.
    const auto thin = sumsOf (20, { -42.0, -30.0, -30.0, -36.0 });
    const auto outside = EqColourDecision::decide (thin, false);
    // 1.22 x 2.94 = 3.59 -> 0.60, capped at 0.34, which the 0.025 grid takes to 0.35.
    EXPECT_FLOAT_EQ (outside.warmth, 0.35f);
    EXPECT_FLOAT_EQ (outside.honey, 0.0f);
    EXPECT_FLOAT_EQ (outside.bite, 0.0f);
    EXPECT_FLOAT_EQ (outside.silk, 0.0f);
    EXPECT_FALSE (outside.dirty); // a total of 0.34 is above 0.22

    const auto master = EqColourDecision::decide (thin, true);
    EXPECT_LE (master.warmth, 0.16f);
    EXPECT_FLOAT_EQ (master.warmth, 0.15f); // 0.16 on the 0.025 grid

    // A slightly thin voice: a little warmth only, and the Dirty character outside Master AUTO.
    const auto slightly = sumsOf (20, { -36.0, -30.0, -30.0, -35.0 }); // Warmth raw 0.28 x 4.5 = 1.26
    const auto gentle = EqColourDecision::decide (slightly, false);
    EXPECT_FLOAT_EQ (gentle.warmth, 0.15f); // (1.537 / 5)^1.55 = 0.161
    EXPECT_FLOAT_EQ (gentle.honey + gentle.bite + gentle.silk, 0.0f);
    EXPECT_TRUE (gentle.dirty);
    EXPECT_FALSE (EqColourDecision::decide (slightly, true).dirty);

    // Under Master AUTO every amount stays within its cap, whatever the voice.
    for (const auto& levels : { std::array<double, 4> { -60.0, -20.0, -60.0, -90.0 }, std::array<double, 4> { -20.0, -60.0, -60.0, -40.0 } })
    {
        const auto capped = EqColourDecision::decide (sumsOf (20, levels), true);
        EXPECT_LE (capped.warmth, 0.16f);
        EXPECT_LE (capped.honey, 0.16f);
        EXPECT_LE (capped.bite, 0.13f);
        EXPECT_LE (capped.silk, 0.13f);
        EXPECT_FALSE (capped.dirty);
    }
}

TEST (EqCleanupDecision, WeakEvidenceIsRejectedAndModerateEvidenceWritesDepthsWithoutRetuning)
{
    EXPECT_FALSE (EqCleanupDecision::decide ({ 250.0f, 800.0f, 2.4f, 2.7f, 1.5f, true }, {}).has_value());

    const auto mudOnly = EqCleanupDecision::decide ({ 300.0f, 900.0f, 2.6f, 0.0f, 1.5f, true }, {});
    ASSERT_TRUE (mudOnly.has_value());
    EXPECT_FALSE (mudOnly->retune.has_value()); // 0.62 x 2.6 = 1.612 is below 1.75
    EXPECT_FLOAT_EQ (mudOnly->box, 0.0f);
    EXPECT_NEAR (mudOnly->mud, 0.0f, 1.0e-6f); // 2.6 dB: t = 0.0105, a depth far below 0.005
    EXPECT_FLOAT_EQ (mudOnly->q, 1.5f);
}

TEST (EqCleanupDecision, DepthAndQFollowTheStrengths)
{
    EXPECT_FLOAT_EQ (EqCleanupDecision::depthFor (10.0f, 12.0f, 2.5f), 0.1f);
    EXPECT_FLOAT_EQ (EqCleanupDecision::depthFor (7.25f, 7.25f, 2.5f), 0.05f);
    EXPECT_FLOAT_EQ (EqCleanupDecision::depthFor (2.7f, 2.7f, 2.8f), 0.0f); // below the BOX gate
    EXPECT_FLOAT_EQ (EqCleanupDecision::depthFor (2.5f, 2.5f, 2.5f), 0.0f); // not above 2.5 dB

    struct Case
    {
        float q, strongest, expected;
    };
    for (const auto& c : { Case { 1.0f, 5.0f, 1.1f }, Case { 3.0f, 5.0f, 1.75f }, Case { 3.0f, 6.0f, 2.4f }, Case { 1.23f, 5.0f, 1.2f } })
    {
        const auto decision = EqCleanupDecision::decide ({ 250.0f, 800.0f, c.strongest, 0.0f, c.q, true }, { 0.0f, 0.0f, 1.0f, 0 });
        ASSERT_TRUE (decision.has_value());
        EXPECT_FLOAT_EQ (decision->q, c.expected) << "Q " << c.q << " at " << c.strongest << " dB";
    }
    // The current Q stays within 0.035, and so do the depths within 0.0035.
    const auto held = EqCleanupDecision::decide ({ 250.0f, 800.0f, 12.0f, 7.25f, 3.0f, true }, { 0.097f, 0.053f, 2.37f, 0 });
    EXPECT_FLOAT_EQ (held->q, 2.37f);
    EXPECT_FLOAT_EQ (held->mud, 0.097f);
    EXPECT_FLOAT_EQ (held->box, 0.053f);
}

TEST (EqCleanupDecision, TheTuneMovesTowardTheFoundCentresOnItsGridWithinItsRange)
{
    // Both centres an octave above the Vocal range's references (150, 700): tune 1 octave, limited to 0.75.
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 300.0f, 1400.0f, 6.0f, 6.0f, 1.0f, true }, 0), 0.75f);
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 75.0f, 350.0f, 6.0f, 6.0f, 1.0f, true }, 0), -0.75f);
    // At the Wide range's references (350, 900) no move; at the Low range's (216.7, 766.7) a small one.
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 350.0f, 900.0f, 6.0f, 4.0f, 1.0f, true }, 3), 0.0f);
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 350.0f, 900.0f, 6.0f, 4.0f, 1.0f, true }, 7), 0.0f); // held to 0..3
    // A strong MUD outweighs a weak BOX: log2(260 / 150) = 0.79 weighted 6.75 against log2(700 / 700) weighted 0.08.
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 260.0f, 700.0f, 6.0f, 0.0f, 1.0f, true }, 0), 0.75f);
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 180.0f, 700.0f, 6.0f, 0.0f, 1.0f, true }, 0), 0.25f);
    // A centre of 0 Hz gives no direction.
    EXPECT_FLOAT_EQ (EqCleanupDecision::tuneFor ({ 0.0f, 700.0f, 6.0f, 3.0f, 1.0f, true }, 0), 0.0f);

    for (float mudHz = 60.0f; mudHz < 600.0f; mudHz *= 1.07f)
    {
        const auto tune = EqCleanupDecision::tuneFor ({ mudHz, 900.0f, 5.0f, 4.0f, 1.0f, true }, 1);
        EXPECT_LE (std::abs (tune), 0.75f);
        EXPECT_NEAR (tune / 0.05f, std::round (tune / 0.05f), 1.0e-3f) << mudHz;
    }

    // The stages move their centres by the tune too: they are asked for the found centres moved back by it, so
    // that their cuts sit on the found ones.
    const EqCleanupResult found { 318.0f, 900.0f, 6.0f, 4.0f, 1.0f, true };
    const auto strong = EqCleanupDecision::decide (found, {});
    ASSERT_TRUE (strong->retune.has_value());
    EXPECT_FLOAT_EQ (strong->retune->tune, EqCleanupDecision::tuneFor (found, 0));
    EXPECT_NEAR (strong->retune->mudHz * std::exp2 (strong->retune->tune), 318.0f, 0.01f);
    EXPECT_NEAR (strong->retune->boxHz * std::exp2 (strong->retune->tune), 900.0f, 0.01f);

    // Held within the stages' ranges.
    const auto wide = EqCleanupDecision::decide ({ 60.0f, 2600.0f, 6.0f, 4.0f, 1.0f, true }, {});
    EXPECT_FLOAT_EQ (wide->retune->mudHz, 120.0f);
    EXPECT_FLOAT_EQ (wide->retune->boxHz, 1250.0f);
}

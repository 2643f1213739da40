/*
 * Checks the two steps that turn a frame's band energies into a formant envelope. The first
 * estimates a fundamental, measured in bands, and keeps a running average from frame to frame
 * until it is reset. The second is static and keeps no state: it takes that fundamental and
 * reshapes the energies in place. A silent frame yields 0, the value with which the second step
 * leaves the energies as they are.
 */
#include "dsp/pitch/spectral/FormantEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using spectral::stretch::FormantEnvelope;

namespace
{
constexpr int bands = 128;

/** Band energies of zero with isolated maxima: band and energy. */
std::vector<float> maxima (std::initializer_list<std::pair<int, float>> peaks)
{
    // Two entries beyond the bands stay zero. A band listed twice keeps its last energy.
    std::vector<float> energies (bands + 2, 0.0f);

    for (const auto& [band, energy] : peaks)
        energies[(size_t) band] = energy;

    return energies;
}
} // namespace

TEST (FormantEnvelope, TheFundamentalIsTheLargestMaximumReducedByPlausibleHarmonicSpacings)
{
    struct Case
    {
        const char* what;
        std::vector<float> energies;
        float expected;
    };

    // A spacing is the distance between two maxima. For 88, 40 and 27 the first is 88 - 40 = 48,
    // which leaves 40; the next is 40 - 27 = 13, which leaves 1. In the fourth case 40 - 38 = 2 is
    // under 40 / 8 = 5, so 40 stands.
    const Case cases[] = {
        { "spacings too wide to be harmonic ones", maxima ({ { 20, 1.0f }, { 40, 0.5f }, { 60, 0.3f } }), 20.0f },
        { "the third harmonic, the second beside it: 29 mod 10", maxima ({ { 29, 1.0f }, { 19, 0.8f }, { 9, 0.5f } }), 9.0f },
        { "the second largest too weak to count", maxima ({ { 29, 1.0f }, { 19, 0.1f } }), 29.0f },
        { "a spacing of an eighth of the estimate or less", maxima ({ { 40, 1.0f }, { 38, 0.9f } }), 40.0f },
        { "reduced by both: 88 mod 48, then 40 mod 13", maxima ({ { 88, 1.0f }, { 40, 0.5f }, { 27, 0.2f } }), 1.0f },
        { "the third too weak for the second reduction", maxima ({ { 88, 1.0f }, { 40, 0.5f }, { 27, 0.01f } }), 40.0f },
        { "a maximum is a rise then a fall: a plateau counts at its last band", maxima ({ { 50, 1.0f }, { 51, 1.0f } }), 51.0f },
    };

    for (const auto& c : cases)
    {
        // A new object per case, as an earlier frame would be averaged into the estimate.
        FormantEnvelope envelope;
        EXPECT_FLOAT_EQ (envelope.estimateFundamental (c.energies.data(), bands), c.expected) << c.what;
    }
}

TEST (FormantEnvelope, EstimatesAreAveragedOverFramesByTheLargestMaximumsEnergy)
{
    FormantEnvelope envelope;
    const auto at20 = maxima ({ { 20, 1.0f } });
    const auto at40 = maxima ({ { 40, 3.0f } });

    // From zero, the sum is 20 / 4 = 5 over a weight of 1 / 4, so a first frame gives its own
    // estimate.
    EXPECT_FLOAT_EQ (envelope.estimateFundamental (at20.data(), bands), 20.0f);

    // Sum 5 + (120 - 5) / 4 = 33.75 over weight 0.25 + (3 - 0.25) / 4 = 0.9375.
    EXPECT_FLOAT_EQ (envelope.estimateFundamental (at40.data(), bands), 36.0f);

    // Without the reset the average would move on from 36 to about 38.1.
    envelope.reset();
    EXPECT_FLOAT_EQ (envelope.estimateFundamental (at40.data(), bands), 40.0f);

    const std::vector<float> silence (bands + 2, 0.0f);
    envelope.reset();
    EXPECT_EQ (envelope.estimateFundamental (silence.data(), bands), 0.0f);
}

TEST (FormantEnvelope, TheEnvelopeRidesOverTheHarmonicsAndBridgesTheGaps)
{
    // Harmonics every 10 bands on a slope falling 2 dB per harmonic, nothing between them.
    std::vector<float> energies (bands + 2, 0.0f);

    for (int b = 5; b < bands; b += 10)
        energies[(size_t) b] = std::pow (10.0f, -0.02f * (float) b);

    auto envelope = energies;
    FormantEnvelope::shape (envelope.data(), bands, 10.0f);

    for (int b = 5; b + 10 < bands; ++b)
    {
        // The harmonics on either side: b = 37 gives bands 35 and 45. The loop ends at b = 117,
        // where the upper one is 125, the last harmonic.
        const auto lower = energies[(size_t) (5 + (b - 5) / 10 * 10)], upper = energies[(size_t) (15 + (b - 5) / 10 * 10)];

        if ((b - 5) % 10 == 0)
        {
            EXPECT_NEAR (envelope[(size_t) b], energies[(size_t) b], 1.0e-6f) << "through the harmonic at " << b;
        }

        EXPECT_LE (envelope[(size_t) b], lower * 1.0001f) << b;
        EXPECT_GE (envelope[(size_t) b], 0.1f * upper) << "gaps are bridged, at " << b;
    }

    EXPECT_EQ (envelope[bands], 0.0f);
    EXPECT_EQ (envelope[bands + 1], 0.0f);
}

TEST (FormantEnvelope, WithoutAFundamentalTheEnergiesAreTheirOwnEnvelope)
{
    // A silent frame has no fundamental; its envelope must stay zero, not turn into NaNs.
    for (auto energies : { std::vector<float> (bands, 0.0f), std::vector<float> (bands, 0.5f) })
    {
        // Kept because the call overwrites its argument.
        const auto original = energies;
        FormantEnvelope::shape (energies.data(), bands, 0.0f);
        EXPECT_EQ (energies, original);
    }
}

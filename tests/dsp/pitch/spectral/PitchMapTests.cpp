/*
 * Checks the map that tells a pitch shifter, for each output band, which input band to read and
 * how steeply that position changes. Building it finds the peaks in the band energies, moves each
 * one by the pitch factor or, above the tonality limit, by a fixed offset, and fills the bands
 * between them with a gradual change of shift. The tests therefore look at the peaks first and
 * then at the points derived from them. Where the factor changes nothing, an identity map is built
 * without any energies.
 */
#include "dsp/pitch/spectral/PitchMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using spectral::stretch::PitchMap;

namespace
{
// There are half as many bands as FFT samples, so a frequency given as a fraction of the sample
// rate becomes a band position when multiplied by 512.
constexpr int mapBands = 256, fftSamples = 512, mapInterval = 128;

/** Band energies with Gaussian partials at the given band positions. */
std::vector<float> partialsAt (std::initializer_list<float> positions)
{
    std::vector<float> energies (mapBands, 0.0f);

    // Each partial has a standard deviation of 1.5 bands. The tests place them at least 30 bands
    // apart, so they don't pull each other's peaks aside.
    for (const auto position : positions)
        for (int b = 0; b < mapBands; ++b)
            energies[(size_t) b] += std::exp (-0.5f * std::pow (((float) b - position) / 1.5f, 2.0f));

    return energies;
}

// A limit of 0 means no limit, so every peak moves by the factor.
PitchMap preparedMap (float factor, float limit)
{
    PitchMap map;
    map.prepare (mapBands, fftSamples, mapInterval);
    map.setPitchFactor (factor, limit);
    return map;
}
} // namespace

TEST (PitchMap, PeaksMoveByTheFactorBelowTheLimitAndByAConstantOffsetAboveIt)
{
    constexpr float factor = 1.25f, limit = 0.2f; // tonality limit 0.2 / sqrt 1.25 = 0.1789: band 91.1
    auto map = preparedMap (factor, limit);
    const auto energies = partialsAt ({ 30.0f, 60.0f, 150.0f, 200.0f });
    map.build (energies.data());

    ASSERT_EQ (map.peakCount(), 4);
    const auto limitBand = map.tonalityLimit() * fftSamples;

    for (int i = 0; i < map.peakCount(); ++i)
    {
        const auto& peak = map.peaks()[i];
        // Band b is centred at b + 0.5, and the factor scales centres. The peak at 30 goes to 30.5
        // * 1.25 - 0.5 = 37.625; the one at 150 lies above the limit and moves by 0.25 * 91.6 =
        // 22.9 to 172.9. Both rules agree at the limit itself, so the map has no jump there.
        const auto centre = peak.inputBand + 0.5f;
        const auto expected = centre < limitBand ? centre * factor : centre + (factor - 1.0f) * limitBand;
        EXPECT_NEAR (peak.outputBand + 0.5f, expected, 1.0e-3f) << i;

        // The output band at the peak's new position reads the peak's input position.
        const auto& point = map.points()[(int) std::lround (peak.outputBand)];
        // Shifts are compared, not positions, because the output band was rounded: 37.625 is
        // looked up at band 38, which should read about 38 - 7.625 = 30.375.
        EXPECT_NEAR (point.inputBand - std::round (peak.outputBand), peak.inputBand - peak.outputBand, 0.02f) << i;
    }

    EXPECT_NEAR (map.peaks()[0].inputBand, 30.0f, 1.0e-3f);
    EXPECT_NEAR (map.peaks()[3].outputBand - map.peaks()[3].inputBand, map.peaks()[2].outputBand - map.peaks()[2].inputBand, 1.0e-3f)
        << "above the limit every peak moves by the same offset";
}

TEST (PitchMap, BetweenPeaksTheShiftStepsSmoothlyAndTheSlopeIsItsDerivative)
{
    auto map = preparedMap (1.5f, 0.0f);
    const auto energies = partialsAt ({ 40.0f, 80.0f });
    map.build (energies.data());
    ASSERT_EQ (map.peakCount(), 2);

    const auto* points = map.points();

    for (int b = 0; b + 1 < mapBands; ++b)
    {
        EXPECT_LE (points[b].inputBand, points[b + 1].inputBand) << "the map never folds back, at " << b;
        // The mean of the slopes at both ends approximates the step between two neighbouring
        // points.
        const auto meanSlope = 0.5f * (points[b].slope + points[b + 1].slope);
        EXPECT_NEAR (points[b + 1].inputBand - points[b].inputBand, meanSlope, 0.01f) << b;
    }

    // Below the first peak and above the last one the shift is that peak's.
    const auto& first = map.peaks()[0];
    const auto& last = map.peaks()[1];
    // The first peak moves from 40 to 60.25, so band 10 reads -10.25: input positions can lie
    // outside the bands.
    EXPECT_FLOAT_EQ (points[10].inputBand, 10.0f + first.inputBand - first.outputBand);
    EXPECT_FLOAT_EQ (points[200].inputBand, 200.0f + last.inputBand - last.outputBand);
}

TEST (PitchMap, FactorOneOrNoPeaksMapEveryBandToItself)
{
    auto flat = preparedMap (1.3f, 0.0f);
    const std::vector<float> silence (mapBands, 0.0f);
    flat.build (silence.data());
    EXPECT_EQ (flat.peakCount(), 0);

    auto unity = preparedMap (1.0f, 0.0f);
    // Tells the caller to use the identity map instead of building one from energies.
    EXPECT_FALSE (unity.mapsFrequencies());
    unity.buildIdentity();

    for (const auto* map : { &flat, &unity })
        for (int b = 0; b < mapBands; ++b)
        {
            EXPECT_EQ (map->points()[b].inputBand, (float) b);
            EXPECT_EQ (map->points()[b].slope, 1.0f);
        }
}

TEST (PitchMap, AlternatingBandsGiveTheMostPeaksThereIsRoomFor)
{
    // Every other band louder than its smoothed neighbourhood: a peak of one band, then one band that is none.
    auto map = preparedMap (1.1f, 0.0f);
    std::vector<float> energies (mapBands);

    for (int b = 0; b < mapBands; ++b)
        energies[(size_t) b] = b % 2 == 0 ? 1.0f : 0.0f;

    map.build (energies.data());
    EXPECT_EQ (map.peakCount(), mapBands / 2);

    // With no energy in the bands beside it, each peak sits exactly on its own band.
    for (int i = 0; i < map.peakCount(); ++i)
        EXPECT_EQ (map.peaks()[i].inputBand, (float) (2 * i));
}

TEST (PitchMap, AnythingButAPositiveFiniteFactorIsIgnored)
{
    auto map = preparedMap (1.2f, 0.18f);

    for (const float factor : { 0.0f, -1.0f, NAN, INFINITY })
    {
        // The limit passed here differs from the one in force, which shows that a rejected factor
        // leaves both settings unchanged.
        map.setPitchFactor (factor, 0.3f);
        EXPECT_EQ (map.pitchFactor(), 1.2f) << factor;
        EXPECT_FLOAT_EQ (map.tonalityLimit(), 0.18f / std::sqrt (1.2f)) << factor;
    }

    // A factor far beyond any correction moves the peak out of every integer's range, and still builds a map.
    map.setPitchFactor (1.0e9f, 0.0f);
    const auto energies = partialsAt ({ 30.0f, 60.0f });
    map.build (energies.data());
    ASSERT_EQ (map.peakCount(), 2);
    // 30.5 * 1.0e9 is about 3.05e10, more than a 32-bit integer holds.
    EXPECT_GT (map.peaks()[0].outputBand, 1.0e10f);

    for (int b = 0; b < mapBands; ++b)
        EXPECT_TRUE (std::isfinite (map.points()[b].inputBand)) << b;
}

TEST (PitchMap, EnergiesThatAreNotNumbersNeverOverrunThePeakListOrReachTheMap)
{
    // An overflowed frame: NaN and infinite energies, alone or among real partials. NaN counts as no energy, an
    // infinity as the largest float; the peak list never takes more than there is room for.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto voice = partialsAt ({ 30.0f, 60.0f });
    // Replaces every n-th band, starting at band 0. A step of 100 hits bands 0, 100 and 200, clear
    // of both partials; a step of 1000 hits band 0 alone.
    const auto with = [&voice] (float value, int every)
    {
        auto energies = voice;
        for (int b = 0; b < mapBands; b += every)
            energies[(size_t) b] = value;
        return energies;
    };

    struct Case
    {
        const char* what;
        std::vector<float> energies;
        int peaks; // -1: any number the list holds
    };
    const Case cases[] = {
        { "all NaN", std::vector<float> (mapBands, nan), 0 },
        { "NaN among partials", with (nan, 100), 2 },
        { "every other band NaN", with (nan, 2), -1 },
        { "all infinite", std::vector<float> (mapBands, inf), -1 },
        { "one infinite band, which buries the partials", with (inf, 1000), 1 },
        { "every other band infinite", with (inf, 2), mapBands / 2 },
        { "largest floats and negatives", with (-std::numeric_limits<float>::max(), 3), -1 },
    };

    for (const auto& c : cases)
    {
        auto map = preparedMap (1.1f, 0.18f);
        map.build (c.energies.data());
        // Checked even where the exact count is left open, since this bound is the room in the
        // list.
        EXPECT_LE (map.peakCount(), mapBands / 2) << c.what;
        if (c.peaks >= 0)
            EXPECT_EQ (map.peakCount(), c.peaks) << c.what;

        for (int i = 0; i < map.peakCount(); ++i)
            EXPECT_TRUE (std::isfinite (map.peaks()[i].inputBand) && std::isfinite (map.peaks()[i].outputBand)) << c.what << " " << i;
        for (int b = 0; b < mapBands; ++b)
            EXPECT_TRUE (std::isfinite (map.points()[b].inputBand) && std::isfinite (map.points()[b].slope)) << c.what << " " << b;
    }
}

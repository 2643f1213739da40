/*
 * Measures how closely the parametric bands follow their analog prototypes. The broad sweep takes
 * the spectrum of one impulse response per setting and compares it bin by bin, while the sine
 * helper measures a single frequency for the landmarks and for the limit near half the rate.
 * Before an impulse the stage is settled on silence, so that the gain ramp is over and the filters
 * start from zero.
 */
#include "EqStageFixture.h"
#include "support/AnalogPrototypes.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

// The bands' measured responses against their analog prototypes (tests/support/AnalogPrototypes.h).

namespace
{
using Type = EqStage::PeqType;

// The enum's value indexes the table, so the shapes have to stand in the order of PeqType.
// Reordering either one would still compile but compare bands with the wrong prototype.
AnalogPrototypes::Shape shapeOf (Type type)
{
    using Shape = AnalogPrototypes::Shape;
    const Shape shapes[] = { Shape::bell, Shape::lowShelf, Shape::highShelf, Shape::lowCut, Shape::highCut };
    return shapes[type];
}

/** The stage's level change in dB on a sine at hz, once settled. */
double sineGainDb (EqStage& stage, double hz)
{
    const double rate = stage.sampleRate;
    const auto input = Signals::sine (1, (int) rate, hz, rate, 0.1f);
    const auto output = EqStageFixture::run (stage, input, stage.maxBlockSize);
    // The skipped half second covers the gain ramp and the filter's onset, so callers need not
    // settle the stage first. The half that is measured holds whole periods of the frequencies
    // used here, 15 of them at 30 Hz.
    const int start = (int) (0.5 * rate);
    const int count = (int) rate - start;
    return Measures::decibels (Measures::amplitudeAt (output, 0, start, count, hz, rate) / Measures::amplitudeAt (input, 0, start, count, hz, rate));
}
} // namespace

TEST (EqStageResponse, EveryBandTypeMatchesItsPrototypeWithinFiveHundredthsOfADecibel)
{
    constexpr int fftOrder = 17; // long enough for a Q 10 bell at 100 Hz at 96 kHz to ring out
    constexpr int length = 1 << fftOrder;
    double worstDb = 0.0;
    std::string worstCase;

    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (auto type : { EqStage::Bell, EqStage::LowShelf, EqStage::HighShelf, EqStage::LowCut, EqStage::HighCut })
            for (float hz : { 100.0f, 1000.0f, 10000.0f })
                for (float q : { 0.3f, 1.0f, 10.0f })
                    for (float gainDb : { -12.0f, 12.0f })
                    {
                        // The impulse block is four times the prepared size, the most the fixture
                        // allows: 131072 samples from a block size of 32768. One process call then
                        // yields the whole response.
                        auto stage = EqStageFixture::prepared (rate, length / 4, 1);
                        stage->setPeqBand (0, true, hz, gainDb, q, type);
                        EqStageFixture::settle (*stage);
                        const auto response = EqStageFixture::impulseResponse (*stage, length);
                        const auto measured = Measures::magnitudeResponse (response.data(), length, rate, fftOrder);

                        for (size_t bin = 1; bin < measured.magnitudes.size(); ++bin)
                        {
                            const double f = (double) bin * measured.binHz;
                            if (f < 20.0 || f > 0.45 * rate)
                                continue;
                            const double expectedDb = Measures::decibels (AnalogPrototypes::magnitude (shapeOf (type), rate, hz, q, gainDb, f));
                            // Deep in a cut, decibels magnify tiny errors: at -40 dB the magnitude
                            // is 0.01, and 0.05 dB of that is only about 0.00006.
                            if (expectedDb <= -40.0)
                                continue;
                            const double error = std::abs (Measures::decibels (measured.magnitudes[bin]) - expectedDb);
                            // Only the largest error is kept, so the single assertion at the end
                            // can name the setting and frequency behind it.
                            if (error > worstDb)
                            {
                                worstDb = error;
                                worstCase = "type " + std::to_string (type) + ", " + std::to_string (hz) + " Hz, Q " + std::to_string (q) + ", "
                                            + std::to_string (gainDb) + " dB at " + std::to_string (rate) + " Hz, measured at " + std::to_string (f) + " Hz";
                            }
                        }
                    }

    std::printf ("worst response error %.6f dB: %s\n", worstDb, worstCase.c_str());
    EXPECT_LT (worstDb, 0.05) << worstCase;
}

// The shelves are probed far from their 1000 Hz corner, where they have levelled out at their full
// gain. The cuts' -3.01 dB is 20 log10 of their Q, 0.707.
TEST (EqStageResponse, LandmarksOnSines)
{
    struct Case
    {
        Type type;
        float hz, q, gainDb;
        double probeHz, expectedDb;
    };
    // A bell at its centre equals its gain; the cuts at Q 0.707 are 3 dB down at their frequency, whatever the gain.
    const Case cases[] = { { EqStage::Bell, 1000.0f, 1.0f, 12.0f, 1000.0, 12.0 },
                           { EqStage::Bell, 100.0f, 10.0f, -12.0f, 100.0, -12.0 },
                           { EqStage::Bell, 3000.0f, 0.3f, -18.0f, 3000.0, -18.0 },
                           { EqStage::LowCut, 200.0f, 0.707f, 9.0f, 200.0, -3.01 },
                           { EqStage::HighCut, 5000.0f, 0.707f, -9.0f, 5000.0, -3.01 },
                           { EqStage::LowShelf, 1000.0f, 0.707f, 6.0f, 30.0, 6.0 },
                           { EqStage::HighShelf, 1000.0f, 0.707f, -6.0f, 20000.0, -6.0 } };

    for (const auto& c : cases)
    {
        auto stage = EqStageFixture::prepared (48000.0, 512, 1);
        stage->setPeqBand (3, true, c.hz, c.gainDb, c.q, c.type);
        EXPECT_NEAR (sineGainDb (*stage, c.probeHz), c.expectedDb, 0.05) << c.type << " at " << c.hz << " Hz";
    }
}

// At 32 kHz the limit is 0.49 x 32000 = 15680 Hz, just under half the rate. A band asked for 20
// kHz has to give exactly the response of one set to 15680 Hz, and its full gain has to sit there.
TEST (EqStageResponse, ABandAboveTheRateSitsAtFortyNinePercentOfIt)
{
    constexpr double rate = 32000.0;
    auto atTwentyK = EqStageFixture::prepared (rate, 4096, 1);
    auto atLimit = EqStageFixture::prepared (rate, 4096, 1);
    atTwentyK->setPeqBand (0, true, 20000.0f, 12.0f, 1.0f, EqStage::Bell);
    atLimit->setPeqBand (0, true, 15680.0f, 12.0f, 1.0f, EqStage::Bell);
    EqStageFixture::settle (*atTwentyK);
    EqStageFixture::settle (*atLimit);

    EXPECT_EQ (EqStageFixture::impulseResponse (*atTwentyK, 4096), EqStageFixture::impulseResponse (*atLimit, 4096));
    EXPECT_NEAR (sineGainDb (*atTwentyK, 15680.0), 12.0, 0.05);
}

/*
 * Checks biquad designs by evaluating their frequency response directly from the coefficients,
 * without filtering a signal. One test compares a grid of shapes, rates, frequencies, Qs and gains
 * with analog prototypes; the other pins down known points of each shape, and a gain low enough to
 * count as silence.
 */
#include "dsp/common/CookbookBiquad.h"
#include "support/AnalogPrototypes.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
using Shape = AnalogPrototypes::Shape;

/** |H(e^jw)| of six coefficients, in double. */
double magnitudeOf (const CookbookBiquad::Raw& c, double rate, double hz)
{
    // z1 is a delay of one sample, e^-jw. The first three coefficients form the numerator and the
    // last three the denominator, both in rising order of delay.
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    return std::abs ((c[0] + c[1] * z1 + c[2] * z1 * z1) / (c[3] + c[4] * z1 + c[5] * z1 * z1));
}

// The cuts and the band pass take no gain, so gainDb is dropped for them.
CookbookBiquad::Raw coefficientsOf (Shape shape, double rate, double f0, double q, double gainDb)
{
    switch (shape)
    {
        case Shape::bell:
            return CookbookBiquad::peaking (rate, f0, q, gainDb);
        case Shape::lowShelf:
            return CookbookBiquad::lowShelf (rate, f0, q, gainDb);
        case Shape::highShelf:
            return CookbookBiquad::highShelf (rate, f0, q, gainDb);
        case Shape::lowCut:
            return CookbookBiquad::lowCut (rate, f0, q);
        case Shape::highCut:
            return CookbookBiquad::highCut (rate, f0, q);
        case Shape::bandPass:
        default:
            return CookbookBiquad::bandPass (rate, f0, q);
    }
}
} // namespace

TEST (CookbookBiquad, EveryShapeIsItsAnalogPrototypeWarpedToItsFrequency)
{
    for (auto shape : { Shape::bell, Shape::lowShelf, Shape::highShelf, Shape::lowCut, Shape::highCut, Shape::bandPass })
        for (double rate : { 44100.0, 96000.0 })
            for (double f0 : { 30.0, 1000.0, 15000.0 })
                for (double q : { 0.3, 0.707, 10.0 })
                    for (double gainDb : { -18.0, 0.0, 12.0 })
                    {
                        const auto c = coefficientsOf (shape, rate, f0, q, gainDb);
                        // The coefficients come already divided by the leading denominator term,
                        // which therefore has to be exactly 1.
                        EXPECT_EQ (c[3], 1.0);
                        // For f0 = 15000 at 44.1 kHz, 1.7 x f0 is 25500 Hz, above half the rate.
                        // The digital response mirrors there, and the prototype has to agree with
                        // it.
                        for (double hz : { 20.0, 0.5 * f0, f0, 1.7 * f0, 0.45 * rate })
                            EXPECT_NEAR (magnitudeOf (c, rate, hz) / AnalogPrototypes::magnitude (shape, rate, f0, q, gainDb, hz), 1.0, 1.0e-7)
                                << (int) shape << " at " << rate << " Hz, f0 " << f0 << ", Q " << q << ", " << gainDb << " dB, " << hz << " Hz";
                    }
}

TEST (CookbookBiquad, LandmarksOfTheShapes)
{
    constexpr double rate = 48000.0;
    const auto decibelsOf = [] (const CookbookBiquad::Raw& c, double hz)
    { return 20.0 * std::log10 (magnitudeOf (c, rate, hz)); };

    EXPECT_NEAR (decibelsOf (CookbookBiquad::peaking (rate, 1000.0, 4.0, 9.0), 1000.0), 9.0, 1.0e-9);
    // The shelves are measured at 0 Hz and at half the rate, the ends where they reach their full
    // gain.
    EXPECT_NEAR (decibelsOf (CookbookBiquad::lowShelf (rate, 1000.0, 0.7, -6.0), 0.0), -6.0, 1.0e-9);
    EXPECT_NEAR (decibelsOf (CookbookBiquad::highShelf (rate, 1000.0, 0.7, 6.0), 0.5 * rate), 6.0, 1.0e-9);
    // At its own frequency a cut has a gain equal to Q, and 20 log10 (sqrt (0.5)) = -3.0103 dB.
    EXPECT_NEAR (decibelsOf (CookbookBiquad::lowCut (rate, 1000.0, std::sqrt (0.5)), 1000.0), -3.0103, 1.0e-4);
    EXPECT_NEAR (decibelsOf (CookbookBiquad::highCut (rate, 1000.0, std::sqrt (0.5)), 1000.0), -3.0103, 1.0e-4);
    EXPECT_NEAR (decibelsOf (CookbookBiquad::bandPass (rate, 700.0, 0.8), 700.0), 0.0, 1.0e-9);

    // -100 dB and below is silence: the gain floor keeps the shape finite.
    const auto silent = CookbookBiquad::peaking (rate, 1000.0, 1.0, -120.0);
    for (double v : silent)
        EXPECT_TRUE (std::isfinite (v));
    // The centre falls far below the -120 dB asked for, because the gain is treated as silence and
    // not as a very small value.
    EXPECT_LT (decibelsOf (silent, 1000.0), -250.0);
}

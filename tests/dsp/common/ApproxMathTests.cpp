#include "dsp/common/ApproxMath.h"
#include "dsp/common/DecibelGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Runs check over count points spread evenly from low to high, ends included.
template <typename Check>
void sweep (double low, double high, int count, Check&& check)
{
    for (int i = 0; i <= count; ++i)
        check ((float) (low + (high - low) * i / count));
}
} // namespace

TEST (ApproxMath, ExponentialLogarithmAndTanhStayWithinTheirBoundsOfTheExactFunctions)
{
    double largestExp2 = 0.0, largestLog2 = 0.0, largestTanh = 0.0;

    // The logarithm's error, relative to the result beyond 1 (where the result's own rounding is larger).
    auto log2Error = [] (float x)
    {
        const double exact = std::log2 ((double) x);
        return std::abs (ApproxMath::log2 (x) - exact) / std::max (1.0, std::abs (exact));
    };

    sweep (-126.0, 127.0, 1 << 21, [&] (float x)
           { largestExp2 = std::max (largestExp2, std::abs (ApproxMath::exp2 (x) / std::exp2 ((double) x) - 1.0)); });

    // Every binade of the normal floats, 4096 mantissas each, and the stretch around 1 where the logarithm is small.
    for (int exponent = -126; exponent <= 127; ++exponent)
        sweep (1.0, 2.0 - 1.0 / 4096, 4095, [&] (float m)
               {
                   const float x = std::ldexp (m, exponent);
                   largestLog2 = std::max (largestLog2, log2Error (x)); });
    sweep (0.999, 1.001, 1 << 16, [&] (float x)
           { largestLog2 = std::max (largestLog2, log2Error (x)); });

    sweep (-20.0, 20.0, 1 << 20, [&] (float x)
           { largestTanh = std::max (largestTanh, std::abs (ApproxMath::tanh (x) - std::tanh ((double) x))); });

    EXPECT_LT (largestExp2, 2.0e-7);
    EXPECT_LT (largestLog2, 1.5e-7);
    EXPECT_LT (largestTanh, 2.0e-7);

    // Beyond their ranges: the exponential stays finite, tanh reaches +-1 exactly.
    EXPECT_EQ (ApproxMath::exp2 (1000.0f), ApproxMath::exp2 (127.0f));
    EXPECT_EQ (ApproxMath::exp2 (-1000.0f), ApproxMath::exp2 (-126.0f));
    EXPECT_TRUE (std::isfinite (ApproxMath::exp2 (std::numeric_limits<float>::infinity())));
    for (const float x : { 44.0f, 1.0e6f, std::numeric_limits<float>::infinity() })
    {
        EXPECT_EQ (ApproxMath::tanh (x), 1.0f);
        EXPECT_EQ (ApproxMath::tanh (-x), -1.0f);
    }
}

TEST (ApproxMath, DecibelsFollowTheSystemsSilenceRuleAndStayWithinAHundredThousandthOfADecibel)
{
    // The same floors and silence as DecibelGain, to the bit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float gain : { 0.0f, -0.5f, 1.0e-6f, nan })
        EXPECT_EQ (ApproxMath::gainToDecibels (gain, -96.0f), DecibelGain::fromGain (gain, -96.0f)) << gain;
    for (const float power : { 0.0f, 1.0e-12f, nan })
        EXPECT_EQ (ApproxMath::powerToDecibels (power, -96.0f), DecibelGain::fromGain (std::sqrt (power), -96.0f)) << power;
    for (const float decibels : { -100.0f, -120.0f, -1000.0f })
        EXPECT_EQ (ApproxMath::decibelsToGain (decibels), 0.0f) << decibels;
    EXPECT_EQ (ApproxMath::decibelsToGain (nan), 0.0f);

    double largestDecibels = 0.0, largestGain = 0.0;
    sweep (-99.99, 40.0, 1 << 20, [&] (float decibels)
           {
               const double gain = std::pow (10.0, decibels / 20.0);
               largestGain = std::max (largestGain, std::abs (ApproxMath::decibelsToGain (decibels) / gain - 1.0));
               largestDecibels = std::max (largestDecibels, std::abs (ApproxMath::gainToDecibels ((float) gain, -200.0f) - 20.0 * std::log10 ((double) (float) gain)));
               largestDecibels = std::max (largestDecibels, std::abs (ApproxMath::powerToDecibels ((float) (gain * gain), -200.0f) - 10.0 * std::log10 ((double) (float) (gain * gain)))); });
    EXPECT_LT (largestGain, 1.0e-6);     // what the rounding of dB x log2 10 / 20 to a float leaves
    EXPECT_LT (largestDecibels, 1.0e-5); // the rounding of a result near -100 dB
}

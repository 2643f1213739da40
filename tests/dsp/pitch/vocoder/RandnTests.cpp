/*
 * Pins the generator to a fixed sequence and checks that its draws look standard normal. The state
 * carries everything between calls, so reseeding restarts the sequence and further draws continue
 * it. One test recomputes the first draw step by step, the other measures the moments and tail of
 * a million draws.
 */
#include "dsp/pitch/vocoder/Randn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vocoder;

namespace
{
std::vector<double> draw (RandnState& state, int count)
{
    std::vector<double> values ((size_t) count);
    for (auto& v : values)
        v = randn (&state);
    return values;
}
} // namespace

TEST (VocoderRandn, ReseedRestartsTheSameSequence)
{
    RandnState state {};
    randn_reseed (&state);
    EXPECT_EQ (state.x, 123456789u);
    EXPECT_EQ (state.y, 362436069u);
    EXPECT_EQ (state.z, 521288629u);
    EXPECT_EQ (state.w, 88675123u);

    const auto first = draw (state, 1000);
    const auto onwards = draw (state, 1000);
    randn_reseed (&state);
    EXPECT_EQ (draw (state, 1000), first);
    EXPECT_NE (first, onwards);

    // The first draw written out: twelve xorshift steps from the seed, the top 28 bits of each w summed.
    std::uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
    double sum = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        const std::uint32_t t = x ^ (x << 11);
        // The old x is already in t, and z must take w before w changes, so the order of these
        // copies matters.
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        sum += (double) (w >> 4);
    }
    // Each term divided by 2^28 = 268435456 lies in 0 ... 1, so twelve of them less 6 have mean 0
    // and variance 12 / 12 = 1.
    EXPECT_DOUBLE_EQ (first[0], sum / 268435456.0 - 6.0);
}

TEST (VocoderRandn, AMillionDrawsAreStandardNormal)
{
    RandnState state {};
    randn_reseed (&state);
    constexpr int count = 1000000;
    double sum = 0.0, squares = 0.0, largest = 0.0;
    int beyondTwoSigma = 0;
    for (int i = 0; i < count; ++i)
    {
        const double v = randn (&state);
        sum += v;
        squares += v * v;
        largest = std::max (largest, std::abs (v));
        beyondTwoSigma += std::abs (v) > 2.0 ? 1 : 0;
    }

    const double mean = sum / count, variance = squares / count - mean * mean;
    EXPECT_NEAR (mean, 0.0, 0.01);
    EXPECT_NEAR (variance, 1.0, 0.01);
    EXPECT_LE (largest, 6.0);
    // A uniform spread of variance 1 ends at sqrt 3, about 1.73, and would put nothing beyond 2.
    EXPECT_NEAR ((double) beyondTwoSigma / count, 0.0455, 0.003); // a normal tail, not a uniform one
}

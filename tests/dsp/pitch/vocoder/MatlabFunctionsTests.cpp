/*
 * Checks numeric helpers of the vocoder against values worked by hand or against slow, direct
 * versions of the same sums. Rounding, interpolation, differences, shifts, deviation and the
 * window use small inputs with known answers. Decimation is compared with a reference that extends
 * the signal, filters it forward and back and picks samples, and is then probed with sines. The
 * FFT filter is compared with a plain double loop.
 */
#include "dsp/pitch/vocoder/MatlabFunctions.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vocoder;

namespace
{
std::vector<double> noiseSignal (int n, juce::int64 seed)
{
    const auto noise = Signals::noise (seed, 1, n, 1.0f);
    return { noise.getReadPointer (0), noise.getReadPointer (0) + n };
}

/** The filter as a difference equation on past inputs and outputs:
    y[n] = b0 x[n] + b1 x[n-1] + b1 x[n-2] + b0 x[n-3] + a1 y[n-1] + a2 y[n-2] + a3 y[n-3]. */
std::vector<double> differenceEquation (const DecimationFilter& c, const std::vector<double>& x)
{
    std::vector<double> y (x.size());
    // Indices before the start read as 0, so the filter starts from rest. The index is signed
    // because n - 3 is negative for the first samples.
    const auto at = [] (const std::vector<double>& v, std::ptrdiff_t i)
    { return i >= 0 ? v[(size_t) i] : 0.0; };
    for (std::ptrdiff_t n = 0; n < (std::ptrdiff_t) x.size(); ++n)
        y[(size_t) n] = c.b0 * at (x, n) + c.b1 * at (x, n - 1) + c.b1 * at (x, n - 2) + c.b0 * at (x, n - 3)
                        + c.a1 * at (y, n - 1) + c.a2 * at (y, n - 2) + c.a3 * at (y, n - 3);
    return y;
}

/** Decimation written out: odd reflection of 9 samples at each end, the filter forward, then over the
    reversed result, and the samples at signal index (n - 1) mod r + k r while below n + 8. */
std::vector<double> directDecimation (const std::vector<double>& x, int r)
{
    const auto n = (int) x.size();
    std::vector<double> extended;
    // The end sample itself is not repeated: i = 0 gives 2 x[0] - x[9] and i = 8 gives 2 x[0] -
    // x[1]. Reading x[9] means that x needs at least 10 samples.
    for (int i = 0; i < 9; ++i)
        extended.push_back (2.0 * x[0] - x[(size_t) (9 - i)]);
    extended.insert (extended.end(), x.begin(), x.end());
    for (int i = 0; i < 9; ++i)
        extended.push_back (2.0 * x[(size_t) (n - 1)] - x[(size_t) (n - 2 - i)]);

    const auto c = GetDecimationFilter (r);
    auto forward = differenceEquation (c, extended);
    // Filtering the reversed output cancels the phase shift of the first pass, and the second
    // reversal restores time order.
    std::reverse (forward.begin(), forward.end());
    auto both = differenceEquation (c, forward);
    std::reverse (both.begin(), both.end());

    std::vector<double> y;
    // The 9 skips the leading reflection. Indices may run into the trailing one: n = 10, r = 3
    // takes 0, 3, ... 15, though the signal ends at 9.
    for (int index = (n - 1) % r; index < n + 8; index += r)
        y.push_back (both[(size_t) (index + 9)]);
    return y;
}
} // namespace

TEST (VocoderMatlabFunctions, RoundingTakesHalvesAwayFromZero)
{
    // Rounding by floor (x + 0.5) would turn -2.5 into -2, so the negative halves tell the two
    // rules apart.
    const std::pair<double, int> cases[] = { { -2.5, -3 }, { 2.5, 3 }, { 0.0, 0 }, { 0.5, 1 }, { -0.5, -1 }, { 1.4999, 1 }, { -1.4999, -1 }, { 7.0, 7 } };
    for (const auto& [x, expected] : cases)
        EXPECT_EQ (matlab_round (x), expected) << x;
}

TEST (VocoderMatlabFunctions, InterpolationFollowsTheSegmentsAndExtrapolatesAtBothEnds)
{
    const double x[] = { 0.0, 1.0, 3.0 };
    const double y[] = { 10.0, 20.0, 0.0 };
    // Beyond the knots the end slopes continue: at -1 the slope 10 gives 10 - 10 = 0, and at 4 the
    // slope (0 - 20) / 2 = -10 gives 0 - 10 = -10.
    const std::pair<double, double> cases[] = {
        { -1.0, 0.0 },  // before the first knot: along the first segment
        { 0.0, 10.0 },  // on a knot
        { 0.5, 15.0 },  // inside the first segment
        { 2.0, 10.0 },  // inside the second
        { 3.0, 0.0 },   // on the last knot
        { 4.0, -10.0 }, // beyond: along the last segment
    };
    for (const auto& [xi, expected] : cases)
    {
        double yi = 0.0;
        interp1 (x, y, 3, &xi, 1, &yi);
        EXPECT_DOUBLE_EQ (yi, expected) << xi;
    }

    // Segment numbers start at 1 and stay within 1 ... 2 for three knots. The inner knot opens the
    // next segment, while the last knot still belongs to the last one.
    const std::pair<double, int> segments[] = { { -1.0, 1 }, { 0.0, 1 }, { 0.99, 1 }, { 1.0, 2 }, { 3.0, 2 }, { 9.0, 2 } };
    for (const auto& [edge, expected] : segments)
    {
        int index = 0;
        histc (x, 3, &edge, 1, &index);
        EXPECT_EQ (index, expected) << edge;
    }

    // A single knot holds its value everywhere.
    const double xi[] = { -5.0, 5.0 };
    double yi[2] = {};
    interp1 (x, y, 1, xi, 2, yi);
    EXPECT_EQ (yi[0], 10.0);
    EXPECT_EQ (yi[1], 10.0);
}

TEST (VocoderMatlabFunctions, GridInterpolationReadsBetweenSamplesAndStaysOnTheGrid)
{
    const double y[] = { 1.0, 3.0, 7.0, 15.0 };
    // Grid 100, 90, 80, 70: a falling axis, as the spectral corrections use it.
    const std::pair<double, double> cases[] = { { 100.0, 1.0 }, { 95.0, 2.0 }, { 82.5, 6.0 }, { 70.0, 15.0 }, { 50.0, 15.0 }, { 130.0, 1.0 } };
    // The position (xi - 100) / -10 is held to 0 ... 3: 82.5 stands at 1.75, giving 3 + 0.75 * 4 =
    // 6, while 50 and 130 take the end samples.
    for (const auto& [xi, expected] : cases)
    {
        double yi = 0.0;
        interp1Q (100.0, -10.0, y, 4, &xi, 1, &yi);
        EXPECT_DOUBLE_EQ (yi, expected) << xi;
    }
}

TEST (VocoderMatlabFunctions, DiffShiftAndStandardDeviation)
{
    const double x[] = { 2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0 };
    double d[7];
    diff (x, 8, d);
    EXPECT_EQ (std::vector<double> (d, d + 7), (std::vector<double> { 2.0, 0.0, 0.0, 1.0, 0.0, 2.0, 2.0 }));

    double shifted[8];
    fftshift (x, 8, shifted);
    EXPECT_EQ (std::vector<double> (shifted, shifted + 8), (std::vector<double> { 5.0, 5.0, 7.0, 9.0, 2.0, 4.0, 4.0, 4.0 }));

    // The mean is 5 and the squared deviations sum to 32, divided by n - 1 = 7. A single value
    // would make that divisor 0, so its deviation is set to 0.
    EXPECT_DOUBLE_EQ (matlab_std (x, 8), std::sqrt (32.0 / 7.0));
    EXPECT_EQ (matlab_std (x, 1), 0.0);
}

TEST (VocoderMatlabFunctions, DecimationMatchesTheDirectFilterForEveryRatio)
{
    for (const int n : { 10, 97, 1000, 1001 })
    {
        const auto x = noiseSignal (n, n);
        for (int r = 2; r <= 12; ++r)
        {
            const auto expected = directDecimation (x, r);
            const int outputs = 1 + n / r;
            std::vector<double> y ((size_t) outputs + 1, 99.0);
            decimate (x.data(), n, r, y.data());

            // The reference can be shorter than the output: n = 10, r = 10 yields only index 9,
            // but 1 + 10 / 10 = 2 outputs are due, and the second must be 0.
            for (int k = 0; k < outputs; ++k)
                EXPECT_NEAR (y[(size_t) k], k < (int) expected.size() ? expected[(size_t) k] : 0.0, 1.0e-12)
                    << "n " << n << ", r " << r << ", output " << k;
            EXPECT_EQ (y[(size_t) outputs], 99.0) << "nothing past 1 + n / r, n " << n << ", r " << r;
        }
    }
}

TEST (VocoderMatlabFunctions, DecimationFiltersHaveUnitGainAtDc)
{
    for (int r = 2; r <= 12; ++r)
    {
        const auto c = GetDecimationFilter (r);
        // At DC all inputs and outputs are constant, so y (1 - a1 - a2 - a3) = (2 b0 + 2 b1) x,
        // and the quotient is the gain.
        EXPECT_NEAR ((2.0 * c.b0 + 2.0 * c.b1) / (1.0 - c.a1 - c.a2 - c.a3), 1.0, 1.0e-9) << "r " << r;
    }

    // Other ratios have no filter: their output is 0.
    for (const int r : { 1, 13 })
    {
        const auto c = GetDecimationFilter (r);
        EXPECT_EQ (c.a1 + c.a2 + c.a3 + c.b0 + c.b1, 0.0);
        const std::vector<double> ones (40, 1.0);
        std::vector<double> y ((size_t) (1 + 40 / r), 5.0);
        decimate (ones.data(), 40, r, y.data());
        for (const double v : y)
            EXPECT_EQ (v, 0.0) << "r " << r;
    }
}

TEST (VocoderMatlabFunctions, DecimationPassesLowFrequenciesAndStopsAliases)
{
    const double rate = 44100.0;
    const int n = 4096;
    for (int r = 2; r <= 12; ++r)
    {
        const double newNyquist = rate / r / 2.0;
        // Unfiltered, 2.5 times the new Nyquist would fold down to half of it. For r = 2 that is
        // 27562.5 Hz, above the input's own limit of 22050 Hz, so the cap of 19845 Hz applies.
        const double alias = std::min (2.5 * newNyquist, 0.45 * rate);
        std::vector<double> low ((size_t) n), high ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            low[(size_t) i] = 1.0 + std::sin (2.0 * std::numbers::pi * 0.1 * newNyquist * i / rate);
            high[(size_t) i] = std::sin (2.0 * std::numbers::pi * alias * i / rate);
        }

        // Zero phase: away from the ends the outputs are the input at their indices, DC and the low sine kept.
        std::vector<double> y ((size_t) (1 + n / r));
        decimate (low.data(), n, r, y.data());
        // The last outputs can stand past the input: for r = 2, k = 2048 means index 4097 of 4096
        // samples. Writing k + 3 < size also avoids unsigned underflow.
        for (size_t k = 2; k + 3 < y.size(); ++k)
            EXPECT_NEAR (y[k], low[(size_t) ((n - 1) % r) + k * (size_t) r], 0.015) << "r " << r << ", output " << k;

        decimate (high.data(), n, r, y.data());
        double largest = 0.0;
        for (size_t k = 20; k + 20 < y.size(); ++k)
            largest = std::max (largest, std::abs (y[k]));
        EXPECT_LT (largest, 0.02) << "r " << r;
    }
}

TEST (VocoderMatlabFunctions, FastFilterEqualsDirectConvolution)
{
    const auto x = noiseSignal (300, 1);
    const auto h = noiseSignal (41, 2);
    // The full convolution has 300 + 41 - 1 = 340 samples, so 512 points keep the circular result
    // from wrapping, and the outputs from 340 on must be 0.
    const int size = 512;
    ForwardRealFFT forward;
    InverseRealFFT inverse;
    InitializeForwardRealFFT (size, &forward);
    InitializeInverseRealFFT (size, &inverse);

    std::vector<double> y ((size_t) size);
    fast_fftfilt (x.data(), (int) x.size(), h.data(), (int) h.size(), size, &forward, &inverse, y.data());

    for (int i = 0; i < size; ++i)
    {
        double expected = 0.0;
        for (int j = 0; j < (int) h.size(); ++j)
            if (i - j >= 0 && i - j < (int) x.size())
                expected += h[(size_t) j] * x[(size_t) (i - j)];
        EXPECT_NEAR (y[(size_t) i], expected, 1.0e-12) << i;
    }
}

TEST (VocoderMatlabFunctions, NuttallWindowValues)
{
    double w[5];
    NuttallWindow (5, w);
    const double expected[] = { 0.0, 0.211536, 1.0, 0.211536, 0.0 }; // t = 0, 1/4, 1/2, 3/4, 1
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (w[i], expected[i], 1.0e-12) << i;

    double single = 0.0;
    // With one point, t = i / (n - 1) would divide by zero, so the window is 1 there.
    NuttallWindow (1, &single);
    EXPECT_EQ (single, 1.0);
}

/*
 * Compares the extractor's single-precision feature row with a slow reference that computes each
 * feature from its definition in double precision. expectRowMatchesReference runs both on one
 * window and allows each feature a tolerance. The other tests pin down what the reference
 * comparison leaves open: a window of one sample, pure silence, a long sine, and an extractor
 * whose scratch memory was used for a longer window before.
 */
#include "dsp/clean/breath/BreathFeatures.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ZuvovIvez;
namespace F = ZuvovIvez::BreathFeature;

namespace
{
constexpr double analysisRate = 44100.0;
constexpr double pi = juce::MathConstants<double>::pi;

/** The features straight from their definitions, in double precision with a direct DFT. */
std::array<double, F::count> referenceFeatures (const std::vector<float>& window)
{
    const auto n = (int64_t) window.size();
    std::array<double, F::count> out {};
    std::vector<double> x (window.begin(), window.end());

    // The peak starts at 1e-12 instead of 0, so a silent window has thresholds above zero. No
    // sample then counts as active, and the divisions further down stay defined.
    double peak = 1e-12, sumSq = 0.0;
    for (const auto v : x)
    {
        peak = std::max (peak, std::abs (v));
        sumSq += v * v;
    }

    out[F::durationSec] = (double) n / analysisRate;
    out[F::peak] = peak;
    out[F::rms] = std::sqrt (sumSq / (double) n + 1e-12);
    out[F::rmsDb] = 20.0 * std::log10 (out[F::rms] + 1e-12);
    out[F::crest] = peak / (out[F::rms] + 1e-12);

    int64_t first = -1, last = -1, half = -1;
    for (int64_t i = 0; i < n; ++i)
    {
        if (std::abs (x[(size_t) i]) >= 0.1 * peak)
        {
            first = first < 0 ? i : first;
            last = i;
        }
        if (half < 0 && std::abs (x[(size_t) i]) >= 0.5 * peak)
            half = i;
    }
    // Both positions are fractions of the window, while the active time counts its first and last
    // sample, hence the + 1. A single active sample lasts 1 / 44100 s, not 0.
    out[F::onsetPos] = first >= 0 ? (double) first / (double) n : 0.0;
    out[F::offsetPos] = first >= 0 ? (double) last / (double) n : 0.0;
    out[F::activeSec] = first >= 0 ? (double) (last - first + 1) / analysisRate : 0.0;
    out[F::halfPeakSec] = (double) (half >= 0 ? half : n) / analysisRate;

    // The transform length is the smallest power of two that holds the window, with zeros behind
    // it: 3000 samples give 4096 points and 2049 bins. One sample gives a length of 1 and a single
    // bin.
    int64_t size = 1;
    while (size < n)
        size *= 2;
    const auto bins = size / 2 + 1;
    std::vector<double> windowed ((size_t) n), cosTable ((size_t) size), sinTable ((size_t) size);
    // This Hann window divides by n - 1, so it is symmetric and both end samples become zero. One
    // sample would divide by zero and keeps the weight 1; two samples are both wiped out.
    for (int64_t i = 0; i < n; ++i)
        windowed[(size_t) i] = x[(size_t) i] * (n == 1 ? 1.0 : 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (n - 1)));
    for (int64_t i = 0; i < size; ++i)
    {
        cosTable[(size_t) i] = std::cos (2.0 * pi * (double) i / (double) size);
        sinTable[(size_t) i] = -std::sin (2.0 * pi * (double) i / (double) size);
    }

    std::vector<double> magnitude ((size_t) bins);
    for (int64_t k = 0; k < bins; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int64_t i = 0; i < n; ++i)
        {
            // The phase repeats every size steps, so the remainder finds the angle in a table of
            // one turn. With size 4096, k = 2048 and i = 3, the product 6144 becomes 2048, half a
            // turn.
            const auto turn = (size_t) ((k * i) % size);
            re += windowed[(size_t) i] * cosTable[turn];
            im += windowed[(size_t) i] * sinTable[turn];
        }
        magnitude[(size_t) k] = std::hypot (re, im);
    }

    double total = 0.0, weighted = 0.0, logs = 0.0, plain = 0.0;
    std::array<double, 4> band {};
    // Each band includes its lower edge and excludes its upper one, so no bin counts twice. Bins
    // below 20 Hz or from 16 kHz up still count in the total, so the four shares may add up to
    // less than 1.
    const double edges[] = { 20.0, 250.0, 1000.0, 5000.0, 16000.0 };
    for (int64_t k = 0; k < bins; ++k)
    {
        const auto f = (double) k * analysisRate / (double) size, m = magnitude[(size_t) k];
        total += m;
        weighted += f * m;
        // The same 1e-12 goes into the logarithm and the plain mean. With every magnitude at zero,
        // both means are then 1e-12 and the flatness is 1.
        logs += std::log (m + 1e-12);
        plain += m + 1e-12;
        for (int b = 0; b < 4; ++b)
            if (f >= edges[b] && f < edges[b + 1])
                band[(size_t) b] += m;
    }
    const auto rolloff = [&] (double share)
    {
        double running = 0.0;
        // Returns the first bin where the running sum reaches the share. Magnitudes 1, 2, 1 with a
        // share of 0.85 need 3.4; the sums are 1, 3, 4, so bin 2 is taken. A zero total is reached
        // at bin 0.
        for (int64_t k = 0; k < bins; ++k)
            if ((running += magnitude[(size_t) k]) >= share * total)
                return (double) k * analysisRate / (double) size;
        return (double) (bins - 1) * analysisRate / (double) size;
    };
    out[F::centroidHz] = weighted / (1e-12 + total);
    out[F::rolloff85Hz] = rolloff (0.85);
    out[F::rolloff95Hz] = rolloff (0.95);
    out[F::flatness] = std::exp (logs / (double) bins) / (plain / (double) bins);
    for (int b = 0; b < 4; ++b)
        out[(size_t) F::bandLow + (size_t) b] = band[(size_t) b] / (1e-12 + total);

    const auto sign = [] (double v)
    { return (v > 0.0) - (v < 0.0); };
    double crossings = 0.0;
    // A jump between signs differs by 2 and counts as one crossing, a step to or from zero as
    // half. For 0, 0.5, 0, -0.5, 0 the four steps add up to 2, a rate of 0.5.
    for (int64_t i = 1; i < n; ++i)
        crossings += 0.5 * std::abs (sign (x[(size_t) i]) - sign (x[(size_t) i - 1]));
    out[F::zeroCrossRate] = n > 1 ? crossings / (double) (n - 1) : 0.0;

    // Integer division sets the quarters: 1023 samples split at 255, 511 and 767. One sample gives
    // the bounds 0, 0, 0, 0, 1, so only the last quarter holds it and the empty ones report 0.
    const int64_t bounds[] = { 0, n / 4, n / 2, 3 * n / 4, n };
    for (int q = 0; q < 4; ++q)
    {
        double s = 0.0;
        for (auto i = bounds[q]; i < bounds[q + 1]; ++i)
            s += x[(size_t) i] * x[(size_t) i];
        const auto count = bounds[q + 1] - bounds[q];
        out[(size_t) F::rmsQ1 + (size_t) q] = count > 0 ? std::sqrt (s / (double) count + 1e-12) : 0.0;
    }
    return out;
}

using Signals::samplesOf;

std::vector<float> sine (int n, double hz, float amplitude) { return samplesOf (Signals::sine (1, n, hz, analysisRate, amplitude)); }

std::vector<float> noise (int n, float amplitude, juce::int64 seed) { return samplesOf (Signals::noise (seed, 1, n, amplitude)); }

/** Quiet lead-in and tail around a noise burst, a few exact zeros among the samples. */
std::vector<float> breathLikeBurst (int n)
{
    auto x = noise (n, 0.002f, 7);
    const auto burst = noise (n / 3, 0.3f, 8);
    for (int i = 0; i < n / 3; ++i)
        x[(size_t) (n / 3 + i)] += burst[(size_t) i] * (float) std::sin (pi * i / (n / 3));
    // Exact zeros inside the noise make the half crossings matter, which random samples alone
    // would hardly ever do.
    for (int i = 0; i < n; i += 97)
        x[(size_t) i] = 0.0f;
    return x;
}

void expectRowMatchesReference (const std::vector<float>& window, const char* what)
{
    BreathFeatureExtractor extractor;
    const auto& row = extractor.extract (window.data(), (int) window.size());
    const auto reference = referenceFeatures (window);

    // Repeats the reference's transform length to get the bin spacing. A rolloff may land one bin
    // off, because rounding can decide which bin reaches the share; for 3000 samples that allows
    // about 10.9 Hz. The other features get 1e-4, taken relative to the expected value once that
    // exceeds 1.
    int64_t size = 1;
    while (size < (int64_t) window.size())
        size *= 2;
    const auto binHz = analysisRate / (double) size;

    for (int f = 0; f < F::count; ++f)
    {
        const auto expected = reference[(size_t) f];
        const auto tolerance = f == F::rolloff85Hz || f == F::rolloff95Hz ? binHz * 1.01 // a running sum on a bin edge
                                                                          : 1e-4 * std::max (1.0, std::abs (expected));
        EXPECT_NEAR (row[(size_t) f], expected, tolerance) << what << ", feature " << f;
    }
}
} // namespace

TEST (BreathFeatures, MatchDoublePrecisionDefinitions)
{
    expectRowMatchesReference (breathLikeBurst (3000), "breath-like burst");
    expectRowMatchesReference (sine (4410, 2000.0, 0.5f), "2 kHz sine");
    expectRowMatchesReference (noise (1023, 0.1f, 3), "noise of an odd length");
    expectRowMatchesReference ({ 0.3f, -0.2f }, "two samples (zero Hann window)");
    expectRowMatchesReference ({ 0.0f, 0.5f, 0.0f, -0.5f, 0.0f }, "zeros between signs count half crossings");
}

TEST (BreathFeatures, OneSampleWindow)
{
    BreathFeatureExtractor extractor;
    const float x = -0.25f;
    const auto& row = extractor.extract (&x, 1);

    EXPECT_FLOAT_EQ (row[F::durationSec], 1.0f / 44100.0f);
    EXPECT_FLOAT_EQ (row[F::peak], 0.25f);
    EXPECT_EQ (row[F::onsetPos], 0.0f);
    EXPECT_FLOAT_EQ (row[F::activeSec], 1.0f / 44100.0f);
    EXPECT_EQ (row[F::halfPeakSec], 0.0f);
    // One bin at 0 Hz: every spectral frequency is 0 and no band holds it.
    for (const auto f : { F::centroidHz, F::rolloff85Hz, F::rolloff95Hz, F::bandLow, F::bandLowMid, F::bandMid, F::bandHigh })
        EXPECT_EQ (row[(size_t) f], 0.0f) << "feature " << f;
    EXPECT_FLOAT_EQ (row[F::flatness], 1.0f);
    EXPECT_EQ (row[F::zeroCrossRate], 0.0f);
    EXPECT_EQ (row[F::rmsQ1], 0.0f);
    EXPECT_EQ (row[F::rmsQ2], 0.0f);
    EXPECT_EQ (row[F::rmsQ3], 0.0f);
    EXPECT_FLOAT_EQ (row[F::rmsQ4], 0.25f);
}

TEST (BreathFeatures, Silence)
{
    BreathFeatureExtractor extractor;
    const std::vector<float> silence (1000, 0.0f);
    const auto& row = extractor.extract (silence.data(), (int) silence.size());

    EXPECT_EQ (row[F::peak], 1e-12f);
    EXPECT_EQ (row[F::onsetPos], 0.0f);
    EXPECT_EQ (row[F::offsetPos], 0.0f);
    EXPECT_EQ (row[F::activeSec], 0.0f);
    // No sample reaches half of the 1e-12 peak floor, so the time to half peak is the whole
    // window. The level below comes from sqrt(1e-12) = 1e-6, which is -120 dB.
    EXPECT_FLOAT_EQ (row[F::halfPeakSec], 1000.0f / 44100.0f);
    EXPECT_NEAR (row[F::rmsDb], -120.0f, 0.01f);
    EXPECT_TRUE (std::isfinite (row[F::crest]) && std::isfinite (row[F::flatness]));
}

TEST (BreathFeatures, SineSitsInTheMidBand)
{
    BreathFeatureExtractor extractor;
    const auto window = sine (31752, 2000.0, 0.3f); // a dense probe's length after resampling
    const auto& row = extractor.extract (window.data(), (int) window.size());

    EXPECT_NEAR (row[F::centroidHz], 2000.0f, 20.0f);
    EXPECT_GT (row[F::bandMid], 0.95f);
    // A sine changes sign twice per cycle, so 2 * 2000 / 44100 gives about 0.0907 crossings per
    // sample.
    EXPECT_NEAR (row[F::zeroCrossRate], 2.0f * 2000.0f / 44100.0f, 1e-3f);
}

TEST (BreathFeatures, ReusedScratchGivesTheSameRowAsAFreshExtractor)
{
    const auto longWindow = noise (20000, 0.5f, 1);
    const auto shortWindow = breathLikeBurst (700);

    BreathFeatureExtractor reused, fresh;
    reused.extract (longWindow.data(), (int) longWindow.size());
    // The row is copied and compared exactly. Anything left from the 20000-sample window that
    // entered the sums for these 700 samples would make it differ from the fresh extractor's row.
    const auto afterLong = reused.extract (shortWindow.data(), (int) shortWindow.size());

    EXPECT_EQ (afterLong, fresh.extract (shortWindow.data(), (int) shortWindow.size()));
}

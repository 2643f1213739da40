/*
 * Checks the arithmetic behind the scope's curves on plain buffers, with no scope or audio
 * involved. The functions take the caller's arrays: the neighbour average and the change of bin
 * grid overwrite the bins in place, while the path builder reads magnitudes through a height
 * function and writes a path plus the points it keeps for the next call. Most expected numbers are
 * worked out by hand from bin positions and decibels, so a change of window width, clamp or grid
 * shows as a wrong value. The kept points are the one piece of state carried between calls, and
 * they are tested against paths built from nothing.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeMicPreCurve.h"
#include "ui/displays/scope/ScopeSpectrumMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct Point
{
    float x, y;
};

// Takes one point per path element from x1 and y1, which is the element's end for a move or a
// line. A curve ends in x2 or x3 instead, so this suits only paths made of straight pieces.
std::vector<Point> pointsOf (const juce::Path& path)
{
    std::vector<Point> points;
    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({ it.x1, it.y1 });
    return points;
}
} // namespace

// The windows in the table fit a half-width of a fifth of the bin number, rounded down and never
// under 2, cut off at bin 1 and at the last bin. Bin 90 has a half-width of 18 and so averages
// bins 72 to 108.
TEST (ScopeSpectrumMath, TheNeighbourAverageIsTheMeanOfAWindowThatWidensWithTheBin)
{
    constexpr int numBins = 2048;
    struct Case
    {
        int spikeAt, bin;
        float expected;
    };
    // A single spike of 1 averages to one over the window's length wherever the window reaches it,
    // so each value reveals both the width and the edges. Bin 81 ends at 97 and misses the spike
    // at 100, which catches a window that is too wide.
    const Case cases[] = {
        { 100, 100, 1.0f / 41.0f }, // bins 80 .. 120
        { 100, 90, 1.0f / 37.0f },  // bins 72 .. 108
        { 100, 81, 0.0f },          // bins 65 .. 97
        { 100, 120, 1.0f / 49.0f }, // bins 96 .. 144
        { 1, 1, 1.0f / 3.0f },      // at least two either side, from bin 1 on: bins 1 .. 3
        { 1, 3, 1.0f / 5.0f },      // bins 1 .. 5
        { 0, 1, 0.0f },             // bin 0 is in no window ...
        { 0, 0, 0.0f },
        { 5, 0, 0.0f },                // ... and is always 0
        { 2047, 2047, 1.0f / 410.0f }, // the last window ends at the last bin: bins 1638 .. 2047
        { 2047, 1706, 1.0f / 683.0f }, // bins 1365 .. 2047
    };
    std::vector<float> bins (numBins);
    std::vector<double> sums (numBins + 1);
    for (const auto& c : cases)
    {
        // The average replaces the bins themselves, so the spike has to be set up again for every
        // case.
        std::fill (bins.begin(), bins.end(), 0.0f);
        bins[(size_t) c.spikeAt] = 1.0f;
        ScopeSpectrumMath::averageNeighbours (bins.data(), numBins, sums.data());
        EXPECT_NEAR (bins[(size_t) c.bin], c.expected, 1.0e-7f) << "spike at " << c.spikeAt << ", bin " << c.bin;
    }

    // A quiet bin next to loud ones keeps its own level.
    std::fill (bins.begin(), bins.end(), 1.0e-7f);
    // The loud bins add up to about 1e5, where neighbouring floats lie 0.0078 apart and a
    // difference of running totals would swallow 1e-7. The sums buffer is double for that reason.
    // Bin 2000 averages from bin 1600 on, well clear of the loud ones.
    std::fill (bins.begin(), bins.begin() + 1000, 100.0f);
    ScopeSpectrumMath::averageNeighbours (bins.data(), numBins, sums.data());
    EXPECT_NEAR (bins[2000], 1.0e-7f, 1.0e-12f);
}

// The shares fit 1 - exp(-step / 0.18 s), with the step held between 1/240 s and 1/15 s. A
// sixtieth gives 1 - exp(-0.0926) = 0.08844, and a fifteenth gives 0.3095. A last time of 0 means
// there was no update yet.
TEST (ScopeSpectrumMath, TheDisplayMovesWithATimeConstantOfAFifthOfASecondOverAClampedStep)
{
    struct Case
    {
        double now, last, share;
    };
    for (const auto& c : { Case { 10.0, 0.0, 0.08844 }, // no smoothing yet: a sixtieth
                           Case { 10.0, 10.0 - 1.0 / 60.0, 0.08844 },
                           Case { 10.0, 9.0, 0.3095 },           // a gap of a second counts as a fifteenth
                           Case { 10.0, 10.0 - 0.001, 0.02288 }, // at least 1/240 s
                           Case { 10.0, 10.5, 0.02288 } })       // a clock that went back
        EXPECT_NEAR (ScopeSpectrumMath::smoothingShare (c.now, c.last), c.share, 5.0e-5) << c.now << " after " << c.last;
}

TEST (ScopeSpectrumMath, AnotherBinGridReadsTheSameFrequencies)
{
    std::vector<float> bins (2048, 0.0f);
    bins[100] = 1.0f;
    bins[1500] = 0.5f;
    // Halving the grid makes bin k read old bin 2k, so 100 moves to 50 and 1500 to 750. The count
    // runs over all 2048 entries, so stale values left in the upper half would fail it.
    ScopeSpectrumMath::followBinGrid (bins.data(), 2048, 1024);
    EXPECT_EQ (bins[50], 1.0f);
    EXPECT_EQ (bins[750], 0.5f);
    EXPECT_EQ (std::count (bins.begin(), bins.end(), 0.0f), 2046) << "nothing else, and nothing past the new grid";

    // Doubling the grid reads new bin k at old position k / 2 and interpolates. Bins 99 and 101
    // fall at 49.5 and 50.5, halfway between the 1 and a 0, and therefore get 0.5.
    ScopeSpectrumMath::followBinGrid (bins.data(), 1024, 2048);
    EXPECT_EQ (bins[100], 1.0f);
    EXPECT_EQ (bins[99], 0.5f);
    EXPECT_EQ (bins[101], 0.5f);
    EXPECT_EQ (bins[1500], 0.5f);
    EXPECT_EQ (bins[98], 0.0f);
}

TEST (ScopeSpectrumMath, ThePathCrossesThePlotOnALogGridFrom20HzToTheTopFrequency)
{
    const juce::Rectangle<int> plot (10, 20, 40, 100);
    std::vector<float> values (2048, 0.0f);
    juce::Path path;
    ScopeSpectrumMath::PathPoints kept;
    // Path and kept points are shared by all calls of this lambda, so later builds also run on
    // points left by an earlier rate or size.
    const auto build = [&] (double rate, int fftSize = 4096)
    { return ScopeSpectrumMath::rebuildPath (path, kept, plot, rate, fftSize, fftSize / 2, values.data(), ScopeSpectrumMath::spectrumHeight); };

    // Silence lies on the bottom edge, at 64 points even for a plot 40 pixels wide.
    ASSERT_TRUE (build (48000.0));
    auto points = pointsOf (path);
    ASSERT_EQ (points.size(), 64u);
    // The last point lies at x + width - 1 = 49, but silence lies at y + height = 120, one past
    // the last pixel row.
    EXPECT_EQ (points.front().x, 10.0f);
    EXPECT_EQ (points.back().x, 49.0f);
    for (const auto& p : points)
        EXPECT_EQ (p.y, 120.0f);

    // Where the grid ends: 16 kHz at 32 kHz (the last bin), 20 kHz at 48 kHz (between bins 1706 and 1707).
    struct Case
    {
        double rate;
        std::vector<int> loudBins;
        bool lastPointLoud;
    };
    // At 48 kHz, 20 kHz falls on bin 20000 * 4096 / 48000 = 1706.67, so both bins around it must
    // be loud for the point to reach the top exactly. Bins from 1708 up lie above the scale and
    // must not leak in. The point before the last reads near bin 1529, which stays silent.
    for (const auto& c : { Case { 32000.0, { 2047 }, true }, Case { 48000.0, { 1706, 1707 }, true }, Case { 48000.0, { 1708, 2047 }, false } })
    {
        std::fill (values.begin(), values.end(), 0.0f);
        for (const auto bin : c.loudBins)
            values[(size_t) bin] = 1.0f;
        ASSERT_TRUE (build (c.rate));
        points = pointsOf (path);
        EXPECT_EQ (points.back().y, c.lastPointLoud ? 20.0f : 120.0f) << c.rate;
        EXPECT_EQ (points[points.size() - 2].y, 120.0f) << c.rate;
    }

    // The first point reads 20 Hz: bin 1.71 of 4096 at 48 kHz, bin 0.85 of 2048 (read as bin 1).
    std::fill (values.begin(), values.end(), 0.0f);
    values[1] = 1.0e-2f; // -40 dB
    values[2] = 1.0e-3f; // -60 dB
    ASSERT_TRUE (build (48000.0));
    // Magnitudes are interpolated before they become decibels. Position 1.7067 gives 0.01 - 0.009
    // * 0.7067 = 0.00364, about -48.8 dB, a height of 0.39 and a y near 81. Interpolating the
    // decibels would land elsewhere.
    const float expected20Hz = 120.0f - 100.0f * ScopeSpectrumMath::spectrumHeight (1.0e-2f + (1.0e-3f - 1.0e-2f) * (20.0f * 4096.0f / 48000.0f - 1.0f));
    EXPECT_NEAR (pointsOf (path).front().y, expected20Hz, 1.0e-3f);
    ASSERT_TRUE (build (48000.0, 2048));
    EXPECT_NEAR (pointsOf (path).front().y, 120.0f - 100.0f * 0.5f, 1.0e-3f);

    // No rate, a top frequency of 20 Hz or less, or a plot under 5 pixels: the path stays as it was.
    const auto before = pointsOf (path);
    // A rate of 40 Hz puts half the rate at exactly 20 Hz, which leaves the log scale no span. The
    // refusal has to come before the path is touched, since the comparison below expects the old
    // points.
    for (const auto rate : { 0.0, -48000.0, 40.0 })
        EXPECT_FALSE (ScopeSpectrumMath::rebuildPath (path, kept, plot, rate, 4096, 2048, values.data(), ScopeSpectrumMath::spectrumHeight)) << rate;
    for (const auto small : { juce::Rectangle<int> (0, 0, 4, 100), juce::Rectangle<int> (0, 0, 100, 4), juce::Rectangle<int> (0, 0, 0, 0) })
        EXPECT_FALSE (ScopeSpectrumMath::rebuildPath (path, kept, small, 48000.0, 4096, 2048, values.data(), ScopeSpectrumMath::spectrumHeight));
    const auto after = pointsOf (path);
    ASSERT_EQ (after.size(), before.size());
    EXPECT_TRUE (std::equal (after.begin(), after.end(), before.begin(), [] (Point a, Point b)
                             { return a.x == b.x && a.y == b.y; }));
}

TEST (ScopeSpectrumMath, APathRebuiltOnKeptPointsIsThePathBuiltAfreshAndItsPointsAreKept)
{
    // One set of kept points through changes of the plot, the rate and the transform, one at a time: every rebuild
    // must read where a first build reads, bit for bit.
    std::vector<float> values (2048);
    // A ripple under a falling slope makes neighbouring bins differ, so a point that still reads
    // its old position gets another y.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.5f * (1.0f + std::sin (0.37f * (float) i)) / (1.0f + 0.01f * (float) i);
    struct Case
    {
        juce::Rectangle<int> plot;
        double rate;
        int fftSize;
    };
    // The order matters, because each row meets the points kept from the row before. The second
    // repeats the first, the sixth changes the height alone, and the last shifts the plot by one
    // pixel in x alone.
    const Case cases[] = {
        { { 20, 44, 528, 186 }, 48000.0, 4096 },
        { { 20, 44, 528, 186 }, 48000.0, 4096 },
        { { 20, 44, 528, 186 }, 44100.0, 4096 },
        { { 20, 44, 528, 186 }, 44100.0, 2048 },
        { { 13, 29, 343, 121 }, 44100.0, 2048 },
        { { 13, 29, 343, 150 }, 44100.0, 2048 },
        { { 13, 29, 40, 150 }, 96000.0, 4096 },
        { { 14, 29, 40, 150 }, 96000.0, 4096 },
    };
    juce::Path kept;
    ScopeSpectrumMath::PathPoints keptPoints;
    for (const auto& c : cases)
    {
        juce::Path afresh;
        ScopeSpectrumMath::PathPoints freshPoints;
        const auto numBins = c.fftSize / 2;
        ASSERT_TRUE (ScopeSpectrumMath::rebuildPath (afresh, freshPoints, c.plot, c.rate, c.fftSize, numBins, values.data(), ScopeSpectrumMath::spectrumHeight));
        ASSERT_TRUE (ScopeSpectrumMath::rebuildPath (kept, keptPoints, c.plot, c.rate, c.fftSize, numBins, values.data(), ScopeSpectrumMath::spectrumHeight));
        const auto expected = pointsOf (afresh);
        const auto got = pointsOf (kept);
        ASSERT_EQ (got.size(), expected.size()) << c.plot.toString() << " " << c.rate << " " << c.fftSize;
        // The kept points are x and y in turn, two floats per point.
        ASSERT_EQ (keptPoints.xy.size(), 2 * got.size());
        for (size_t k = 0; k < got.size(); ++k)
        {
            EXPECT_EQ (got[k].x, expected[k].x) << "point " << k << " of " << c.plot.toString() << " " << c.rate << " " << c.fftSize;
            EXPECT_EQ (got[k].y, expected[k].y) << "point " << k << " of " << c.plot.toString() << " " << c.rate << " " << c.fftSize;
            EXPECT_EQ (keptPoints.xy[2 * k], got[k].x);
            EXPECT_EQ (keptPoints.xy[2 * k + 1], got[k].y);
        }
    }
}

TEST (ScopeSpectrumMath, TheSpectrumSpans80DecibelsAndTheMicPreGainTheLowerThirdUpTo12)
{
    struct Case
    {
        float (*heightOf) (float);
        float value, height;
    };
    // The spectrum's height is 1 + dB / 80, so 0.01 (-40 dB) lies halfway and 1e-4 on the bottom.
    // The gain's height is dB / 36, capped at 12 dB: a ratio of 2 gives 6.02 / 36 = 0.167, and 10
    // stops at a third. Zero and negative values have no logarithm and must give 0.
    const Case cases[] = {
        { ScopeSpectrumMath::spectrumHeight, 1.0f, 1.0f },
        { ScopeSpectrumMath::spectrumHeight, 2.0f, 1.0f },
        { ScopeSpectrumMath::spectrumHeight, 0.01f, 0.5f },
        { ScopeSpectrumMath::spectrumHeight, 1.0e-4f, 0.0f },
        { ScopeSpectrumMath::spectrumHeight, 1.0e-6f, 0.0f },
        { ScopeSpectrumMath::spectrumHeight, 0.0f, 0.0f },
        { ScopeSpectrumMath::spectrumHeight, -1.0f, 0.0f },
        { ScopeMicPreCurve::gainHeight, 1.0f, 0.0f },
        { ScopeMicPreCurve::gainHeight, 0.0f, 0.0f }, // not measured yet
        { ScopeMicPreCurve::gainHeight, 0.5f, 0.0f },
        { ScopeMicPreCurve::gainHeight, 2.0f, 20.0f * std::log10 (2.0f) / 36.0f },
        { ScopeMicPreCurve::gainHeight, ScopeMicPreCurve::maxGainRatio, 1.0f / 3.0f },
        { ScopeMicPreCurve::gainHeight, 10.0f, 1.0f / 3.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.heightOf (c.value), c.height, 1.0e-5f) << c.value;
}

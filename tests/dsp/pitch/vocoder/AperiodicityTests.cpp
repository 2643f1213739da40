/*
 * Runs the aperiodicity estimator on synthetic vowels and checks the rows it writes, together with
 * the voicing measure and the band count. The tests get their rows from aperiodicities, which
 * sizes one row per frame, passes the estimator raw pointers into them and returns the filled
 * rows. A frame judged unvoiced shows up as a row holding one constant, and isFull looks for
 * exactly that. The voicing measure draws on a noise state, so a test reseeds that state before a
 * comparison that depends on it.
 */
#include "dsp/pitch/vocoder/Aperiodicity.h"
#include "dsp/pitch/vocoder/VocoderFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vocoder;

namespace
{
// isFull compares with ==, so this must be the very double that the estimator writes, not merely a
// value close to it.
constexpr double full = 0.999999999999;

using VocoderFixture::vowel;

// The threshold is set after InitializeAperiodicityOption, which writes its own 0.85 and would
// undo an earlier assignment.
AperiodicityOption withThreshold (double threshold)
{
    AperiodicityOption option {};
    InitializeAperiodicityOption (&option);
    option.threshold = threshold;
    return option;
}

/** The aperiodicity rows of frames at the given times and F0s, over rows that held something else before. */
std::vector<std::vector<double>> aperiodicities (const std::vector<double>& x, int fs, const std::vector<double>& times,
                                                 const std::vector<double>& f0, int fftSize, const AperiodicityOption& option = withThreshold (0.85))
{
    // One value per bin from 0 Hz to fs / 2. The -1.0 lies outside the range of a ratio, so a bin
    // left unwritten fails the checks on the row.
    std::vector<std::vector<double>> rows (times.size(), std::vector<double> ((size_t) fftSize / 2 + 1, -1.0));
    std::vector<double*> pointers;
    for (auto& row : rows)
        pointers.push_back (row.data());
    EstimateAperiodicity (x.data(), (int) x.size(), fs, times.data(), f0.data(), (int) times.size(), fftSize, &option, pointers.data());
    return rows;
}

bool isFull (const std::vector<double>& row)
{
    return std::all_of (row.begin(), row.end(), [] (double v)
                        { return v == full; });
}
} // namespace

TEST (VocoderAperiodicity, UnvoicedFramesAndAnEmptySignalKeepFullAperiodicity)
{
    AperiodicityOption option {};
    InitializeAperiodicityOption (&option);
    EXPECT_EQ (option.threshold, 0.85);

    const int fs = 44100;
    const auto x = vowel (150.0, fs, 8192);
    // Zero and negative F0s both count as unvoiced. The voiced frame between them shows that the
    // decision is taken frame by frame.
    const auto rows = aperiodicities (x, fs, { 0.05, 0.09, 0.1 }, { 0.0, 150.0, -3.0 }, 2048);
    EXPECT_TRUE (isFull (rows[0]));
    EXPECT_FALSE (isFull (rows[1]));
    EXPECT_TRUE (isFull (rows[2]));
    EXPECT_TRUE (isFull (aperiodicities ({}, fs, { 0.05 }, { 150.0 }, 2048)[0]));

    // A threshold below 0 still leaves an unvoiced frame alone.
    EXPECT_TRUE (isFull (aperiodicities (x, fs, { 0.05 }, { 0.0 }, 2048, withThreshold (-1.0))[0]));
}

TEST (VocoderAperiodicity, AVoicingMeasureAtTheThresholdKeepsFullAperiodicity)
{
    const int fs = 48000;
    const auto x = vowel (210.0, fs, 8192);
    RandnState noise {};
    // The two row checks below need this measure to equal, to the last bit, the one the estimator
    // compares with its threshold, so the noise has to start from the seeded state.
    randn_reseed (&noise);
    const double measure = GetAperiodicityVoicingMeasure (x.data(), (int) x.size(), fs, 0.08, 210.0, &noise);
    EXPECT_GT (measure, 0.85); // a vowel's power lies below 4 kHz
    EXPECT_LE (measure, 1.0);

    EXPECT_TRUE (isFull (aperiodicities (x, fs, { 0.08 }, { 210.0 }, 2048, withThreshold (measure))[0]));
    // One double below the measure is enough to make the frame voiced, so the measure must exceed
    // the threshold strictly.
    EXPECT_FALSE (isFull (aperiodicities (x, fs, { 0.08 }, { 210.0 }, 2048, withThreshold (std::nextafter (measure, 0.0)))[0]));

    // White noise spreads its power evenly: half of 100 Hz ... 7.9 kHz lies below 4 kHz.
    const auto white = Signals::noise (5, 1, 8192, 0.5f);
    const std::vector<double> hiss (white.getReadPointer (0), white.getReadPointer (0) + 8192);
    randn_reseed (&noise);
    EXPECT_NEAR (GetAperiodicityVoicingMeasure (hiss.data(), 8192, fs, 0.08, 210.0, &noise), 0.5, 0.1);
    EXPECT_EQ (GetAperiodicityVoicingMeasure (hiss.data(), 8192, fs, 0.08, 0.0, &noise), 0.0);
}

TEST (VocoderAperiodicity, TheBandCurveIsPinnedAtBothEndsAndStraightInDecibelsBetweenBands)
{
    // The counts fit one band per 3 kHz up to fs / 2 - 3 kHz, with at most five: 22050 Hz gives
    // 8025 / 3000, so 2, and 8000 Hz gives 1000 / 3000, so 0.
    const std::pair<int, int> bandCounts[] = { { 44100, 5 }, { 48000, 5 }, { 96000, 5 }, { 22050, 2 }, { 16000, 1 }, { 8000, 0 } };
    for (const auto& [fs, count] : bandCounts)
        EXPECT_EQ (GetAperiodicityBandCount (fs), count) << fs;

    for (const int fs : { 44100, 48000, 22050 })
    {
        const int fftSize = fs == 22050 ? 1024 : 2048, last = fftSize / 2;
        const auto row = aperiodicities (vowel (130.0, fs, 8192), fs, { 0.09 }, { 130.0 }, fftSize)[0];
        EXPECT_DOUBLE_EQ (row[0], 0.001) << fs;
        EXPECT_LT (row[(size_t) last], 1.0) << fs;
        EXPECT_GT (row[(size_t) last], 1.0 - 1.0e-12) << fs;

        // Between the knots at 0 Hz, the band centres and fs / 2, the curve is a straight line in dB; at 22.05 kHz
        // the last line runs from 6 kHz to fs / 2 with no knot at 9 kHz.
        std::vector<double> knots { 0.0 };
        for (int i = 1; i <= GetAperiodicityBandCount (fs); ++i)
            knots.push_back (3000.0 * i);
        knots.push_back (fs / 2.0);
        const double binHz = (double) fs / fftSize;
        for (int k = 1; k < last; ++k)
        {
            // A bin is skipped when a knot lies strictly between its neighbours. At 48 kHz bins
            // are 23.4375 Hz apart and 3 kHz is exactly bin 128, so only that bin is skipped; at
            // 44.1 kHz the knot falls between bins 139 and 140 and both are.
            const double below = (k - 1) * binHz, above = (k + 1) * binHz;
            if (std::any_of (knots.begin(), knots.end(), [&] (double knot)
                             { return knot > below && knot < above; }))
                continue;
            // The second difference of three neighbouring dB values, which is zero on a straight
            // line whatever its slope.
            const double curvature = 20.0 * (std::log10 (row[(size_t) k - 1]) - 2.0 * std::log10 (row[(size_t) k]) + std::log10 (row[(size_t) k + 1]));
            EXPECT_NEAR (curvature, 0.0, 1.0e-9) << fs << " Hz, bin " << k;
        }
    }
}

TEST (VocoderAperiodicity, RowsAreDeterministicRatiosBelowOne)
{
    const int fs = 44100;
    const auto x = vowel (115.0, fs, fs / 2);
    std::vector<double> times, f0;
    for (int i = 0; i < 20; ++i)
    {
        times.push_back (0.01 + 0.02 * i);
        // Frames 4, 9, 14 and 19 are unvoiced, so the range check below covers rows of both kinds.
        f0.push_back (i % 5 == 4 ? 0.0 : 115.0);
    }

    const auto first = aperiodicities (x, fs, times, f0, 2048);
    EXPECT_EQ (aperiodicities (x, fs, times, f0, 2048), first);
    for (const auto& row : first)
        for (const double v : row)
            ASSERT_TRUE (v >= 0.001 && v < 1.0) << v;
}

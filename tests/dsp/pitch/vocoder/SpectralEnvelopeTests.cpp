/*
 * Checks how the envelope estimator picks its FFT size, treats low or unusable F0 values and fills
 * its rows. A helper hands it rows prefilled with -1, a value no power can have, so that written
 * rows can be told from untouched ones. Rows are compared exactly, because equal calls must repeat
 * bit for bit.
 */
#include "dsp/pitch/vocoder/SpectralEnvelope.h"
#include "dsp/pitch/vocoder/VocoderFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vocoder;

namespace
{
EnvelopeOption defaults (int fs)
{
    EnvelopeOption option {};
    InitializeEnvelopeOption (fs, &option);
    return option;
}

using VocoderFixture::vowel;

/** The envelope rows of frames at the given times and F0s, over rows that held something else before. */
std::vector<std::vector<double>> envelopes (const std::vector<double>& x, int fs, const std::vector<double>& times,
                                            const std::vector<double>& f0, const EnvelopeOption& option)
{
    std::vector<std::vector<double>> rows (times.size(), std::vector<double> ((size_t) option.fft_size / 2 + 1, -1.0));
    std::vector<double*> pointers;
    // These pointers stay valid only while the rows are not resized.
    for (auto& row : rows)
        pointers.push_back (row.data());
    EstimateEnvelope (x.data(), (int) x.size(), fs, times.data(), f0.data(), (int) times.size(), &option, pointers.data());
    return rows;
}
} // namespace

TEST (VocoderSpectralEnvelope, OptionsAndFftSizes)
{
    const auto option = defaults (44100);
    EXPECT_EQ (option.q1, -0.15);
    EXPECT_EQ (option.f0_floor, 71.0);

    const std::pair<int, int> sizes[] = { { 44100, 2048 }, { 48000, 2048 }, { 88200, 4096 }, { 96000, 4096 }, { 22050, 1024 }, { 8000, 512 } };
    for (const auto& [fs, size] : sizes)
    {
        EXPECT_EQ (defaults (fs).fft_size, size) << fs;

        // The floor of a size is the lowest F0 whose three-period window still fits it, and it gives the size back.
        const double floor = GetF0FloorForEnvelope (fs, size);
        // At 44100 Hz and 2048 points the floor is 132300 / 2045, about 64.7 Hz, which is below
        // the default of 71.
        EXPECT_DOUBLE_EQ (floor, 3.0 * fs / (size - 3)) << fs;
        EXPECT_LE (floor, 71.0) << fs;
        const EnvelopeOption atFloor { -0.15, floor, 0 };
        EXPECT_EQ (GetFFTSizeForEnvelope (fs, &atFloor), size) << fs;
        // For 2048 points, 1.5 periods just above the floor are about 1022.5 samples, so the
        // window has 2045 or 2047 samples and fits.
        EXPECT_LE (2 * (int) std::lround (1.5 * fs / std::nextafter (floor, 1000.0)) + 1, size) << fs;
    }

    // These floors give no usable window length, so the size comes back as 0.
    for (const double unusableFloor : { 0.0, -71.0, std::nan ("") })
    {
        const EnvelopeOption unusable { -0.15, unusableFloor, 0 };
        EXPECT_EQ (GetFFTSizeForEnvelope (44100, &unusable), 0) << unusableFloor;
    }
}

TEST (VocoderSpectralEnvelope, FramesAtOrBelowTheFloorAreAnalysedAtFiveHundredHertz)
{
    const int fs = 44100;
    const auto option = defaults (fs);
    const auto x = vowel (150.0, fs, 8192);
    const double floor = GetF0FloorForEnvelope (fs, option.fft_size);

    // One frame per call, so each starts from the same noise: a low F0 gives exactly the 500 Hz row.
    const auto at500 = envelopes (x, fs, { 0.09 }, { 500.0 }, option)[0];
    for (const double low : { 0.0, floor, -10.0, std::nan ("") })
        EXPECT_EQ (envelopes (x, fs, { 0.09 }, { low }, option)[0], at500) << low;
    // The limit is sharp: the next double above the floor is no longer replaced by 500 Hz, so its
    // row differs.
    EXPECT_NE (envelopes (x, fs, { 0.09 }, { std::nextafter (floor, 1000.0) }, option)[0], at500);
}

TEST (VocoderSpectralEnvelope, RowsArePositiveFiniteAndDeterministic)
{
    for (const int fs : { 44100, 48000, 96000 })
    {
        const auto option = defaults (fs);
        const auto voice = vowel (180.0, fs, fs / 4);
        // The signals last 0.25 s, so the first and last frames sit at their very ends, and the F0
        // of 0 takes the 500 Hz path.
        const std::vector<double> silence ((size_t) fs / 4, 0.0), times { 0.0, 0.05, 0.1, 0.25 }, f0 { 180.0, 180.0, 0.0, 180.0 };

        for (const auto* x : { &voice, &silence })
        {
            const auto first = envelopes (*x, fs, times, f0, option);
            EXPECT_EQ (envelopes (*x, fs, times, f0, option), first) << fs;
            // Silence must give values above 0 as well, or the logarithm of a row would not be
            // finite.
            for (const auto& row : first)
                for (const double v : row)
                    ASSERT_TRUE (v > 0.0 && std::isfinite (v)) << fs << " Hz: " << v;
        }
    }
}

TEST (VocoderSpectralEnvelope, NothingUsableLeavesTheRowsAlone)
{
    const int fs = 44100;
    const auto x = vowel (150.0, fs, 4096);
    auto option = defaults (fs);
    const std::vector<double> untouched ((size_t) option.fft_size / 2 + 1, -1.0);

    EXPECT_EQ (envelopes ({}, fs, { 0.01 }, { 150.0 }, option)[0], untouched);
    // The helper sizes its rows from fft_size, so this row has 1000 / 2 + 1 = 501 bins and cannot
    // be compared with untouched, which has 1025.
    option.fft_size = 1000; // not a power of two
    EXPECT_EQ (envelopes (x, fs, { 0.01 }, { 150.0 }, option)[0], std::vector<double> (501, -1.0));
}

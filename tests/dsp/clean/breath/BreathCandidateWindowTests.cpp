/*
 * Tests the way from a candidate's frame numbers to the samples that a classifier working at 44100
 * Hz can read. candidateWindow turns frames of 256 samples into a range limited to the capture,
 * needsResampling tells whether the rate is far enough off, and CandidateResampler converts the
 * window. A result of fewer than 8 samples is given back as empty.
 */
#include "dsp/clean/breath/BreathCandidateWindow.h"

#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ZuvovIvez;

TEST (BreathCandidateWindow, CutsTheCandidatesFramesFromTheCapture)
{
    struct Case
    {
        const char* what;
        int64_t startFrame, endFrame, captureLen;
        int64_t begin, end;
    };
    // Multiplied by 256 this would overflow a 64-bit integer, so the frame numbers must be limited
    // before they are turned into samples.
    constexpr auto huge = std::numeric_limits<int64_t>::max();
    // Both edges are limited to the capture separately: frames 2 to 5 give 2 * 256 = 512 and 5 *
    // 256 = 1280. A reversed candidate therefore keeps its begin after its end, and length() has
    // to turn that -768 into 0.
    const Case cases[] = {
        { "inside", 2, 5, 10000, 512, 1280 },
        { "ends past the capture: cut", 30, 50, 10000, 7680, 10000 },
        { "starts past the capture: empty", 40, 50, 10000, 10000, 10000 },
        { "starts before the capture", -3, 2, 10000, 0, 512 },
        { "ends before it starts: empty", 5, 2, 10000, 1280, 512 },
        { "frames far outside do not overflow", -huge, huge, 10000, 0, 10000 },
        { "empty capture", 0, 4, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        RawRegion candidate;
        candidate.startFrame = c.startFrame;
        candidate.endFrame = c.endFrame;
        const auto window = candidateWindow (candidate, c.captureLen);
        EXPECT_EQ (window.begin, c.begin) << c.what;
        EXPECT_EQ (window.end, c.end) << c.what;
        EXPECT_EQ (window.length(), std::max<int64_t> (0, c.end - c.begin)) << c.what;
    }
}

TEST (BreathCandidateWindow, ResamplesOnlyRatesAtLeastOneHertzAway)
{
    // The limit itself counts as away: 44101.0 is exactly one hertz off and is resampled, 44100.9
    // is not.
    for (const auto& [rate, expected] : { std::pair { 44100.0, false }, std::pair { 44100.9, false }, std::pair { 44099.1, false },
                                          std::pair { 44101.0, true }, std::pair { 48000.0, true }, std::pair { 22050.0, true } })
        EXPECT_EQ (needsResampling (rate), expected) << rate;
}

// Fractions are dropped: 10000 samples at 48 kHz would be 9187.5 and give 9187. Rates that are
// zero, negative or not finite give 0.
TEST (BreathCandidateWindow, ResampledLength)
{
    struct Case
    {
        int64_t samples;
        double rate;
        int64_t expected;
    };
    // N = floor(samples / (rate / 44100)) in double precision: a 720 ms probe at 48 kHz lands just below 31752.
    const Case cases[] = {
        { 10000, 48000.0, 9187 },
        { 3, 22050.0, 6 },
        { 34560, 48000.0, 31751 },
        { 44100, 44100.0, 44100 },
        { 100, 0.0, 0 },
        { 100, -48000.0, 0 },
        { 100, NAN, 0 },
        { 100, INFINITY, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CandidateResampler::outputLength (c.samples, c.rate), c.expected) << c.samples << " at " << c.rate;
}

TEST (BreathCandidateWindow, ResamplerKeepsPitchAndStartsAfreshForEveryWindow)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    constexpr double hz = 1000.0;
    const auto window = Signals::sine (1, 10000, hz, 48000.0);

    CandidateResampler resampler (48000.0);
    const auto first = resampler.resample (window.getReadPointer (0), window.getNumSamples());
    ASSERT_EQ (first.size(), 9187u);
    // A copy that the second call on the same resampler cannot change, whatever storage the first
    // result refers to.
    const std::vector<float> firstCopy (first.begin(), first.end());

    // The five-point interpolator starts from zeros and lags the input by two samples at the input rate.
    double error = 0.0;
    // The first 100 outputs are skipped to stay clear of the starting zeros. Output 441 falls on
    // input sample 480 and is compared with the sine at 478, because of the lag.
    for (size_t i = 100; i < first.size(); ++i)
        error = std::max (error, std::abs (first[i] - std::sin (2.0 * pi * hz * ((double) i * 48000.0 / 44100.0 - 2.0) / 48000.0)));
    EXPECT_LT (error, 1e-3);

    const auto again = resampler.resample (window.getReadPointer (0), window.getNumSamples());
    EXPECT_TRUE (std::equal (again.begin(), again.end(), firstCopy.begin())) << "no history carried from the last window";
}

TEST (BreathCandidateWindow, WindowsTooShortAfterResamplingGiveNothing)
{
    const std::vector<float> window (3, 0.5f);
    CandidateResampler upsampler (22050.0);
    EXPECT_TRUE (upsampler.resample (window.data(), 3).empty()) << "3 samples become 6, fewer than 8";

    // Four samples become exactly 8, the shortest result that is still given out.
    const std::vector<float> four (4, 0.5f);
    EXPECT_EQ (upsampler.resample (four.data(), 4).size(), 8u);
}

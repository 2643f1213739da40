#include "dsp/pitch/vocoder/SpectralFunctions.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vocoder;

namespace
{
/** A positive, rough power spectrum of fftSize / 2 + 1 bins. */
std::vector<double> roughSpectrum (int fftSize, juce::int64 seed)
{
    const auto noise = Signals::noise (seed, 1, fftSize / 2 + 1, 1.0f);
    std::vector<double> spectrum;
    for (int k = 0; k <= fftSize / 2; ++k)
        spectrum.push_back (1.5 + noise.getSample (0, k) + 0.3 * std::sin (0.05 * k));
    return spectrum;
}

/** The spectrum as a step function over the whole frequency axis: bin q holds (q - 1/2 ... q + 1/2) bin widths, and
    the bins mirror about 0 Hz and about the last bin. */
double mirroredBin (const std::vector<double>& spectrum, int q)
{
    const auto last = (int) spectrum.size() - 1;
    return spectrum[(size_t) (q < 0 ? -q : (q > last ? 2 * last - q : q))];
}

/** The mean of that step function from a to b Hz, summed bin by bin over the overlaps. */
double directMovingAverage (const std::vector<double>& spectrum, double a, double b, double binWidth)
{
    double integral = 0.0;
    for (int q = (int) std::floor (a / binWidth) - 1; q <= (int) std::ceil (b / binWidth) + 1; ++q)
    {
        const double overlap = std::min (b, (q + 0.5) * binWidth) - std::max (a, (q - 0.5) * binWidth);
        integral += overlap > 0.0 ? overlap * mirroredBin (spectrum, q) : 0.0;
    }
    return integral / (b - a);
}

struct SpectrumCase
{
    int fs, fftSize;
    double hz;
};

const SpectrumCase spectrumCases[] = {
    { 44100, 2048, 100.0 }, // the envelope's widths: two thirds of F0 ...
    { 44100, 2048, 47.0 },  // ... and the aperiodicity's, down to about two bins
    { 48000, 4096, 150.0 },
    { 96000, 4096, 333.3 },
    { 22050, 1024, 430.6640625 }, // F0 on bin 20 exactly
};
} // namespace

TEST (VocoderSpectralFunctions, LinearSmoothingIsAMovingAverageOfTheMirroredSpectrum)
{
    juce::int64 seed = 1;
    for (const auto& c : spectrumCases)
    {
        const auto input = roughSpectrum (c.fftSize, seed++);
        const double binWidth = (double) c.fs / c.fftSize;
        std::vector<double> smoothed (input.size()), inPlace = input;
        LinearSmoothing (input.data(), c.hz, c.fs, c.fftSize, smoothed.data());
        LinearSmoothing (inPlace.data(), c.hz, c.fs, c.fftSize, inPlace.data());

        for (size_t k = 0; k < input.size(); ++k)
        {
            const double centre = (double) k * binWidth;
            EXPECT_NEAR (smoothed[k], directMovingAverage (input, centre - c.hz / 2.0, centre + c.hz / 2.0, binWidth), 1.0e-9)
                << c.fs << " Hz, width " << c.hz << ", bin " << k;
        }
        EXPECT_EQ (inPlace, smoothed);
    }
}

TEST (VocoderSpectralFunctions, DCCorrectionAddsTheFoldedPartUpToTheF0Bin)
{
    juce::int64 seed = 10;
    for (const auto& c : spectrumCases)
    {
        const auto input = roughSpectrum (c.fftSize, seed++);
        std::vector<double> corrected (input.size()), inPlace = input;
        DCCorrection (input.data(), c.hz, c.fs, c.fftSize, corrected.data());
        DCCorrection (inPlace.data(), c.hz, c.fs, c.fftSize, inPlace.data());
        EXPECT_EQ (inPlace, corrected);

        // Bin i gains the input at f0 - i bin widths, read between the two bins around it.
        const double f0Bin = c.hz * c.fftSize / c.fs;
        const auto lastCorrected = (size_t) f0Bin;
        for (size_t i = 0; i < input.size(); ++i)
        {
            if (i > lastCorrected)
            {
                EXPECT_EQ (corrected[i], input[i]) << c.fs << " Hz, F0 " << c.hz << ", bin " << i;
                continue;
            }
            const double position = f0Bin - (double) i;
            const auto below = (size_t) position;
            const double folded = input[below] + (position - (double) below) * (input[below + 1] - input[below]);
            EXPECT_NEAR (corrected[i] - input[i], folded, 1.0e-12) << c.fs << " Hz, F0 " << c.hz << ", bin " << i;
        }
    }
}

TEST (VocoderSpectralFunctions, OutOfRangeArgumentsStayInsideTheSpectrum)
{
    // An F0 or a width past fs / 2 reads and writes only the spectrum's own bins.
    const auto input = roughSpectrum (64, 3);
    for (const double hz : { 30000.0, 1.0e300, -5.0, std::nan ("") })
    {
        std::vector<double> output (input.size(), -1.0);
        DCCorrection (input.data(), hz, 44100, 64, output.data());
        for (size_t k = 0; k < output.size(); ++k)
            EXPECT_GE (output[k], input[k]) << hz << ", bin " << k;

        std::fill (output.begin(), output.end(), -1.0);
        LinearSmoothing (input.data(), hz, 44100, 64, output.data());
        for (const double v : output)
            EXPECT_TRUE (hz > 0.0 ? std::isfinite (v) : v == -1.0) << hz;
    }
}

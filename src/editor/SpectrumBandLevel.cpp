/*
 * Measures how loud frequency bands of a magnitude spectrum are and averages them over frames.
 * addFrame takes the band levels from spectrumBandLevelDb and adds them to the caller's BandSums
 * if the frame passes its tests; meansDb then divides by the accepted frames.
 */
#include "editor/SpectrumBandLevel.h"

#include <algorithm>
#include <cmath>

namespace SpectrumBandLevel
{
float spectrumBandLevelDb (const float* magnitudes, int numBins, double sampleRate, float loHz, float hiHz)
{
    // Written as a negated comparison so that a NaN rate is rejected too.
    if (magnitudes == nullptr || numBins < minimumBins || ! (sampleRate > 0.0))
        return silenceDb;

    const auto nyquist = (double) (float) (sampleRate * 0.5);
    const auto lastBin = numBins - 1;
    // With 1025 bins at 48 kHz, 100..200 Hz gives 4.27 and 8.53, so bins 4 to 9 are measured. Bin
    // 0 is left out, and a range that ends below its start measures one bin.
    const auto loRaw = std::floor ((double) loHz / nyquist * lastBin);
    const int lo = loRaw <= 0.0 ? 1 : (int) std::min (loRaw, (double) lastBin);
    const auto hiRaw = std::ceil ((double) hiHz / nyquist * lastBin);
    const int hi = lo > hiRaw ? lo : (int) std::min (hiRaw, (double) lastBin);

    double sumOfSquares = 0.0;
    int count = 0;
    for (int bin = lo; bin <= hi; ++bin)
    {
        const auto magnitude = magnitudes[bin];
        if (std::isfinite (magnitude) && magnitude > 0.0f)
        {
            sumOfSquares += (double) magnitude * magnitude;
            ++count;
        }
    }
    // Skipped bins do not count in the divisor, so they do not pull the level down.
    if (count == 0)
        return silenceDb;

    const auto rms = std::sqrt (sumOfSquares / count);
    if (! (rms > 0.0))
        return silenceDb;
    return std::max ((float) (20.0 * std::log10 (rms)), silenceDb);
}

std::array<double, 4> BandSums::meansDb() const
{
    std::array<double, 4> means {};
    if (frames > 0)
        for (size_t band = 0; band < means.size(); ++band)
            means[band] = sumsDb[band] / frames;
    return means;
}

bool addFrame (BandSums& sums, const BandSet& set, const float* magnitudes, int numBins, double sampleRate)
{
    if (numBins < minimumBins)
        return false;

    const auto levelOf = [&] (Band band)
    { return spectrumBandLevelDb (magnitudes, numBins, sampleRate, band.loHz, band.hiHz); };

    std::array<float, 4> levels {};
    for (size_t band = 0; band < levels.size(); ++band)
        levels[band] = levelOf (set.bands[band]);

    const auto [lowest, highest] = std::minmax_element (levels.begin(), levels.end());
    // A band with nothing to measure reads -100 dB and so fails the -98 dB test.
    if (! (levelOf (set.gate) > -88.0f && *lowest > -98.0f && *highest - *lowest < set.maxSpreadDb))
        return false;

    ++sums.frames;
    for (size_t band = 0; band < levels.size(); ++band)
        sums.sumsDb[band] += levels[band];
    return true;
}
} // namespace SpectrumBandLevel

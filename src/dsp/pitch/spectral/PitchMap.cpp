#include "dsp/pitch/spectral/PitchMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spectral::stretch
{
void PitchMap::prepare (int bands, int fftSamples, int intervalSamples)
{
    bandCount = bands;
    fftLength = (float) fftSamples;
    slew = 1.0f / (1.0f + 0.5f * (float) fftSamples / (float) intervalSamples);
    levels.assign ((size_t) bands, 0.0f);
    smoothed.assign ((size_t) bands, 0.0f);
    peakList.assign ((size_t) (bands + 1) / 2, {});
    peaksFound = 0;
    mapPoints.assign ((size_t) (bands + 3) / 4 * 4, {});
    buildIdentity();
}

void PitchMap::setPitchFactor (float newFactor, float newLimit) noexcept
{
    if (! std::isfinite (newFactor) || newFactor <= 0.0f)
        return;

    factor = newFactor;
    limit = newLimit > 0.0f ? newLimit / std::sqrt (newFactor) : 1.0f;
}

void PitchMap::buildIdentity() noexcept
{
    peaksFound = 0;

    for (int b = 0; b < bandCount; ++b)
        mapPoints[(size_t) b] = { (float) b, 1.0f };
}

void PitchMap::build (const float* energies) noexcept
{
    takeLevels (energies);
    smoothLevels();
    findPeaks();
    fillPoints();
}

void PitchMap::takeLevels (const float* energies) noexcept
{
    // An energy is never negative, and a NaN or an infinity (an overflowed frame) must not reach the peak positions:
    // NaN counts as no energy, and everything is held within the float range.
    constexpr auto largest = std::numeric_limits<float>::max();

    for (int b = 0; b < bandCount; ++b)
    {
        const auto energy = energies[b];
        levels[(size_t) b] = energy > 0.0f ? std::min (energy, largest) : 0.0f;
    }
}

void PitchMap::smoothLevels() noexcept
{
    std::copy (levels.begin(), levels.end(), smoothed.begin());

    // A one-pole smoother run down and up twice: zero phase, and wide enough to ride under the partials.
    float e = 0.0f;

    auto* values = smoothed.data();

    for (int repeat = 0; repeat < 2; ++repeat)
    {
#pragma GCC unroll 4
        for (int b = bandCount - 1; b >= 0; --b)
            values[b] = e += (values[b] - e) * slew;

#pragma GCC unroll 4
        for (int b = 0; b < bandCount; ++b)
            values[b] = e += (values[b] - e) * slew;
    }
}

void PitchMap::findPeaks() noexcept
{
    peaksFound = 0;

    // A run of bands above the smoothed spectrum is one peak, and the band that ends it is none, so the list's
    // bands / 2 places are enough; the count is checked all the same, whatever the levels.
    const auto capacity = (int) peakList.size();
    const auto rises = [this] (int b)
    { return levels[(size_t) b] > smoothed[(size_t) b]; };

    for (int b = 0; b < bandCount && peaksFound < capacity; ++b)
    {
        if (! rises (b))
            continue;

        // In double, so that a run of levels near the float limit cannot overflow.
        double weightedSum = 0.0, sum = 0.0;

        for (; b < bandCount && rises (b); ++b)
        {
            weightedSum += (double) b * levels[(size_t) b];
            sum += levels[(size_t) b];
        }

        // Every level of the run lies above a smoothed level, which is never negative, so the sum is positive.
        const auto inputBand = (float) (weightedSum / sum);
        const auto outputBand = mapFrequency ((inputBand + 0.5f) / fftLength) * fftLength - 0.5f;
        peakList[(size_t) peaksFound++] = { inputBand, outputBand };
    }
}

void PitchMap::fillPoints() noexcept
{
    if (peaksFound == 0)
    {
        buildIdentity();
        return;
    }

    const auto shiftOf = [] (const Peak& p)
    { return p.inputBand - p.outputBand; };

    // Band indices from peak positions, held within the bands so that any factor converts safely.
    const auto clampedBand = [this] (float position)
    { return std::clamp (position, -1.0f, (float) bandCount + 1.0f); };
    const auto ceilBand = [&] (float position)
    { return (int) std::ceil (clampedBand (position)); };

    const auto& first = peakList.front();

    for (int b = 0; b < std::min (bandCount, ceilBand (first.outputBand)); ++b)
        mapPoints[(size_t) b] = { (float) b + shiftOf (first), 1.0f };

    // Between two peaks the shift moves from one peak's to the other's along a smooth step; the slope is
    // the step's derivative, so the energy read stays in proportion to the width it is spread over.
    for (int i = 0; i + 1 < peaksFound; ++i)
    {
        const auto& p = peakList[(size_t) i];
        const auto& q = peakList[(size_t) i + 1];
        const auto width = q.outputBand - p.outputBand;
        const auto shiftChange = shiftOf (q) - shiftOf (p);
        const auto end = std::min (bandCount, ceilBand (q.outputBand));

        for (int b = std::max (0, ceilBand (p.outputBand)); b < end; ++b)
        {
            const auto r = ((float) b - p.outputBand) / width;
            const auto h = r * r * (3.0f - 2.0f * r);
            mapPoints[(size_t) b] = { (float) b + shiftOf (p) + h * shiftChange, 1.0f + 6.0f * r * (1.0f - r) * shiftChange / width };
        }
    }

    const auto& last = peakList[(size_t) peaksFound - 1];

    for (int b = std::max (0, (int) clampedBand (last.outputBand)); b < bandCount; ++b)
        mapPoints[(size_t) b] = { (float) b + shiftOf (last), 1.0f };
}
} // namespace spectral::stretch

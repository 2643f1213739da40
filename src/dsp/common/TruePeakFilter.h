#pragma once

#include <algorithm>
#include <array>
#include <cmath>

/** The four-times interpolation filter that ITU-R BS.1770-4 (Annex 2) publishes for true-peak measurement: 48 taps
    of a linear-phase low-pass, taken as four phases of 12 taps on the original samples. The four points a phase set
    gives from the last 12 samples lie a quarter of a sample apart, at 1/8, 3/8, 5/8 and 7/8 of the way from the
    seventh newest sample to the sixth newest: they lag the newest sample by `delaySamples`. The largest magnitude of
    such points over a signal is its true peak as the standard measures it. */
namespace TruePeakFilter
{
inline constexpr int phases = 4;
inline constexpr int taps = 12;

/** Whole samples between the newest sample and the points: the latest point lies 5 1/8 samples back. */
inline constexpr int delaySamples = 6;

namespace Detail
{
using Phase = std::array<float, taps>;

constexpr Phase reversed (const Phase& phase)
{
    Phase result {};
    for (size_t j = 0; j < phase.size(); ++j)
        result[j] = phase[phase.size() - 1 - j];
    return result;
}

// The published first two phases; the filter is symmetric, so the last two are these reversed.
constexpr Phase first { 0.0017089843750f, 0.0109863281250f, -0.0196533203125f, 0.0332031250000f,
                        -0.0594482421875f, 0.1373291015625f, 0.9721679687500f, -0.1022949218750f,
                        0.0476074218750f, -0.0266113281250f, 0.0148925781250f, -0.0083007812500f };
constexpr Phase second { -0.0291748046875f, 0.0292968750000f, -0.0517578125000f, 0.0891113281250f,
                         -0.1665039062500f, 0.4650878906250f, 0.7797851562500f, -0.2003173828125f,
                         0.1015625000000f, -0.0582275390625f, 0.0330810546875f, -0.0189208984375f };
} // namespace Detail

/** Phase k's weights of the newest ... oldest sample (the table's values are exact in single precision). */
inline constexpr std::array<Detail::Phase, phases> weights { Detail::first, Detail::second, Detail::reversed (Detail::second),
                                                             Detail::reversed (Detail::first) };

/** The largest sum of absolute weights of a phase: no point exceeds the largest magnitude of its samples times this. */
inline constexpr float largestGain = []
{
    float largest = 0.0f;
    for (const auto& phase : weights)
    {
        float sum = 0.0f;
        for (const float w : phase)
            sum += w < 0.0f ? -w : w;
        largest = std::max (largest, sum);
    }
    return largest;
}();

/** The last `length` samples of a signal (`taps` unless said otherwise), stored twice over so that they always lie in a row, newest first. */
template <typename Sample, int length = taps>
struct History
{
    Sample ring[2 * length] {};
    int newest = 0;

    /** Takes a sample in as the newest; returns the last `length` samples, newest first. */
    const Sample* push (Sample sample) noexcept
    {
        newest = newest == 0 ? length - 1 : newest - 1;
        ring[newest] = ring[newest + length] = sample;
        return ring + newest;
    }

    /** Takes in the last `length` of count samples (count >= length, oldest first): the very ring that pushing those
        in turn leaves (every place overwritten, `newest` back where it was), so the history of pushing all count. */
    void takeLast (const Sample* samples, int count) noexcept
    {
        const Sample* const last = samples + count - 1;
        for (int j = 0; j < length; ++j)
        {
            const int place = newest + j < length ? newest + j : newest + j - length;
            ring[place] = ring[place + length] = last[-j];
        }
    }

    const Sample* newestFirst() const noexcept { return ring + newest; }
};

/** The weights by tap: byTap[j][k] is phase k's weight of the sample j places back, so that the four points add up
    side by side. */
inline constexpr std::array<std::array<float, phases>, taps> byTap = []
{
    std::array<std::array<float, phases>, taps> table {};
    for (size_t j = 0; j < (size_t) taps; ++j)
        for (size_t k = 0; k < (size_t) phases; ++k)
            table[j][k] = weights[k][j];
    return table;
}();

/** The largest magnitude of the four points between the seventh and the sixth of the last 12 samples, given newest
    first, in the samples' precision. */
template <typename Sample>
Sample largestPoint (const Sample* newestFirst) noexcept
{
    std::array<Sample, phases> points {};
    for (size_t j = 0; j < (size_t) taps; ++j)
        for (size_t k = 0; k < (size_t) phases; ++k)
            points[k] += (Sample) byTap[j][k] * newestFirst[j];

    Sample largest = 0;
    for (const Sample point : points)
        largest = std::max (largest, std::abs (point));
    return largest;
}
} // namespace TruePeakFilter

/*
 * Derives the noise profile from percentiles of the framed levels and envelopes. The broadband
 * floor comes first because it selects the noise frames, whose band means then scale the weights
 * that each band's own spread gives. A low percentile stands for the noise and a high one for the
 * speech, so no frame has to be classified as speech.
 */
#include "dsp/clean/analyzers/NoiseProfile.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr float silentLevel = 1.0e-4f;
constexpr size_t minimumFrames = 4;
constexpr size_t minimumAudibleFrames = 4;

/** The value at trunc(share x count) of ascending values. */
float percentileOf (const std::vector<float>& ascending, double share)
{
    // Needs at least one value and a share below 1, or the index passes the end. With 25 values,
    // 0.05 picks index 1 and 0.9 picks index 22.
    return ascending[static_cast<size_t> (share * static_cast<double> (ascending.size()))];
}

/** The ascending values of at least `least`. */
std::vector<float> ascendingFrom (std::vector<float> values, float least)
{
    std::sort (values.begin(), values.end());
    // The binary search relies on the sort above.
    values.erase (values.begin(), std::lower_bound (values.begin(), values.end(), least));
    return values;
}

/** The mean of each band over the frames whose level lies within [0.3, 6] x the noise floor; the 5th percentiles
    when there is none. */
NoiseBands::Bands noiseFrameMeans (const NoiseFrames& frames, float noiseFloor, const std::array<BandSpread, NoiseBands::count>& spreads)
{
    NoiseBands::Bands sums {};
    size_t count = 0;

    for (size_t f = 0; f < frames.size(); ++f)
    {
        // Both limits are relative to the floor, so the choice of frames doesn't depend on the
        // gain of the track.
        if (frames.levels[f] < 0.3f * noiseFloor || frames.levels[f] > 6.0f * noiseFloor)
            continue;

        for (size_t b = 0; b < sums.size(); ++b)
            sums[b] += frames.bands[f][b];

        ++count;
    }

    NoiseBands::Bands means;

    for (size_t b = 0; b < means.size(); ++b)
        means[b] = count > 0 ? sums[b] / static_cast<float> (count) : spreads[b].p05;

    return means;
}
} // namespace

BandSpread bandSpreadOf (std::vector<float> values)
{
    const auto valid = ascendingFrom (std::move (values), NoiseBands::envelopeFloor);

    if (valid.size() < 2)
        return {};

    return { percentileOf (valid, 0.05), percentileOf (valid, 0.9) };
}

float bandFloorDbOf (float p05) noexcept
{
    // The negated test also sends NaN to the lowest floor, before the logarithm.
    if (! (p05 > 0.0f))
        return -100.0f;

    return std::max (-100.0f, 20.0f * std::log10 (p05));
}

float stationarityWeight (BandSpread spread, float bandMean, float sumOfMeans) noexcept
{
    // Catches the default spread of an empty band and keeps the division below away from zero.
    if (spread.p05 <= NoiseBands::envelopeFloor)
        return 0.0f;

    const auto rangeDb = 20.0f * std::log10 (spread.p90 / spread.p05);
    float weight = 0.0f;

    // The second test gives full weight to a range that is NaN, which would fail both ordinary
    // comparisons.
    if (rangeDb <= 4.0f || ! (rangeDb > -100.0f))
        weight = 1.0f;
    else if (rangeDb < 30.0f)
    {
        // A smoothstep over the 26 dB between the limits: a range of 17 dB gives s = 0.5 and a
        // weight of 0.5.
        const auto s = (rangeDb - 4.0f) / 26.0f;
        weight = 1.0f - s * s * (3.0f - 2.0f * s);
    }

    // A band with an even sixth of the noise gets a factor of 1, one with a third would get 2 and
    // is held to 1.3.
    if (sumOfMeans > NoiseBands::envelopeFloor)
        weight *= std::clamp (6.0f * bandMean / sumOfMeans, 0.4f, 1.3f);

    // A steady band at the 1.3 limit reaches 1.2675 and is cut to 1, while one with an even share
    // ends at 0.975.
    return std::clamp (0.975f * weight, 0.0f, 1.0f);
}

std::optional<NoiseProfile> measureNoiseProfile (const NoiseFrames& frames, AnalysisCheckpoint& checkpoint)
{
    if (frames.size() < minimumFrames)
        return std::nullopt;

    const auto audible = ascendingFrom (frames.levels, silentLevel);

    if (audible.size() < minimumAudibleFrames)
        return std::nullopt;

    NoiseProfile profile;
    profile.noiseFloor = percentileOf (audible, 0.05);
    profile.speechLevel = percentileOf (audible, 0.9);

    std::array<BandSpread, NoiseBands::count> spreads;
    std::vector<float> bandValues (frames.size());

    for (size_t b = 0; b < spreads.size(); ++b)
    {
        for (size_t f = 0; f < frames.size(); ++f)
            bandValues[f] = frames.bands[f][b];

        // Passed by value, so the sorting happens in a copy and the buffer can be refilled for the
        // next band.
        spreads[b] = bandSpreadOf (bandValues);
        profile.bandFloorDb[b] = bandFloorDbOf (spreads[b].p05);
    }

    if (checkpoint.reach (0.45f))
        return std::nullopt;

    const auto means = noiseFrameMeans (frames, profile.noiseFloor, spreads);

    if (checkpoint.reach (0.5f))
        return std::nullopt;

    float sumOfMeans = 0.0f;

    for (const auto m : means)
        sumOfMeans += m;

    for (size_t b = 0; b < spreads.size(); ++b)
        profile.bandWeight[b] = stationarityWeight (spreads[b], means[b], sumOfMeans);

    if (checkpoint.reach (0.7f))
        return std::nullopt;

    return profile;
}

std::optional<NoiseRegion> regionSpanning (const std::vector<ChunkPos>& sortedChunks, double sampleRate,
                                           const std::array<float, NoiseBands::count>& bandWeight)
{
    if (sortedChunks.empty())
        return std::nullopt;

    NoiseRegion region;
    region.start = sortedChunks.front().transportPos;
    region.end = sortedChunks.back().transportPos + sortedChunks.back().numSamples;
    region.coreStart = region.start + static_cast<int64_t> (0.035 * sampleRate);
    region.coreEnd = region.end - static_cast<int64_t> (0.058 * sampleRate);

    // The two margins add up to 93 ms, so a region of about that length or less has no core left
    // between them.
    if (region.coreStart >= region.coreEnd)
    {
        region.coreStart = region.start;
        region.coreEnd = region.end;
    }

    region.confidence = 1.0f;
    std::copy (bandWeight.begin(), bandWeight.end(), region.bandWeight.begin());
    return region;
}

} // namespace ZuvovIvez

/*
 * Building blocks for synthetic sounds: noise, filtering, level, fades and mixing, all working on
 * plain sample vectors. Filtered noise is drawn, run through a chain and then brought to a set
 * level, so the chain shapes its spectrum but not its loudness. Fades and mixing work in place on
 * samples the caller owns.
 */
#include "SoundShapes.h"

#include <algorithm>
#include <cmath>

namespace breathmodel
{

// Sections run in the order they were added; returning the chain lets calls be strung together.
FilterChain& FilterChain::then (const CookbookBiquad::Raw& section)
{
    sections.push_back (BiquadSection::fromCookbook (section));
    return *this;
}

void FilterChain::run (Samples& samples)
{
    for (const auto& section : sections)
    {
        // A fresh state for each section and each run, so nothing rings over from an earlier sound
        // and one chain can serve many.
        BiquadSection::State state;
        for (auto& x : samples)
            x = BiquadSection::process (section, state, x);
    }
}

Samples whiteNoise (ModelRandom& random, int numSamples)
{
    Samples noise ((size_t) numSamples);
    for (auto& x : noise)
        x = (float) random.gaussian();
    return noise;
}

Samples filteredNoise (ModelRandom& random, int numSamples, FilterChain& chain)
{
    auto noise = whiteNoise (random, numSamples);
    chain.run (noise);
    scaleToRms (noise, 1.0);
    return noise;
}

double rmsOf (const float* samples, int64_t numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0;

    double sum = 0.0;
    for (int64_t i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / (double) numSamples);
}

void scaleToRms (Samples& samples, double rms) noexcept
{
    const auto current = rmsOf (samples);
    // Silence has no gain that would reach the target, and dividing by it would fill the samples
    // with invalid numbers.
    if (current <= 0.0)
        return;

    const auto gain = (float) (rms / current);
    for (auto& x : samples)
        x *= gain;
}

float riseFall (int64_t i, int64_t length, int64_t rise, int64_t fall) noexcept
{
    // The fall takes what the rounded-down rise leaves, so the two add up to the length exactly.
    // For a length of 100, a rise of 80 and a fall of 120 become 40 and 60.
    if (rise + fall > length)
    {
        const auto share = (double) length / (double) (rise + fall);
        rise = (int64_t) ((double) rise * share);
        fall = length - rise;
    }

    const auto halfCosine = [] (double x)
    { return (float) (0.5 - 0.5 * std::cos (3.141592653589793 * std::clamp (x, 0.0, 1.0))); };

    // A rise of 0 never enters this branch, so it is never a divisor; the same holds for a fall of
    // 0 below while i is less than length.
    if (i < rise)
        return halfCosine ((double) i / (double) rise);
    if (i >= length - fall)
        return halfCosine ((double) (length - 1 - i) / (double) fall);
    return 1.0f;
}

void shapeRiseFall (Samples& samples, int64_t rise, int64_t fall) noexcept
{
    const auto length = (int64_t) samples.size();
    for (int64_t i = 0; i < length; ++i)
        samples[(size_t) i] *= riseFall (i, length, rise, fall);
}

void mixInto (Samples& scene, const Samples& sound, int64_t offset, float gain) noexcept
{
    // Clips the loop to the overlap. An offset of -3 skips the sound's first three samples; a
    // sound of 8 at offset 5 in a scene of 10 stops after five. Without overlap, first is not
    // below last and nothing is added.
    const auto first = std::max<int64_t> (0, -offset);
    const auto last = std::min<int64_t> ((int64_t) sound.size(), (int64_t) scene.size() - offset);

    for (auto i = first; i < last; ++i)
        scene[(size_t) (offset + i)] += gain * sound[(size_t) i];
}

} // namespace breathmodel

#include "dsp/pitch/spectral/FormantEnvelope.h"

#include <algorithm>
#include <cstdlib>

namespace spectral::stretch
{
namespace
{
/** When another maximum lies a plausible harmonic spacing away from the estimate, the estimate is
    reduced modulo that spacing. */
void reduceBySpacing (int& estimate, int otherMaximum) noexcept
{
    const auto spacing = std::abs (estimate - otherMaximum);

    if (estimate / 8 < spacing && spacing < (7 * estimate) / 8)
        estimate %= spacing;
}
} // namespace

void FormantEnvelope::reset() noexcept
{
    weightedSum = 0.0f;
    weight = 0.0f;
}

float FormantEnvelope::estimateFundamental (const float* m, int bands) noexcept
{
    // The three largest local maxima, largest first: m[i2] >= m[i1] >= m[i0].
    int i0 = 0, i1 = 0, i2 = 0;

    for (int b = 1; b < bands - 1; ++b)
    {
        if (m[b] < m[b - 1] || m[b] <= m[b + 1] || m[b] <= m[i0])
            continue;

        if (m[b] <= m[i1])
        {
            i0 = b;
        }
        else if (m[b] <= m[i2])
        {
            i0 = i1;
            i1 = b;
        }
        else
        {
            i0 = i1;
            i1 = i2;
            i2 = b;
        }
    }

    int estimate = i2;

    if (m[i1] > 0.1f * m[i2])
    {
        reduceBySpacing (estimate, i1);

        if (m[i0] > 0.01f * m[i2])
            reduceBySpacing (estimate, i0);
    }

    const auto w = m[i2];
    weightedSum += ((float) estimate * w - weightedSum) * 0.25f;
    weight += (w - weight) * 0.25f;
    return weightedSum / (weight + 1.0e-30f);
}

void FormantEnvelope::shape (float* m, int bands, float fundamentalBands) noexcept
{
    const auto decay = 1.0f - 1.0f / (0.5f * fundamentalBands + 1.0f);

    // Without a fundamental (a silent frame) the hold has no width: the energies are their own envelope.
    // The release below would divide by a zero decay there and turn the frame into NaNs.
    if (! (decay > 0.0f))
        return;

    float e = 0.0f;

    // Four passes each way of a decaying peak hold, then four of the release that undoes it where the
    // energies rise: the value e carries over from pass to pass.
    const auto down = [&] (auto step)
    {
#pragma GCC unroll 4
        for (int b = bands - 1; b >= 0; --b)
            m[b] = e = step (e, m[b]);
    };
    const auto up = [&] (auto step)
    {
#pragma GCC unroll 4
        for (int b = 0; b < bands; ++b)
            m[b] = e = step (e, m[b]);
    };
    const auto hold = [decay] (float held, float value)
    { return std::max (held * decay, value); };
    const auto rise = 1.0f / decay;
    const auto release = [rise] (float held, float value)
    { return std::min (held * rise, value); };

    down (hold);
    up (hold);
    down (hold);
    up (hold);
    down (release);
    up (release);
    down (release);
    up (release);
}
} // namespace spectral::stretch

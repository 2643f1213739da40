/*
 * Follows one band's level sample by sample and derives its gain. Each level updates the envelope,
 * whose lowest value per segment goes into a ring; closing a segment renews the noise floor and
 * the certainty. The envelope's distance above that floor then sets a cut, which is scaled by
 * trust and smoothed into the gain.
 */
#include "dsp/clean/BandTracker.h"

#include "dsp/common/Clamp01.h"
#include "dsp/common/DecibelGain.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
/** 10^(-dB / 20) = exp(dB x -ln 10 / 20). */
constexpr float minusLn10Over20 = -0.11512925464970229f;
} // namespace

float BandTracker::track (float level, const Settings& settings) noexcept
{
    const auto c = level > env ? settings.attack : settings.release;
    env = std::max (1.0e-10f, c * env + (1.0f - c) * level);
    const auto e = DecibelGain::fromGain (env);

    segmentMinDb = std::min (segmentMinDb, e);
    // Closing comes before the floor is read, so the sample that ends a segment already uses the
    // new floor and certainty.
    if (++segmentCount >= settings.segmentLength)
        closeSegment (settings.floorBiasDb);

    const auto over = e - floorDb;
    // Trust is 0 until a segment has closed, so a fresh tracker cuts nothing; the ring's share
    // reaches 1 at three segments.
    const auto trust = clamp01 ((float) ringFill / 3.0f) * certainty;
    const auto red = std::min (reductionDb (over, settings.thresholdDb, settings.maxReductionDb, settings.protectStrength) * trust,
                               settings.maxReductionDb);
    const auto target = red <= 0.0f ? 1.0f : red >= 100.0f ? 0.0f
                                                           : std::exp (red * minusLn10Over20);

    // k g + (1 - k) target, in the form that leaves a gain at its target exactly where it is.
    const auto k = target < gain ? settings.gainFall : settings.gainRise;
    // The lower bound of 0.1 limits the cut to 20 dB, even when the target is 0.
    gain = std::max (0.1f, gain + (1.0f - k) * (target - gain));
    return gain;
}

float BandTracker::reductionDb (float overDb, float thresholdDb, float maxReductionDb, float protectStrength) noexcept
{
    float red = 0.0f;

    if (overDb <= -12.0f)
    {
        red = maxReductionDb;
    }
    else if (overDb < thresholdDb)
    {
        // With T = 6 and a largest cut of 12 dB, a level 3 dB below the floor gives s = 9 / 18 =
        // 0.5 and a cut of 6 dB.
        const auto s = (overDb + 12.0f) / (thresholdDb + 12.0f);
        red = maxReductionDb * (1.0f - s * s * (3.0f - 2.0f * s));
    }

    return red * (1.0f - std::clamp (overDb / (thresholdDb + 1.0e-8f), 0.0f, 1.0f) * protectStrength);
}

void BandTracker::closeSegment (float floorBiasDb) noexcept
{
    const int filled = ringFill;
    minRing[(size_t) ringIndex] = segmentMinDb;

    float highest = -999.0f;
    for (int i = 0; i <= std::min (filled, 11); ++i)
        highest = std::max (highest, minRing[(size_t) i]);

    // The search covers the whole ring, so the initial -60 entries count until twelve segments
    // have replaced them, whereas the highest value is taken from written entries alone.
    const auto lowest = std::min (999.0f, *std::min_element (minRing.begin(), minRing.end()));
    // A spread of up to 3 dB gives full certainty after clamping, 9.45 dB gives 0.5, and from
    // about 11.4 dB on it stays at 0.35.
    const auto measured = filled < 2 ? 0.35f : 1.0f - (highest - lowest - 3.0f) / 12.9f;

    ringIndex = (ringIndex + 1) % (int) minRing.size();
    segmentCount = 0;
    segmentMinDb = 999.0f;
    ringFill = std::min (filled, 11) + 1;
    floorDb = std::clamp (lowest + floorBiasDb, -80.0f, -15.0f);
    certainty = std::clamp (measured, 0.35f, 1.0f);
}

} // namespace ZuvovIvez

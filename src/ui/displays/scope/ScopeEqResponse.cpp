/*
 * Estimates the level of the EQ curve at one frequency by adding the dB contributions of separate
 * shapes, since gains in series multiply and their decibels add. totalDb is the entry: it takes
 * the cut filters first, then three fixed bands and the parametric bands that are on, and the
 * colour and cleanup terms just when their views are shown. The terms are pure functions of their
 * arguments, so they share no state and their order has no effect beyond float rounding.
 */
#include "ui/displays/scope/ScopeEqResponse.h"

#include <cmath>

namespace
{
using State = ScopeFeed::EqOverlayState;

constexpr float filterActiveAboveHz = 21.0f;
constexpr float filterActiveBelowHz = 19900.0f;
constexpr float audibleGainDb = 0.1f;

/** A soft step: about 0.12 at x = 0, 0.5 at x = 1, rising toward 1. */
float softStep (float x) noexcept
{
    return std::atan (2.5f * (x - 1.0f)) / 3.14159f + 0.5f;
}

/** A bell over octaves: 1 at the centre, exp(-1) w octaves away. */
float bell (float hz, float centreHz, float widthOctaves) noexcept
{
    const auto octaves = std::log2 (hz / centreHz) / widthOctaves;
    return std::exp (-octaves * octaves);
}

float highPassDb (float hz, float cutoffHz) noexcept
{
    // A power ratio in the fourth power of frequency: at the cut-off x4 = 1 gives 0.5, so about -3
    // dB. The 1e-10 floor holds the result at -100 dB and keeps zero out of the logarithm.
    const auto x2 = (hz / cutoffHz) * (hz / cutoffHz);
    const auto x4 = x2 * x2;
    return 10.0f * std::log10 (std::max (x4 / (1.0f + x4), 1.0e-10f));
}

float lowPassDb (float hz, float cutoffHz) noexcept
{
    const auto x2 = (hz / cutoffHz) * (hz / cutoffHz);
    return 10.0f * std::log10 (std::max (1.0f / (1.0f + x2 * x2), 1.0e-10f));
}

/** One fixed or parametric band. A parametric band's cuts count only inside the audible range. */
float bandDb (float hz, float gainDb, float centreHz, float q, int type, bool parametric) noexcept
{
    // Cuts are settled before the gain test, because they ignore gainDb and a cut with zero gain
    // would otherwise vanish.
    switch (type)
    {
        case ScopeFeed::lowCut:
            return ! parametric || centreHz > filterActiveAboveHz ? highPassDb (hz, centreHz) : 0.0f;
        case ScopeFeed::highCut:
            return ! parametric || centreHz < filterActiveBelowHz ? lowPassDb (hz, centreHz) : 0.0f;
        default:
            break;
    }
    if (std::abs (gainDb) <= audibleGainDb)
        return 0.0f;
    switch (type)
    {
        case ScopeFeed::lowShelf:
            return gainDb * (1.0f - softStep (hz / centreHz));
        case ScopeFeed::highShelf:
            return gainDb * softStep (hz / centreHz);
        default:
            // A higher q narrows the bell: at q = 1, a 6 dB gain falls to about 2.2 dB 1.5 octaves
            // from the centre.
            return gainDb * bell (hz, centreHz, 1.5f / q);
    }
}

/** The colour page's four amounts: warmth, body, presence and air, each drawn as its own broad shape. */
float colourDb (const State& s, float hz) noexcept
{
    // The square root lifts small amounts: 0.25 with a 5 dB full scale already gives 2.5 dB.
    const auto depth = [] (float amount, float fullDb)
    { return amount > 0.0f ? fullDb * std::sqrt (std::min (1.0f, amount)) : 0.0f; };
    const auto warmth = depth (s.colourAmounts[0], 5.0f);
    const auto body = depth (s.colourAmounts[1], 4.4f);
    const auto presence = depth (s.colourAmounts[2], 4.8f);
    const auto air = depth (s.colourAmounts[3], 5.8f);

    float db = 0.0f;
    if (warmth > 0.1f)
        db += warmth * (1.0f - softStep (hz / 180.0f));
    if (body > 0.1f)
        db += body * bell (hz, 820.0f, 1.0f / 0.52f);
    if (presence > 0.1f)
        db += presence * bell (hz, 3200.0f, 1.0f / 0.56f);
    if (air > 0.1f)
        db += air * softStep (hz / 10500.0f);
    return db;
}

float cleanupDb (const State& s, const std::array<float, 2>& cutsDb, float hz) noexcept
{
    constexpr float cleanupWidthOctaves = 0.75f;
    float db = 0.0f;
    // A cut has to be deeper than 0.1 dB to count, so a positive value adds nothing; -4 dB reads
    // about -1.5 dB at 0.75 octave from the centre.
    if (s.mudAmount > 0.01f && cutsDb[0] < -0.1f)
        db += cutsDb[0] * bell (hz, s.mudHz, cleanupWidthOctaves);
    if (s.boxAmount > 0.01f && cutsDb[1] < -0.1f)
        db += cutsDb[1] * bell (hz, s.boxHz, cleanupWidthOctaves);
    return db;
}
} // namespace

float ScopeEqResponse::totalDb (const State& s, const std::array<float, 2>& smoothedCleanupCutsDb, float hz) noexcept
{
    float db = 0.0f;
    if (s.hpfHz > filterActiveAboveHz)
        db += highPassDb (hz, s.hpfHz);
    if (s.lpfHz < filterActiveBelowHz)
        db += lowPassDb (hz, s.lpfHz);

    db += bandDb (hz, s.bodyGainDb, s.bodyHz, s.bodyQ, s.bodyType, false);
    db += bandDb (hz, s.clarityGainDb, s.clarityHz, s.clarityQ, s.clarityType, false);
    db += bandDb (hz, s.airGainDb, s.airHz, s.airQ, s.airType, false);
    for (const auto& band : s.bands)
        if (band.on)
            db += bandDb (hz, band.gainDb, band.hz, band.q, band.type, true);

    if (s.colourView)
        db += colourDb (s, hz);
    if (s.cleanupView)
        db += cleanupDb (s, smoothedCleanupCutsDb, hz);
    return db;
}

/*
 * Derives de-noise settings from the signal-to-noise ratio and six band weights. The amount is
 * settled first, because presence is scaled by it; smoothing depends on the ratio alone.
 */
#include "dsp/clean/analyzers/DenoiseSuggestions.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
/** The amount the SNR alone asks for, linear between 45, 30, 20 and 12 dB. */
float baseAmount (float snrDb) noexcept
{
    if (snrDb > 45.0f)
        return 0.05f;
    // The pieces meet at their ends, so the amount has no jumps: 37.5 dB gives 0.105, and 30 dB
    // gives 0.16 from either side.
    if (snrDb > 30.0f)
        return 0.16f - 0.11f * (snrDb - 30.0f) / 15.0f;
    if (snrDb > 20.0f)
        return 0.26f - 0.1f * (snrDb - 20.0f) / 10.0f;
    if (snrDb > 12.0f)
        return 0.35f - 0.09f * (snrDb - 12.0f) / 8.0f;
    return 0.35f;
}

float smoothingMs (float snrDb) noexcept
{
    if (snrDb > 35.0f)
        return 65.0f;
    if (snrDb > 25.0f)
        return 85.0f;
    if (snrDb > 18.0f)
        return 110.0f;
    return 140.0f;
}
} // namespace

float signalToNoiseDb (float speechLevel, float noiseFloor) noexcept
{
    constexpr float nothing = 1.0e-10f;

    // Written as a negation so that a NaN level also ends here.
    if (! (speechLevel > nothing && noiseFloor > nothing))
        return 60.0f;

    const auto snr = 20.0f * std::log10 (speechLevel / noiseFloor);
    return snr > -100.0f ? snr : -100.0f;
}

DenoiseSuggestions suggestDenoiseSettings (float snrDb, const std::array<float, 6>& w) noexcept
{
    const auto lowBands = (w[0] + w[1]) / 2.0f;
    const auto highBands = (w[3] + w[4] + w[5]) / 3.0f;
    const auto allBands = (w[0] + w[1] + w[2] + w[3] + w[4] + w[5]) / 6.0f;

    auto amount = std::clamp (0.08f * std::max (lowBands, highBands) + 0.3f * allBands + 0.05f, 0.0f, 0.38f);
    amount = std::max (amount, baseAmount (snrDb));

    // These caps come after the maximum, so a clean track stays low however heavy its band weights
    // are.
    if (snrDb > 42.0f)
        amount = std::min (amount, 0.14f);
    else if (snrDb > 34.0f)
        amount = std::min (amount, 0.2f);

    auto presence = 0.25f * (w[2] + w[3] + w[4]) / 3.0f;

    // The factor is 1 at 25 dB and 1.15 at 12 dB, and keeps growing below that until the final
    // clamp limits presence.
    if (snrDb < 25.0f)
        presence *= 1.15f - 0.15f * (snrDb - 12.0f) / 13.0f;

    presence *= amount * 0.4f / 0.35f + 0.45f;

    return { amount, std::clamp (presence, 0.0f, 0.1f), smoothingMs (snrDb) };
}

} // namespace ZuvovIvez

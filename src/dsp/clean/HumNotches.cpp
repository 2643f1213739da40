/*
 * Turns measured hum levels into the peaking cuts that run per sample, packed into the first
 * notchCount slots so that skipped harmonics leave no gap.
 */
#include "dsp/clean/HumNotches.h"

#include "dsp/common/CookbookBiquad.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{

void HumNotches::update (double sampleRate, float humHz, float amount, const std::array<float, maxNotches>& humLevelDb) noexcept
{
    if (std::abs (humHz - lastHumHz) <= 0.5f && std::abs (amount - lastNotchAmount) <= 0.02f)
        return;

    lastHumHz = humHz;
    lastNotchAmount = amount;
    notchCount = 0;

    if (humHz > 0.0f && amount > 0.01f)
    {
        for (int k = 1; k <= maxNotches; ++k)
        {
            const auto f = (float) k * humHz;
            if (f > 500.0f || f > 0.45f * (float) sampleRate)
                break;

            const auto level = humLevelDb[(size_t) k - 1];
            if (level <= 0.0f)
                continue;

            // A level of 10 at amount 0.5 cuts 7 dB; from a level of 18 upward the cut stays at 22
            // dB times the amount.
            const auto depthDb = -std::min (level + 4.0f, 22.0f) * amount;
            const auto q = std::clamp (f / 4.0f, 10.0f, 60.0f);
            notchCoeffs[(size_t) notchCount++] = BiquadSection::fromCookbook (
                CookbookBiquad::peaking (sampleRate, std::max (f, 2.0f), q, depthDb));
        }
    }

    // A slot may now hold another harmonic, so its old filter memory no longer fits.
    for (auto& notch : notchState)
        for (auto& state : notch)
            state = {};
}

} // namespace ZuvovIvez

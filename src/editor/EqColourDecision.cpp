/*
 * Derives four sweetening amounts and a character flag from averaged band levels. Differences
 * between the band means become raw amounts, which are then scaled, bent by a power curve, capped
 * and put on a grid; the flag is judged last, from the finished amounts. Master AUTO changes the
 * scale and caps but not the path.
 */
#include "editor/EqColourDecision.h"

#include "ui/auto/AutoValueShaping.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace EqColourDecision
{
const SpectrumBandLevel::BandSet& bands()
{
    static const SpectrumBandLevel::BandSet set { { { { 130.0f, 260.0f }, { 420.0f, 1250.0f }, { 2200.0f, 5200.0f }, { 7200.0f, 14500.0f } } },
                                                  { 320.0f, 1800.0f },
                                                  45.0f };
    return set;
}

namespace
{
// Warmth, Honey, Bite, Silk.
constexpr std::array<float, 4> startingCurve { 2.0f, 1.55f, 1.35f, 1.6f };
constexpr std::array<float, 4> shapeLimits { 5.0f, 4.4f, 4.8f, 5.8f };

std::array<float, 4> rawAmounts (const SpectrumBandLevel::BandSums& sums)
{
    // The starting curve is in raw units and still passes through finalAmount: its warmth of 2.0
    // ends at about 0.325 outside Master AUTO.
    if (sums.frames < minimumFrames)
        return startingCurve;

    const auto means = sums.meansDb();
    const auto w = (float) means[0], h = (float) means[1], b = (float) means[2], s = (float) means[3];
    // Silk stays out of this reference and is compared with bite alone. Means of -30, -24 and -33
    // dB give ref -29, so warmth is 0.28 * 4.5 = 1.26, honey 0 and bite about 0.67.
    const auto ref = (w + h + b) / 3.0f;
    return { 0.28f * std::max (0.0f, h - w - 1.5f), 0.25f * std::max (0.0f, ref - h - 0.9f),
             0.23f * std::max (0.0f, ref - b - 1.1f), 0.20f * std::max (0.0f, b - s - 5.2f) };
}

float finalAmount (float raw, float scale, float limit, float cap)
{
    const auto x = scale * raw;
    // The exponent above 1 holds small amounts back: half the limit gives about 0.34, not 0.5.
    const auto amount = x > limit ? 1.0f : std::pow (x / limit, 1.55f);
    // The negated test also turns NaN into 0.
    if (! (amount >= 0.0f))
        return 0.0f;
    return AutoValueShaping::quantise (std::min (cap, amount), 0.025f);
}
} // namespace

Colour decide (const SpectrumBandLevel::BandSums& sums, bool masterAuto)
{
    const auto scale = masterAuto ? 0.72f : 1.22f;
    const auto warmCap = masterAuto ? 0.16f : 0.34f;
    const auto brightCap = masterAuto ? 0.13f : 0.28f;
    const std::array<float, 4> caps { warmCap, warmCap, brightCap, brightCap };

    const auto raw = rawAmounts (sums);
    std::array<float, 4> amounts {};
    for (size_t i = 0; i < amounts.size(); ++i)
        amounts[i] = finalAmount (raw[i], scale, shapeLimits[i], caps[i]);

    Colour colour { amounts[0], amounts[1], amounts[2], amounts[3], false };
    const auto warmSide = colour.warmth + colour.honey;
    const auto brightSide = colour.bite + colour.silk;
    // Warm 0.15 with bright 0.05 qualifies: the total is 0.20, and 0.15 exceeds 1.8 * 0.05 = 0.09.
    colour.dirty = ! masterAuto && warmSide + brightSide <= 0.22f && warmSide > 0.12f && warmSide > 1.8f * brightSide;
    return colour;
}
} // namespace EqColourDecision

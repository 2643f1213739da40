/*
 * Turns one cleanup detection into proposed settings by calculation alone, keeping no state
 * between calls. A detection that misses both gates is rejected first; the rest yields depths and
 * a Q, plus a retune when the combined evidence suffices. Gates and weights use strengths clamped
 * to 0..10 dB, while the depth curve reads the raw strength.
 */
#include "editor/EqCleanupDecision.h"

#include "ui/auto/AutoValueShaping.h"

#include <algorithm>
#include <cmath>

namespace EqCleanupDecision
{
namespace
{
constexpr float mudGate = 2.5f;
constexpr float boxGate = 2.8f;

float clampedStrength (float strength) { return std::clamp (strength, 0.0f, 10.0f); }

float qFor (float suggestedQ, float strongest)
{
    if (suggestedQ < 1.05f)
        return 1.1f;
    // The cap applies to the Q on its 0.1 grid, so that a cap of 1.75 stays 1.75.
    const auto cap = strongest >= 6.0f ? 2.4f : 1.75f;
    return std::min (cap, AutoValueShaping::quantise (suggestedQ, 0.1f));
}
} // namespace

float depthFor (float clamped, float raw, float gate)
{
    if (! (clamped >= gate && raw > 2.5f))
        return 0.0f;
    // The raw strength feeds the curve because the clamped one stops at 10 dB, short of the top at
    // 12. Raw 7.25 dB gives t = 0.5 and a depth of 0.05.
    const auto t = std::clamp ((raw - 2.5f) / 9.5f, 0.0f, 1.0f);
    return AutoValueShaping::quantise (std::clamp (0.1f * t * t * (3.0f - 2.0f * t), 0.0f, 0.1f), 0.01f);
}

float tuneFor (const EqCleanupResult& result, int voiceRange)
{
    const auto m = clampedStrength (result.mudStrengthDb);
    const auto b = clampedStrength (result.boxStrengthDb);
    const auto range = (float) std::clamp (voiceRange, 0, 3);
    const auto referenceMud = 150.0f + range / 3.0f * 200.0f;
    const auto referenceBox = 700.0f + range / 3.0f * 200.0f;

    // The floors keep both weights positive, so the sum divided by below is never zero. MUD at 5
    // dB weighs 5.5 and BOX at 3 dB weighs 2.4.
    const auto weightMud = m - 0.6f > 0.08f ? (m - 0.6f) * 1.25f : 0.10f;
    const auto weightBox = b - 0.6f > 0.08f ? b - 0.6f : 0.08f;
    const auto tune = (std::log2 (result.mudHz / referenceMud) * weightMud + std::log2 (result.boxHz / referenceBox) * weightBox)
                      / (weightMud + weightBox);
    if (! std::isfinite (tune)) // a centre of 0 Hz or below: no direction to move in
        return 0.0f;
    return std::clamp (AutoValueShaping::quantise (tune, 0.05f), -0.75f, 0.75f);
}

std::optional<Decision> decide (const EqCleanupResult& result, const Current& current)
{
    const auto m = clampedStrength (result.mudStrengthDb);
    const auto b = clampedStrength (result.boxStrengthDb);
    if (m < mudGate && b < boxGate)
        return std::nullopt;

    Decision decision;
    // MUD at 2.5 dB with BOX at 0 passes its gate but scores only 1.55 here, so depth and Q are
    // decided while retune stays empty.
    if (0.62f * m + 0.38f * b >= 1.75f)
    {
        const auto tune = tuneFor (result, current.voiceRange);
        // A centre found at 300 Hz with a tune of 0.5 is requested at about 212 Hz.
        const auto untuned = std::exp2 (-tune);
        decision.retune = Retune { tune, std::clamp (result.mudHz * untuned, 120.0f, 430.0f), std::clamp (result.boxHz * untuned, 520.0f, 1250.0f) };
    }

    using AutoValueShaping::holdAgainst;
    decision.mud = holdAgainst (current.mud, depthFor (m, result.mudStrengthDb, mudGate), 0.0035f);
    decision.box = holdAgainst (current.box, depthFor (b, result.boxStrengthDb, boxGate), 0.0035f);
    decision.q = holdAgainst (current.q, qFor (result.q, std::max (m, b)), 0.035f);
    return decision;
}
} // namespace EqCleanupDecision

/*
 * Reads the cleanup parameters from the cache into plain values, then derives for each tool
 * whether it is wanted. The values are loaded one by one, so a parameter changed meanwhile may
 * show up beside older ones.
 */
#include "processor/settings/CleanSettings.h"

#include "processor/RawParamReading.h"

namespace
{
constexpr float toolThreshold = 0.001f; // an amount at or below it leaves its tool out
} // namespace

CleanSettings CleanSettings::read (const RawParamCache& p) noexcept
{
    CleanSettings s;
    s.on = isOn (p.cleanOn);

    s.gateAmount = valueOf (p.cleanGateAmount);
    s.gateAuto = isOn (p.cleanGateAuto);
    s.gateAttackMs = valueOf (p.cleanGateAttackMs);
    s.gateReleaseMs = valueOf (p.cleanGateReleaseMs);
    // From here on, continuous values are limited to their range, so a tail of 500 ms reads as
    // 400; the gate's values above are taken as stored.
    s.deroomAmount = clampedValueOf (p.cleanDeroomAmount, 0.0f, 1.0f);
    s.deroomTailMs = clampedValueOf (p.cleanDeroomTailMs, 30.0f, 400.0f);
    s.deroomPresence = clampedValueOf (p.cleanDeroomPresence, 0.0f, 1.0f);
    s.denoiseAmount = clampedValueOf (p.cleanDenoiseAmount, 0.0f, 1.0f);
    s.denoiseSmoothMs = clampedValueOf (p.cleanDenoiseSmoothMs, 10.0f, 150.0f);
    s.denoisePresence = clampedValueOf (p.cleanDenoisePresence, 0.0f, 1.0f);
    s.clickSensitivity = clampedValueOf (p.cleanClickSensitivity, 0.0f, 1.0f);
    s.debreathAmount = clampedValueOf (p.cleanDebreathAmount, 0.0f, 1.0f);
    s.debreathSensitivity = clampedValueOf (p.cleanDebreathSensitivity, 0.0f, 1.0f);
    s.debreathClassifier = isOn (p.cleanDebreathML);

    // Captures `s` by reference and relies on `s.on` being set already. The comparison is strict:
    // 0.001 leaves a tool out.
    auto wanted = [&s] (float amount)
    { return s.on && amount > toolThreshold; };
    s.gateWanted = wanted (s.gateAmount);
    s.deroomWanted = wanted (s.deroomAmount);
    s.denoiseWanted = wanted (s.denoiseAmount);
    s.declickWanted = wanted (s.clickSensitivity);
    s.debreathWanted = wanted (s.debreathAmount);
    return s;
}

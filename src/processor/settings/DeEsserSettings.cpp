/*
 * Turns the de-esser's raw parameter slots into one settings value, with each continuous control
 * limited to its range.
 */
#include "processor/settings/DeEsserSettings.h"

#include "processor/RawParamReading.h"

DeEsserSettings DeEsserSettings::read (const RawParamCache& p) noexcept
{
    DeEsserSettings s;
    s.on = isOn (p.deesserOn);
    // Any choice above 0 becomes 1, so an index of 2 still reads as POST.
    s.placement = choiceOf (p.deesserPlacement) > 0 ? 1 : 0;
    s.delta = isOn (p.deesserDelta);

    auto& c = s.controls;
    c.amount = clampedValueOf (p.deesserAmount, 0.0f, 1.0f);
    c.frequencyHz = clampedValueOf (p.deesserFreqHz, 2000.0f, 12000.0f);
    c.width = clampedValueOf (p.deesserWidth, 0.0f, 1.0f);
    c.sensitivity = clampedValueOf (p.deesserSens, 0.0f, 1.0f);
    c.releaseMs = clampedValueOf (p.deesserReleaseMs, 20.0f, 250.0f);
    return s;
}

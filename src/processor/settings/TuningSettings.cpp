/*
 * Reads the tuning rows, keeping the key and scale both as chosen and limited to what can be used
 * as an index.
 */
#include "processor/settings/TuningSettings.h"

#include "processor/RawParamReading.h"

#include <algorithm>

TuningSettings TuningSettings::read (const RawParamCache& p) noexcept
{
    TuningSettings s;
    s.on = isOn (p.tuningOn);
    s.mode = std::clamp (choiceOf (p.tuningMode), 0, 2);
    s.manualKey = choiceOf (p.tuningKey);
    s.manualScale = choiceOf (p.tuningScale);
    s.key = std::clamp (s.manualKey, 0, 11);
    // This must test the unlimited choice, as the limited key never reaches 12: a choice of 12
    // gives key 11 with autoKey true.
    s.autoKey = s.manualKey >= 12;
    s.scale = std::clamp (s.manualScale, 0, 10);
    s.amount = clampedValueOf (p.tuningAmount, 0.0f, 1.0f);
    s.attack = clampedValueOf (p.tuningAttack, 0.0f, 1.0f);
    s.smoothing = clampedValueOf (p.tuningSmoothing, 0.0f, 1.0f);
    s.humanize = clampedValueOf (p.tuningHumanize, 0.0f, 1.0f);
    s.formant = clampedValueOf (p.tuningFormant, 0.0f, 1.0f);
    s.range = clampedValueOf (p.tuningRange, 1.0f, 24.0f);
    s.release = clampedValueOf (p.tuningAutoRelease, 0.0f, 1.0f);
    return s;
}

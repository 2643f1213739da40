#include "processor/settings/DynamicsSettings.h"

#include "processor/RawParamReading.h"

DynamicsSettings DynamicsSettings::read (const RawParamCache& p) noexcept
{
    // A stage counts as active only above this amount: at 0.001 and below its knob is at rest.
    constexpr float activeAbove = 0.001f;

    DynamicsSettings s;
    s.on = isOn (p.dynamicsOn);
    s.autoGainOn = isOn (p.dynAutoGain);
    s.style = choiceOf (p.dynStyle);
    s.peak = valueOf (p.peak);
    s.level = valueOf (p.level);
    s.peakActive = s.peak > activeAbove;
    s.levelActive = s.level > activeAbove;
    s.peakFirst = isOn (p.dynPeakFirst);
    s.mix = valueOf (p.dynMix);
    s.peakRatio = valueOf (p.peakRatio);
    s.levelRatio = valueOf (p.levelRatio);
    s.peakAttackMs = valueOf (p.peakAttackMs);
    s.peakReleaseMs = valueOf (p.peakReleaseMs);
    s.levelAttackMs = valueOf (p.levelAttackMs);
    s.levelReleaseMs = valueOf (p.levelReleaseMs);
    return s;
}

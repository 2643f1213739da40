#include "processor/settings/EqSettings.h"

#include "processor/RawParamReading.h"

EqSettings EqSettings::read (const RawParamCache& p) noexcept
{
    EqSettings s;
    s.on = isOn (p.eqOn);
    s.autoGainOn = isOn (p.eqAutoGain);
    s.cleanupMode = choiceOf (p.eqMode) == 1;
    return s;
}

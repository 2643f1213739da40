#include "processor/settings/DynamicsSettings.h"

#include "processor/RawParamReading.h"

DynamicsSettings DynamicsSettings::read (const RawParamCache& p) noexcept
{
    DynamicsSettings s;
    s.on = isOn (p.dynamicsOn);
    s.autoGainOn = isOn (p.dynAutoGain);
    return s;
}

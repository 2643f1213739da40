/*
 * Reads the input stage's slots into one settings value; the filter cut-offs pass on as read.
 */
#include "processor/settings/InputSettings.h"

#include "dsp/common/DecibelGain.h"
#include "processor/RawParamReading.h"

InputSettings InputSettings::read (const RawParamCache& p) noexcept
{
    InputSettings s;
    s.enabled = isOn (p.inputEnabled);
    // Decibels become a linear factor: 0 dB gives 1.0, -6 dB about 0.5.
    s.gain = DecibelGain::toGain (valueOf (p.inputGainDb));
    s.mono = isOn (p.inputMono);
    s.invertPolarity = isOn (p.inputPolarity);
    s.highPassOn = isOn (p.inputHpfEnable);
    s.highPassHz = valueOf (p.inputHpfHz);
    s.lowPassOn = isOn (p.inputLpfEnable);
    s.lowPassHz = valueOf (p.inputLpfHz);
    return s;
}

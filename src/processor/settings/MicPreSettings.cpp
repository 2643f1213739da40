/*
 * Fills the fields inherited from MicPreParameters; type and mode pass on as read, while drive and
 * mix are held within 0 to 1.
 */
#include "processor/settings/MicPreSettings.h"

#include "processor/RawParamReading.h"

MicPreSettings MicPreSettings::read (const RawParamCache& p) noexcept
{
    MicPreSettings s;
    s.on = isOn (p.micPreOn);
    s.autoGainOn = isOn (p.micPreAutoGain);
    s.type = choiceOf (p.micPreType);
    s.mode = choiceOf (p.micPreMode);
    s.drive = clampedValueOf (p.micPreDrive, 0.0f, 1.0f);
    s.mix = clampedValueOf (p.micPreMix, 0.0f, 1.0f);
    return s;
}

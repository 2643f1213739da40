/*
 * Fills the fields inherited from TapeParameters, with the speed choice and each continuous
 * control limited to its range.
 */
#include "processor/settings/TapeSettings.h"

#include "processor/RawParamReading.h"

#include <algorithm>

TapeSettings TapeSettings::read (const RawParamCache& p) noexcept
{
    TapeSettings s;
    s.on = isOn (p.tapeOn);
    s.autoGainOn = isOn (p.tapeAutoGain);
    // Three speeds, so an index of 5 becomes 2.
    s.speed = std::clamp (choiceOf (p.tapeMode), 0, 2);
    s.saturation = clampedValueOf (p.tapeSat, 0.0f, 1.0f);
    s.pushDb = clampedValueOf (p.tapePush, 0.0f, 18.0f);
    s.tone = clampedValueOf (p.tapeTone, -1.0f, 1.0f);
    s.bias = clampedValueOf (p.tapeBias, -1.0f, 1.0f);
    s.bump = clampedValueOf (p.tapeBump, 0.0f, 2.0f);
    // Flutter comes from the tapeVibe slot; wow has a slot of its own.
    s.flutter = clampedValueOf (p.tapeVibe, 0.0f, 1.0f);
    s.wow = clampedValueOf (p.tapeWow, 0.0f, 1.0f);
    return s;
}

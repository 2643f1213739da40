/*
 * Turns the global parameter slots into the plain values the processor works with.
 */
#include "processor/settings/GlobalSettings.h"

#include "processor/RawParamReading.h"

#include <algorithm>

GlobalSettings GlobalSettings::read (const RawParamCache& p) noexcept
{
    GlobalSettings s;
    s.mode = std::clamp (choiceOf (p.mode), 0, 1);
    s.bypass = isOn (p.globalBypass);
    s.meterInput = choiceOf (p.meterSource) == 0;
    // Index 1 gives 2; any other index falls back to 1.
    s.oversamplingFactor = choiceOf (p.oversampling) == 1 ? 2 : 1;
    return s;
}

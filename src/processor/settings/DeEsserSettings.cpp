#include "processor/settings/DeEsserSettings.h"

#include "processor/RawParamReading.h"

DeEsserSettings DeEsserSettings::read (const RawParamCache& p) noexcept
{
    DeEsserSettings s;
    s.on = isOn (p.deesserOn);
    s.placement = choiceOf (p.deesserPlacement) > 0 ? 1 : 0;
    s.delta = isOn (p.deesserDelta);
    return s;
}

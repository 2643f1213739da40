#pragma once

#include "processor/RawParamCache.h"

/** The EQ section, the same in the LIVE and the POST chain. */
struct EqSettings
{
    bool on = false;
    bool autoGainOn = true;
    bool cleanupMode = false; // eqMode "Cleanup"

    static EqSettings read (const RawParamCache& params) noexcept;
};

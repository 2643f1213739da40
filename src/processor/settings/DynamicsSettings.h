#pragma once

#include "processor/RawParamCache.h"

/** The Dynamics section, the same in the LIVE and the POST chain. */
struct DynamicsSettings
{
    bool on = false;
    bool autoGainOn = true;

    static DynamicsSettings read (const RawParamCache& params) noexcept;
};

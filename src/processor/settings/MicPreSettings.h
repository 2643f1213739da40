#pragma once

#include "dsp/engine/MicPreParameters.h"
#include "processor/RawParamCache.h"

/** The Mic Pre section, the same in the LIVE and the POST chain, as the chain cores take it. */
struct MicPreSettings : MicPreParameters
{
    static MicPreSettings read (const RawParamCache& params) noexcept;
    bool operator== (const MicPreSettings&) const = default;
};

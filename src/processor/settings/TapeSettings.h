#pragma once

#include "dsp/engine/TapeParameters.h"
#include "processor/RawParamCache.h"

/** The Tape section, the same in the LIVE and the POST chain, as the chain cores take it. */
struct TapeSettings : TapeParameters
{
    static TapeSettings read (const RawParamCache& params) noexcept;
    bool operator== (const TapeSettings&) const = default;
};

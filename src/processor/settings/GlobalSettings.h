#pragma once

#include "processor/RawParamCache.h"

/** The global rows as the processor uses them: the mode, the global bypass, the meter source and the oversampling
    factor the engine is prepared with. */
struct GlobalSettings
{
    int mode = 1;               // 0 LIVE, 1 POST (ModeRouter::Mode)
    bool bypass = false;        // globalBypass
    bool meterInput = false;    // meterSource "IN": the second meter point shows the input too
    int oversamplingFactor = 2; // 2 for "2X", else 1

    static GlobalSettings read (const RawParamCache& params) noexcept;
    bool operator== (const GlobalSettings&) const = default;
};

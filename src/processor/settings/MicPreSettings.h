#pragma once

#include "processor/RawParamCache.h"

/** The Mic Pre section, the same in the LIVE and the POST chain. */
struct MicPreSettings
{
    bool on = false;
    bool autoGainOn = true;
    int type = 0;       // 0 tube, 1 transformer, 2 solid state
    int mode = 1;       // focus: 0 low, 1 full, 2 high
    float drive = 0.0f; // 0 ... 1
    float mix = 1.0f;   // 0 ... 1

    static MicPreSettings read (const RawParamCache& params) noexcept;
    bool operator== (const MicPreSettings&) const = default;
};

#pragma once

#include "processor/RawParamCache.h"

/** The output section and its limiter. */
struct OutputSettings
{
    float outputGain = 1.0f; // linear, from outputGainDb (-100 dB and below is silence); the trim comes on top
    float pushGain = 1.0f;   // linear, from outputLoudness, held within 0.01 ... 100
    bool outputOn = true;
    bool limiterOn = true;
    float limiterCeilingDb = -1.0f;  // -12 ... 0
    float limiterReleaseMs = 100.0f; // 20 ... 500
    float limiterLookaheadMs = 2.0f; // 0 ... 5

    static OutputSettings read (const RawParamCache& params) noexcept;
    bool operator== (const OutputSettings&) const = default;
};

#pragma once

#include "processor/RawParamCache.h"

/** The Tape section, the same in the LIVE and the POST chain. */
struct TapeSettings
{
    bool on = false;
    bool autoGainOn = true;
    int speed = 2;            // 0 7.5 ips, 1 15 ips, 2 30 ips
    float saturation = 0.09f; // 0 ... 1
    float pushDb = 0.0f;      // 0 ... 18
    float tone = 0.0f;        // -1 ... 1
    float bias = 0.0f;        // -1 ... 1
    float bump = 0.45f;       // 0 ... 2
    float flutter = 0.0f;     // 0 ... 1
    float wow = 0.0f;         // 0 ... 1

    static TapeSettings read (const RawParamCache& params) noexcept;
    bool operator== (const TapeSettings&) const = default;
};

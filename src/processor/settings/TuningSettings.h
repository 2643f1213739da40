#pragma once

#include "processor/RawParamCache.h"

/** The tuning rows of the Vocal Suite. */
struct TuningSettings
{
    bool on = false;
    int mode = 0;        // 0 ... 2
    int key = 0;         // 0 ... 11
    bool autoKey = true; // tuningKey "Auto" (12 or more)
    int scale = 0;       // 0 ... 10
    float amount = 0.6f; // 0 ... 1, as are attack, smoothing, humanize, formant and release
    float attack = 0.25f;
    float smoothing = 0.55f;
    float humanize = 0.35f;
    float formant = 0.5f;
    float range = 12.0f; // semitones, 1 ... 24
    float release = 0.5f;
    int manualKey = 12; // the key and scale as chosen, not limited: what the IN KEY feed follows
    int manualScale = 0;

    static TuningSettings read (const RawParamCache& params) noexcept;
    bool operator== (const TuningSettings&) const = default;
};

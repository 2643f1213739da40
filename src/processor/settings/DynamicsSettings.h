#pragma once

#include "processor/RawParamCache.h"

/** The Dynamics section, the same in the LIVE and the POST chain. The values go to the chain core as the host holds
    them: the chain core's setter clamps and snaps them. */
struct DynamicsSettings
{
    bool on = false;
    bool autoGainOn = true;
    int style = 1;           // 0 Low, 1 Studio, 2 Hot
    bool peakActive = false; // the peak stage has an amount to work with
    bool levelActive = false;
    bool peakFirst = true; // peak stage, then level stage
    float peak = 0.0f;     // 0 ... 1
    float level = 0.0f;    // 0 ... 1
    float mix = 1.0f;      // 0 ... 1, parallel blend of the dry voice
    float peakRatio = 8.0f;
    float levelRatio = 3.5f;
    float peakAttackMs = 0.08f;
    float peakReleaseMs = 120.0f;
    float levelAttackMs = 10.0f;
    float levelReleaseMs = 1500.0f;

    static DynamicsSettings read (const RawParamCache& params) noexcept;
    bool operator== (const DynamicsSettings&) const = default;
};

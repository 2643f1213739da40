#pragma once

#include "processor/RawParamCache.h"

/** The effect settings that decide how long the plug-in rings on after its input stops. */
struct TailSettings
{
    bool effectOn = false;
    bool reverbOn = false;
    float reverbSize = 0.0f;
    bool delayOn = false;
    bool delaySync = false;
    float delayTimeMs = 0.0f;
    float delayFeedback = 0.0f;

    static TailSettings read (const RawParamCache& params) noexcept;
};

/** Tail in seconds: the reverb's decay, or the delay's repeats until they have fallen by 60 dB (at most 60 s),
    whichever is longer; 0 with the effects off. */
double tailLengthSeconds (const TailSettings& settings);

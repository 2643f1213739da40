#pragma once

#include "processor/RawParamCache.h"

/** The input stage's settings for one chunk. */
struct InputSettings
{
    bool enabled = true; // gain, polarity and filters run only while enabled
    float gain = 1.0f;   // linear input gain (inputGainDb; -100 dB and below is silence), ramped to over the chunk
    bool mono = false;   // sums channels 0 and 1, also while the stage is disabled
    bool invertPolarity = false;
    bool highPassOn = false;
    float highPassHz = 80.0f; // the stage limits the cut-offs itself
    bool lowPassOn = false;
    float lowPassHz = 20000.0f;

    static InputSettings read (const RawParamCache& params) noexcept;
    bool operator== (const InputSettings&) const = default;
};

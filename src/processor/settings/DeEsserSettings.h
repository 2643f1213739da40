#pragma once

#include "dsp/engine/DeEsserProcessor.h"
#include "processor/RawParamCache.h"

/** The De-Esser section, the same in the LIVE and the POST chain. */
struct DeEsserSettings
{
    bool on = false;
    int placement = 1;  // 0 before the dynamics (PRE), 1 after them (POST)
    bool delta = false; // deesserDelta: the de-esser's delta listen is asked for
    DeEsserProcessor::Parameters controls;

    static DeEsserSettings read (const RawParamCache& params) noexcept;
    bool operator== (const DeEsserSettings&) const = default;
};

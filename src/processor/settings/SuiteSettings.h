/*
 * Holds the effect rows as one plain value that read fills from the parameter cache and that can
 * be compared as a whole.
 */
#pragma once

#include "dsp/effects/VocalDelay.h"
#include "dsp/effects/VocalReverb.h"
#include "processor/RawParamCache.h"

#include <array>

/** The Vocal Suite's effect rows, the same in the LIVE and the POST chain. */
struct SuiteSettings
{
    bool effectOn = false;
    bool harmonyOn = false;
    // By default only the first voice is chosen; the other two are Off although their levels below
    // are above zero.
    std::array<int, 3> harmonyVoices { 4, 0, 0 };            // 0 Off ... 7 Double
    std::array<float, 3> harmonyLevels { 0.8f, 0.6f, 0.5f }; // 0 ... 1
    bool harmonyScaleAware = true;                           // IN KEY
    float harmonyMix = 0.5f;                                 // 0 ... 1
    float harmonyWidth = 0.6f;                               // 0 ... 1
    bool characterOn = false;
    float characterShift = 0.0f;   // -1 ... 1
    float characterPitch = 0.0f;   // semitones, -12 ... 12
    float characterMonster = 0.0f; // -1 ... 1
    float characterDrive = 0.0f;   // 0 ... 1
    float characterSub = 0.0f;     // 0 ... 1
    float characterMix = 1.0f;     // 0 ... 1
    bool delayOn = false;
    VocalDelay::Params delay;
    bool reverbOn = false;
    VocalReverb::Params reverb;

    static SuiteSettings read (const RawParamCache& params) noexcept;
    // Compares member by member, both Params structs included, so these need an operator== too. A
    // field added later takes part without further work.
    bool operator== (const SuiteSettings&) const = default;
};

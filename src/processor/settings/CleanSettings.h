#pragma once

#include "processor/RawParamCache.h"

/** The Clean section: the section switch, which tools its amounts ask for, and every tool's settings. Whether a tool
    really runs also depends on the mode and on its analysis, which the processor adds. */
struct CleanSettings
{
    bool on = false;
    bool gateWanted = false;   // on and a gate amount above 0.001
    bool deroomWanted = false; // likewise for the de-room, de-noise, de-click and de-breath amounts
    bool denoiseWanted = false;
    bool declickWanted = false;
    bool debreathWanted = false;

    float gateAmount = 0.0f; // the gate limits its own settings
    bool gateAuto = true;
    float gateAttackMs = 1.5f;
    float gateReleaseMs = 120.0f;
    float deroomAmount = 0.0f;        // 0 ... 1
    float deroomTailMs = 120.0f;      // 30 ... 400
    float deroomPresence = 0.0f;      // 0 ... 1
    float denoiseAmount = 0.0f;       // 0 ... 1
    float denoiseSmoothMs = 40.0f;    // 10 ... 150
    float denoisePresence = 0.0f;     // 0 ... 1
    float clickSensitivity = 0.0f;    // 0 ... 1
    float debreathAmount = 0.0f;      // 0 ... 1
    float debreathSensitivity = 0.5f; // 0 ... 1
    bool debreathClassifier = true;   // cleanDebreathML

    static CleanSettings read (const RawParamCache& params) noexcept;
    bool operator== (const CleanSettings&) const = default;
};

#pragma once

/** The Tape panel's summary for the scope's tape overlay: whether Tape is on, its knob values and its speed. The
    knob values are the sliders' current values, which are the parameters' plain values. */
struct TapeOverlayInfo
{
    bool on = false;
    float saturation = 0.0f; ///< SAT, 0..1
    float push = 0.0f;       ///< PUSH, 0..18 dB
    float bump = 0.0f;       ///< BUMP, 0..2
    float tone = 0.0f;       ///< TONE, -1..+1
    float motion = 0.0f;     ///< the larger of WOW and FLUTTER
    int speedIndex = 0;      ///< 0 = 7.5 ips, 1 = 15 ips, 2 = 30 ips; -1 when no speed is selected
};

#pragma once

/** The Mic Pre section as a chain core takes it, whole, once per block. */
struct MicPreParameters
{
    bool on = false;
    bool autoGainOn = true;
    int type = 0;       // 0 tube, 1 transformer, 2 solid state
    int mode = 1;       // focus: 0 low, 1 full, 2 high
    float drive = 0.0f; // 0 ... 1
    float mix = 1.0f;   // 0 ... 1

    bool operator== (const MicPreParameters&) const = default;
};

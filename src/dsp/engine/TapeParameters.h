#pragma once

/** The Tape section as a chain core takes it, whole, once per block: the switches, the speed and the seven knob
    values that the stage follows with its own smoothing. */
struct TapeParameters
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

    bool operator== (const TapeParameters&) const = default;
};

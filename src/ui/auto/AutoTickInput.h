#pragma once

struct MeterReadings;
class UiClock;

/**
    What every running AUTO listen pass hears in one editor tick: the processor's input RMS level (a plain load), the
    input peak held since the previous tick (taken by exchanging it with 0, so each peak is heard once) and the
    tick's time in seconds from the interface clock's high-resolution counter. The editor reads it once at the top
    of its tick and hands the same value to every pass; nothing else may take the held peak.
*/
struct AutoTickInput
{
    float level = 0.0f;
    float peak = 0.0f;
    double nowSeconds = 0.0;

    static AutoTickInput take (MeterReadings& meters, const UiClock& clock);

    /** The interface clock's high-resolution time in seconds: the time a pass starts at. */
    static double secondsOf (const UiClock& clock);
};

#pragma once

/** How long a meter holds a peak and how fast the held peak falls afterwards, from the CV_METER_PEAK_* variables as
    they are now, over the defaults of the meter that holds it:
    - CV_METER_PEAK_HOLD_MS, used only when greater than 0; else CV_METER_PEAK_HOLD_SEC, any value taken;
    - CV_METER_PEAK_HOLD_DECAY_DBPS, replaced by CV_METER_PEAK_FALL_DBPS when that is set. */
struct PeakHoldTiming
{
    double holdMs = 0.0;
    double fallDbPerSecond = 0.0;

    static PeakHoldTiming read (double defaultHoldSeconds, double defaultFallDbPerSecond);
};

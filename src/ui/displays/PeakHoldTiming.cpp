/*
 * Works out a meter's peak hold and fall from environment variables, falling back on the caller's
 * defaults.
 */
#include "ui/displays/PeakHoldTiming.h"

#include "platform/EnvironmentValues.h"

PeakHoldTiming PeakHoldTiming::read (double defaultHoldSeconds, double defaultFallDbPerSecond)
{
    using EnvironmentValues::readNumber;
    const auto holdMs = readNumber ({ "CV_METER_PEAK_HOLD_MS", 0.0 });
    const auto decay = readNumber ({ "CV_METER_PEAK_HOLD_DECAY_DBPS", defaultFallDbPerSecond });
    // The fallback is in seconds: 1.5 becomes 1500 ms.
    return { holdMs > 0.0 ? holdMs : 1000.0 * readNumber ({ "CV_METER_PEAK_HOLD_SEC", defaultHoldSeconds }),
             readNumber ({ "CV_METER_PEAK_FALL_DBPS", decay }) };
}

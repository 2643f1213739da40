/*
 * Builds a tick's input; taking it empties the held peak, so a second take sees only peaks that
 * arrived since the first.
 */
#include "ui/auto/AutoTickInput.h"

#include "bridge/MeterReadings.h"
#include "ui/common/UiClock.h"

AutoTickInput AutoTickInput::take (MeterReadings& meters, const UiClock& clock)
{
    AutoTickInput input;
    input.level = meters.inputRmsMid.load();
    input.peak = meters.inputPeakHold.exchange (0.0f);
    input.nowSeconds = secondsOf (clock);
    return input;
}

double AutoTickInput::secondsOf (const UiClock& clock)
{
    return clock.highResolutionMs() * 0.001;
}

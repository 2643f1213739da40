/*
 * Sorts the frames of a pass into 1 dB bins, voiced and quiet apart, for percentiles to be read
 * from later.
 */
#include "editor/GateLevelHistograms.h"

#include "ui/auto/AutoListenWindow.h"

#include <algorithm>
#include <cmath>

int GateLevelHistograms::binOf (float levelDb)
{
    // -45.4 dB is 34.6 above the floor and lands in bin 35; levels above 0 dB share bin 80.
    const float aboveFloor = levelDb < -80.0f ? 0.0f : std::min (0.0f, levelDb) + 80.0f;
    return std::clamp ((int) std::round (aboveFloor), 0, bins - 1);
}

void GateLevelHistograms::add (const AutoListenFrame& frame)
{
    if (frame.voiced)
        ++voiced[(size_t) binOf (frame.levelDb)];
    else if (frame.valid && frame.levelDb > quietAboveDb && frame.levelDb < quietBelowDb)
    {
        ++quiet[(size_t) binOf (frame.levelDb)];
        ++quietFrames;
    }
}

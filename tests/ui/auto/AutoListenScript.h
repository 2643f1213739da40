#pragma once

#include "ui/auto/AutoTickInput.h"

#include <cmath>
#include <functional>

// Scripted editor ticks for the AUTO listen tests: one input per 33 ms tick from a start time, with levels in dB.
struct AutoListenScript
{
    static constexpr double tickSeconds = 0.033;
    static constexpr double startSeconds = 1.0;

    static float linear (float decibels) { return std::pow (10.0f, decibels / 20.0f); }

    static double timeOfTick (int tick) { return startSeconds + tickSeconds * tick; }

    static AutoTickInput tick (int tick, float levelDb, float peakDb)
    {
        return { linear (levelDb), linear (peakDb), timeOfTick (tick) };
    }

    // Speech at about -20 dB RMS with peaks 10 dB higher, its level moving 3 dB from one tick to the next.
    static AutoTickInput speech (int tick)
    {
        const float levelDb = (tick % 2 == 0) ? -19.0f : -22.0f;
        return AutoListenScript::tick (tick, levelDb, levelDb + 10.0f);
    }

    static AutoTickInput silence (int tick) { return { 0.0f, 0.0f, timeOfTick (tick) }; }
};

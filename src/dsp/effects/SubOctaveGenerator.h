#pragma once

/**
    A sine an octave below the voice: the voice is low-passed, its upward zero crossings (with a hysteresis that grows
    with the level) time its period, and a sine advancing half a cycle per period follows them, its level following
    the low-passed voice. Periods outside 900 ... 45 Hz are ignored; before the first one the sine runs at 60 Hz.

    Mono, one sample at a time; prepare sets the rate, process and reset neither allocate nor lock.
*/
class SubOctaveGenerator
{
public:
    /** The rate (44100 when it is not positive) and the period range; resets. */
    void prepare (double sampleRate) noexcept;

    /** The filter, the crossing counter, the phase and its increment back to rest. */
    void reset() noexcept;

    /** One step (a non-finite sample counts as 0): lowPass is the input low-pass increment, smoothing the output
        smoothing increment. */
    float process (float x, float lowPass, float smoothing) noexcept;

private:
    double sampleRate = 44100.0;
    int shortestPeriod = 49;
    int longestPeriod = 980;
    float lowPassed = 0.0f;
    float previousLowPassed = 0.0f;
    int samplesSinceCrossing = 0;
    double phaseIncrement = 0.0;
    double phase = 0.0;
    float output = 0.0f;
};

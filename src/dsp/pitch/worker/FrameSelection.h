#pragma once

#include <cstdint>

/**
    Which frames an analysis window hands on. The stream's frames lie on one grid, frame n at n frame periods from
    the stream's start, which is also where the synthesizer renders frame n, so the output keeps pace with the input
    whatever the number of samples per frame (220.5 at 44.1 kHz). Overlapping windows see the same stretch of the
    stream several times: each frame is taken once, by the first window whose allowed part reaches it.

    A frame is analysed at its exact time within the window; its starting F0 is that of the window's nearest F0
    frame (EstimateF0's frames lie on the window's own grid, which at 44.1 kHz is offset from the stream's).
*/
struct FrameSelection
{
    int sampleRate = 44100;
    double framePeriodSeconds = 0.005;
    int maxFrames = 13;         // the most frames one window may give
    std::int64_t nextFrame = 0; // the stream's next frame to take

    double samplesPerFrame() const noexcept { return framePeriodSeconds * sampleRate; }

    /** For a window starting at stream sample windowStart whose F0 frames (times from the window start, F0) are given:
        takes, in order, the stream's frames from nextFrame up to stream sample lastAllowed (the window's tail is left
        to a later window, which sees more of what follows), at most maxFrames of them. Their times within the window
        go to keptTimes and their starting F0 to keptF0. Returns how many were taken. */
    int keep (const double* times, const double* f0, int frameCount, std::int64_t windowStart, std::int64_t lastAllowed,
              double* keptTimes, double* keptF0) noexcept;
};

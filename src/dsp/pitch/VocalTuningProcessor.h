#pragma once

// Minimal stand-in for the tuning detector: the preparation the engine performs. The pitch engine
// replaces it with the detector, the key finder and the Live Safe shifter.

struct VocalTuningProcessor
{
    double sampleRate = 44100.0;
    int maxBlock = 0;

    // Sizes and clears the detector for a rate (44100 when the rate is not above 0) and block size.
    void prepare (double rate, int maxBlockSize) noexcept
    {
        sampleRate = rate > 0.0 ? rate : 44100.0;
        maxBlock = maxBlockSize;
    }
};

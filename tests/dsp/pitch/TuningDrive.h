#pragma once

#include "dsp/pitch/VocalTuningProcessor.h"

#include <algorithm>
#include <vector>

// Drives the tuner as the block callback does: each block is written into the input ring, then one step runs.
namespace TuningDrive
{
/** What one analysis left: the input sample it ended at and the detector's state after it. */
struct Analysis
{
    int endSample;
    float f0, confidence;
};

/** Feeds a mono signal in blocks through the detection-only step and returns every analysis it ran. */
inline std::vector<Analysis> detect (VocalTuningProcessor& tuner, const float* samples, int numSamples, int blockSize = 64)
{
    std::vector<Analysis> analyses;
    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int length = std::min (blockSize, numSamples - start);
        const bool analysing = tuner.hopCountdown - length <= 0;
        tuner.updateDetectionOnly (samples + start, nullptr, length);
        if (analysing)
            analyses.push_back ({ start + length, tuner.detectedF0, tuner.confidence });
    }
    return analyses;
}

/** Gives the key detector a long, settled history that has found a key: stable by every test. */
inline void holdStableKey (VocalTuningProcessor& tuner, int key, int scale)
{
    tuner.pitchClassHistogram.fill (40.0f);
    tuner.historyWeight = 480.0f;
    tuner.keyValid = true;
    tuner.keyStability = 30;
    tuner.detectedKey = key;
    tuner.detectedScale = scale;
}

} // namespace TuningDrive

#pragma once

#include <cstdint>

namespace ZuvovIvez
{

/** A breath candidate of the breath analysis, in frames of 256 capture samples. */
struct RawRegion
{
    int64_t startFrame = 0;
    int64_t endFrame = 0;     // exclusive
    float weight = 0.0f;      // confidence times length in frames at creation
    int32_t lenFrames = 0;    // endFrame - startFrame after the release-tail extension
    float breathProb = -1.0f; // the classifier's probability, -1 until classified
    uint8_t isProbe = 0;      // 1 for the probe candidates of the classification pass
};

} // namespace ZuvovIvez

#include "dsp/engine/DynamicsMakeup.h"

#include "dsp/common/GainRamp.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>

namespace DynamicsMakeup
{
float advance (float makeupDb, const Inputs& inputs, int numSamples) noexcept
{
    constexpr float holdAtOrBelowDb = -55.0f;
    constexpr float largestMakeupDb = 12.0f;

    float target = 0.0f;
    double timeConstant = 0.08;
    if (inputs.autoGainOn)
    {
        timeConstant = 2.5;
        target = inputs.inputDb > holdAtOrBelowDb
                     ? std::min (largestMakeupDb, std::max (0.0f, -inputs.averageReductionDb * inputs.mix))
                     : makeupDb;
    }

    const float step = 1.0f - OnePole::blockDecay (numSamples, timeConstant, std::max (inputs.sampleRate, 1.0));
    return makeupDb + (target - makeupDb) * step;
}

float applyRamp (juce::AudioBuffer<float>& block, float appliedGain, float gain) noexcept
{
    constexpr float unityWithin = 0.00001f;
    const bool moving = std::abs (appliedGain - 1.0f) > unityWithin || std::abs (gain - 1.0f) > unityWithin;

    if (moving && block.getNumChannels() > 0 && block.getNumSamples() > 0 && ! block.hasBeenCleared())
        GainRamp::apply (block, appliedGain, gain);

    return gain;
}
} // namespace DynamicsMakeup

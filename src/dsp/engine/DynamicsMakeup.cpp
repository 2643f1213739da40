#include "dsp/engine/DynamicsMakeup.h"

#include "dsp/common/GainRamp.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>

namespace DynamicsMakeup
{
State advance (State state, const Inputs& inputs, int numSamples) noexcept
{
    constexpr float holdAtOrBelowDb = -55.0f;
    constexpr float largestMakeupDb = 12.0f;
    constexpr double settledTimeConstant = 2.5;

    const double rate = std::max (inputs.sampleRate, 1.0);
    if (! inputs.autoGainOn)
    {
        state.makeupDb -= state.makeupDb * (1.0f - OnePole::blockDecay (numSamples, 0.08, rate));
        return state;
    }

    if (inputs.inputDb <= holdAtOrBelowDb || numSamples <= 0)
        return state;

    // Until it settles the time constant is half the voice heard so far: the makeup is the average of the targets
    // heard, the later ones weighing more than the first, which come while the compressor's reading still rises.
    state.voicedSeconds = (float) std::min (2.0 * settledTimeConstant, state.voicedSeconds + numSamples / rate);
    const double timeConstant = std::min (settledTimeConstant, 0.5 * state.voicedSeconds);

    const float target = std::min (largestMakeupDb, std::max (0.0f, -inputs.averageReductionDb * inputs.mix));
    state.makeupDb += (target - state.makeupDb) * (1.0f - OnePole::blockDecay (numSamples, timeConstant, rate));
    return state;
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

#include "dsp/engine/GainModule.h"

void GainModule::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    gain.prepare (processSpec);
    gain.setRampDurationSeconds (0.01);
    gain.setGainLinear (1.0f);
    gain.reset();
}

void GainModule::reset()
{
    gain.reset();
}

void GainModule::process (juce::dsp::AudioBlock<float>& block) noexcept
{
    if (bypassed)
        return;

    // A settled gain is one factor for every sample: unity leaves the block as it is, any other multiplies it whole,
    // which gives the same samples as the ramp's loop would.
    if (! gain.isSmoothing())
    {
        if (const float settled = gain.getGainLinear(); settled != 1.0f)
            block.multiplyBy (settled);
        return;
    }

    gain.process (juce::dsp::ProcessContextReplacing<float> (block));
}

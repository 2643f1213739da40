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

    gain.process (juce::dsp::ProcessContextReplacing<float> (block));
}

#include "dsp/engine/EqStage.h"

void EqStage::prepare (const juce::dsp::ProcessSpec& processSpec)
{
    sampleRate = processSpec.sampleRate;
    maxBlockSize = (int) processSpec.maximumBlockSize;
    numChannels = (int) processSpec.numChannels;
    deltaDryCopy.setSize (numChannels, 4 * maxBlockSize);
    deltaDryCopy.clear();
}

void EqStage::process (juce::AudioBuffer<float>& block) noexcept
{
    captureToRingBuffer (block);
}

void EqStage::captureToRingBuffer (const juce::AudioBuffer<float>&) noexcept
{
}

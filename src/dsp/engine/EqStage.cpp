#include "dsp/engine/EqStage.h"

void EqStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    maxBlockSize = (int) spec.maximumBlockSize;
    numChannels = (int) spec.numChannels;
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

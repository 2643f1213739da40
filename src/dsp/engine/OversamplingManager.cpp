#include "dsp/engine/OversamplingManager.h"

#include <algorithm>

void OversamplingManager::prepare (double newSampleRate, int maxBlock, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::max (channels, 1);

    auto fresh = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) numChannels);
    fresh->clearOversamplingStages();
    fresh->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                 0.05f, -90.0f,
                                 0.06f, -75.0f);

    oversampler = std::move (fresh);
    oversampler->initProcessing ((size_t) std::max (maxBlock, 1));
    latencySamples = (int) oversampler->getLatencyInSamples();
}

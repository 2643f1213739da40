#pragma once

#include "dsp/engine/DspEngineCore.h"

/** Prepares a chain core as it runs without oversampling: the chain and its Vocal Suite share one rate, block size
    and channel count. */
inline void prepareWithoutOversampling (DspEngineCore& core, double rate, int maxBlock, int numChannels = 2)
{
    const juce::dsp::ProcessSpec setup { rate, (juce::uint32) maxBlock, (juce::uint32) numChannels };
    core.prepare (setup, setup);
}

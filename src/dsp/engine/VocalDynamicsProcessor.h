#pragma once

// Minimal stand-in for the two-stage vocal compressor: its preparation. The dynamics work replaces
// it with the peak and level stages.

#include <juce_dsp/juce_dsp.h>

class VocalDynamicsProcessor
{
public:
    void prepare (const juce::dsp::ProcessSpec& processSpec) noexcept
    {
        sampleRate = processSpec.sampleRate;
        numChannels = (int) processSpec.numChannels;
        maxBlockSize = (int) processSpec.maximumBlockSize;
    }

    double sampleRate = 44100.0;
    int numChannels = 2;
    int maxBlockSize = 512;
};

#pragma once

// Minimal stand-in for the EQ stage: the fields and operations the chain core uses; the block
// passes through. The EQ work replaces it with the tone, parametric, colour and cleanup stages.

#include <juce_dsp/juce_dsp.h>

class EqStage
{
public:
    void prepare (const juce::dsp::ProcessSpec& processSpec);
    void process (juce::AudioBuffer<float>& block) noexcept;
    void captureToRingBuffer (const juce::AudioBuffer<float>& block) noexcept;

    double sampleRate = 44100.0;
    int numChannels = 0;
    int maxBlockSize = 0;

    bool enabled = false;
    bool cleanupMode = false;
    bool cleanupDelta = false;
    bool cleanupRecalcPending = true;

    juce::AudioBuffer<float> deltaDryCopy; // the cleanup stage's input, for the cleanup delta listen
};

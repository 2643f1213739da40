#pragma once

// Minimal stand-in for the de-esser: the lookahead fields the router and the chain core use; the
// block passes through undelayed, so it prepares no lookahead. The de-esser work replaces it with
// the split-band de-esser and its 2 ms lookahead.

#include <juce_dsp/juce_dsp.h>

#include <vector>

class DeEsserProcessor
{
public:
    void prepare (const juce::dsp::ProcessSpec& processSpec);
    void process (juce::AudioBuffer<float>& block) noexcept;

    // Puts the prepared lookahead in use (or none) and empties the delay lines.
    void useLookahead (bool useIt) noexcept;

    double sampleRate = 44100.0;
    int maxBlockSize = 512;
    int numChannels = 2;
    bool running = false;
    bool listenDelta = false;
    int preparedLookahead = 0;
    int lookahead = 0;
    std::vector<std::vector<float>> highDelay, lowDelay;
    int writeIndex = 0;
};

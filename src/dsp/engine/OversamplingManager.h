#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

// Owner of the 2x oversampler of the POST chain: one stage of half-band polyphase IIR filters,
// rebuilt by every prepare, with its latency at the host rate in whole samples.
struct OversamplingManager
{
    enum Factor : int
    {
        off = 0,
        twoTimes = 2
    };

    double sampleRate = 44100.0;
    int numChannels = 2;
    int factor = off; // an OversamplingManager::Factor; written by the owner, never by prepare
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    int latencySamples = 0;

    // Builds and initialises a fresh oversampler for blocks of up to maxBlock host-rate samples.
    // Allocates: never call it on the audio thread.
    void prepare (double newSampleRate, int maxBlock, int channels);

    // True when the owner has switched oversampling on and a prepared oversampler exists.
    bool isActive() const noexcept { return factor == twoTimes && oversampler != nullptr; }
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** One delay of the clean delta bus: keeps what the earlier cleanup tools removed aligned with a tool that delays
    the audio. Two rings, for channels 0 and 1; further channels are never delayed. */
struct CleanDeltaDelayLane
{
    std::array<std::vector<float>, 2> rings;
    std::array<int, 2> writePositions {};

    /** Both rings of the given length, zero-filled, positions 0. */
    void prepare (int length);

    /** Delays the first channels of the bus in place by `delay` samples; a ring that is not longer than the delay
        leaves its channel undelayed. */
    void delay (juce::AudioBuffer<float>& bus, int delaySamples, int numChannels, int numSamples) noexcept;
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport for tests: playing or stopped at a settable timeline position.
struct FakePlayHead : juce::AudioPlayHead
{
    bool playing = true;
    int64_t timeInSamples = 48000;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (timeInSamples);
        info.setBpm (96.0);
        return info;
    }
};

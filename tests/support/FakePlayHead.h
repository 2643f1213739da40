#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A host transport for tests: playing or stopped at a settable timeline position and tempo.
struct FakePlayHead : juce::AudioPlayHead
{
    bool playing = true;
    int64_t timeInSamples = 48000;
    juce::Optional<double> bpm = 96.0; // none when empty

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (timeInSamples);
        info.setBpm (bpm);
        return info;
    }
};

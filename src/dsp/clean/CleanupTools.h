#pragma once

// Minimal stand-ins for the real-time cleanup tools: only the lookahead and latency fields that the
// mode router counts and switches. The cleanup engine replaces this file with the full tools.

#include <juce_audio_basics/juce_audio_basics.h>

namespace ZuvovIvez
{
struct ProDeclick
{
    static constexpr int latencySamples = 96;
};

struct ProDenoise
{
    int latencySamples = 0;
};

struct ProDeroom
{
    static constexpr int latencySamples = 2048;
};

struct ProGate
{
    juce::AudioBuffer<float> delayBuffer;
    int maxLookahead = 0;
    int lookahead = 0;
    int writeIndex = 0;
};

struct ProDeBreath
{
    int lookahead = 0;
};
} // namespace ZuvovIvez

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The Dynamics section's automatic makeup gain: it slowly gives back the average reduction of the compressor
// (scaled by the parallel mix, since the dry share was never reduced), holds through pauses, and glides back to
// unity when switched off. The gain moves as a linear ramp over each block, so it never steps.
namespace DynamicsMakeup
{
struct Inputs
{
    bool autoGainOn = true;
    float averageReductionDb = 0.0f; // -30 ... 0
    float inputDb = -100.0f;         // the input reading after the block
    float mix = 1.0f;                // the parallel mix, 0 ... 1
    double sampleRate = 44100.0;
};

struct State
{
    float makeupDb = 0.0f;
    float voicedSeconds = 0.0f; // how much voice the makeup has followed since it started, up to 5 s
};

// The state after a block of numSamples. On, the makeup moves toward the reduction times the mix (0 ... 12 dB)
// while the input reads above -55 dB, and holds at or below it; off, it returns to 0 dB with 0.08 s. Once it has
// followed 5 s of voice it moves with a 2.5 s time constant; before that with half the voice followed so far, so
// from its start it gives back about the reduction heard rather than rising slowly from 0 dB.
State advance (State state, const Inputs& inputs, int numSamples) noexcept;

// Ramps every channel of the block from appliedGain on its first sample toward gain and returns gain, the gain
// in force after the block. A block with both gains within 1e-5 of unity, an empty block and a clear block are
// left as they are.
float applyRamp (juce::AudioBuffer<float>& block, float appliedGain, float gain) noexcept;
} // namespace DynamicsMakeup

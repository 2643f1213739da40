#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The per-sample crossfade of a switch: a one-pole moves the position toward its target every sample, and each
    sample of the processed block becomes dry + (wet - dry) x position. */
namespace DryWetGlide
{
/** Blends the first channels and samples of wet, in place, against dry. Every channel starts from the same position;
    returns where the position ends. */
inline float apply (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& dry, int numChannels, int numSamples,
                    float position, float target, float coefficient) noexcept
{
    float last = position;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* d = dry.getReadPointer (ch);
        float* w = wet.getWritePointer (ch);
        last = position;

        for (int i = 0; i < numSamples; ++i)
        {
            last += (target - last) * coefficient;
            w[i] = d[i] + (w[i] - d[i]) * last;
        }
    }
    return last;
}
} // namespace DryWetGlide

#pragma once

#include "dsp/common/DryWetGlide.h"
#include "dsp/common/OnePole.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

// Switches a chain stage on and off without clicks: a per-sample one-pole moves the stage's fade
// position toward on or off and crossfades linearly between a dry copy of the block and the
// stage's output. A fully-on stage runs without a dry copy; a fully-off stage does not run.
namespace StageSwitch
{
constexpr float fullyOn = 0.9999f;
constexpr float fullyOff = 0.0001f;

// One-pole coefficient per sample for the 8 ms stage fades at the given rate.
inline float fadeCoefficient (double sampleRate) noexcept
{
    return OnePole::increment (0.008, std::max (sampleRate, 1.0));
}

// Whether a stage switched `on` (or not) at the given fade position runs this block: run leaves the block alone
// otherwise.
inline bool runs (bool on, float fade) noexcept
{
    return on || fade > fullyOff;
}

// Runs `stage` on `block` in place under the switch. `resetWhenOff` runs instead of the stage while
// it is fully off. `dryScratch` holds the dry copy while fading.
template <typename Stage, typename Reset>
void run (juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& dryScratch, bool on, float& fade,
          float coefficient, Stage&& stage, Reset&& resetWhenOff) noexcept
{
    if (! runs (on, fade))
    {
        fade = 0.0f;
        resetWhenOff();
        return;
    }

    if (on && fade >= fullyOn)
    {
        fade = 1.0f;
        stage (block);
        return;
    }

    const float target = on ? 1.0f : 0.0f;
    const int numChannels = std::min (dryScratch.getNumChannels(), block.getNumChannels());
    const int numSamples = block.getNumSamples();

    if (numChannels <= 0 || numSamples <= 0 || numSamples > dryScratch.getNumSamples())
    {
        stage (block);
    }
    else
    {
        for (int ch = 0; ch < numChannels; ++ch)
            dryScratch.copyFrom (ch, 0, block, ch, 0, numSamples); // a cleared block gives cleared dry channels

        stage (block);
        fade = DryWetGlide::apply (block, dryScratch, numChannels, numSamples, fade, target, coefficient);
    }

    if (std::abs (fade - target) < fullyOff)
        fade = target;
}
} // namespace StageSwitch

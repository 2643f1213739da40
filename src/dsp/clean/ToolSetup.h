#pragma once

#include <juce_dsp/juce_dsp.h>

namespace ZuvovIvez
{

/** Small preparation and delay helpers shared by the cleanup tools. */
struct ToolSetup
{
    /** One-pole coefficient exp(-1 / (t x rate)), computed in double precision and stored as float. */
    static float decay (double seconds, double sampleRate) { return (float) std::exp (-1.0 / (seconds * sampleRate)); }

    /** The increment form 1 - exp(-1 / (t x rate)). */
    static float increment (double seconds, double sampleRate) { return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate))); }

    /** A linear ramp of the given length (floor(seconds x rate) steps) resting at value. */
    static void resetRamp (juce::SmoothedValue<float>& ramp, double sampleRate, double seconds, float value)
    {
        ramp.reset (sampleRate, seconds);
        ramp.setCurrentAndTargetValue (value);
    }

    /** A state-variable low-pass at the given cutoff, prepared with cleared state. */
    static void prepareLowPass (juce::dsp::StateVariableTPTFilter<float>& filter, const juce::dsp::ProcessSpec& processSpec, float cutoffHz)
    {
        filter.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        filter.setCutoffFrequency (cutoffHz);
        filter.prepare (processSpec);
    }

    /** A buffer resized only when its shape differs, then cleared. */
    static void prepareLine (juce::AudioBuffer<float>& line, int numChannels, int numSamples)
    {
        line.setSize (std::max (1, numChannels), std::max (1, numSamples), false, false, true);
        line.clear();
    }

    /** Delays the block in place through a ring (one channel per block channel, longer than the delay); a
        non-finite input enters the ring as 0. Returns the new write position. */
    static int delayThroughRing (juce::dsp::AudioBlock<float>& block, juce::AudioBuffer<float>& ring, int writeIndex, int delay) noexcept
    {
        const int numChannels = std::min ((int) block.getNumChannels(), ring.getNumChannels());
        const int numSamples = (int) block.getNumSamples();
        const int length = ring.getNumSamples();

        if (numChannels < 1 || numSamples < 1 || delay < 0 || delay >= length)
            return writeIndex;

        int w = writeIndex;

        for (int c = 0; c < numChannels; ++c)
        {
            auto* audio = block.getChannelPointer ((size_t) c);
            auto* line = ring.getWritePointer (c);
            w = writeIndex;

            for (int i = 0; i < numSamples; ++i)
            {
                line[w] = std::isfinite (audio[i]) ? audio[i] : 0.0f;
                const int r = w - delay;
                audio[i] = line[r < 0 ? r + length : r];
                w = (w + 1) % length;
            }
        }

        return w;
    }
};

} // namespace ZuvovIvez

#pragma once

#include <juce_dsp/juce_dsp.h>

namespace ZuvovIvez
{

/** Small preparation helpers shared by the cleanup tools. */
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
};

} // namespace ZuvovIvez

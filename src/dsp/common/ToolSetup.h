#pragma once

#include "dsp/common/PageTouch.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

/** Small preparation helpers shared by the processing tools. */
struct ToolSetup
{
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

    /** A buffer sized to the shape with every sample written as 0, so that no page of it is first touched by the
        audio thread. */
    static void prepareTouched (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
    {
        buffer.setSize (numChannels, numSamples);
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), numSamples);
    }

    /** A buffer resized only when its shape differs, then cleared, with every page touched. */
    static void prepareLine (juce::AudioBuffer<float>& line, int numChannels, int numSamples)
    {
        line.setSize (std::max (1, numChannels), std::max (1, numSamples), false, false, true);
        line.clear();
        PageTouch::touchChannels (line);
    }
};

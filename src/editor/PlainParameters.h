#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The editor's plain view of the parameter tree for its feeds and the scope's node gestures: values read as the
    parameters' plain values, and writes that set a plain value directly, notifying the host without a change gesture
    (as a drag on the scope does). An identifier that names no parameter reads as the fallback and writes nothing.
    Message thread only.
*/
class PlainParameters
{
public:
    explicit PlainParameters (juce::AudioProcessorValueTreeState& parameters) : tree (parameters) {}

    float value (const juce::String& id, float fallback = 0.0f) const;
    /** On at 0.5 and above. */
    bool isOn (const juce::String& id, bool fallback = false) const;
    /** A choice index or type: the plain value truncated to a whole number. */
    int index (const juce::String& id, int fallback = 0) const;

    /** Sets a plain value, limited to the parameter's range by its own conversion. */
    void set (const juce::String& id, float plainValue);
    void setToDefault (const juce::String& id);

private:
    juce::AudioProcessorValueTreeState& tree;
};

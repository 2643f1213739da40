#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The one way AUTO results, shortcut chips and the suite write parameters: each write is a begin, set (notifying the
    host) and end change gesture, and a write that would change nothing is skipped. An identifier that names no
    parameter writes nothing and reads as 0. Message thread only.
*/
class ParameterGestureWriter
{
public:
    explicit ParameterGestureWriter (juce::AudioProcessorValueTreeState& parameters) : tree (parameters) {}

    /** Switches a bool (or two-valued choice) when its on state (value at least 0.5) differs. True when written. */
    bool setBool (const juce::String& id, bool on);

    /** Writes a plain value when it moves the current one by 0.0005 or more; a value that is not finite writes
        nothing. True when written. */
    bool setFloat (const juce::String& id, float plainValue);

    /** Writes a choice index, first limited to 0..the last choice, when it differs from the current value taken to
        the nearest whole index. True when written. */
    bool setChoice (const juce::String& id, int index);

    /** The parameter's current plain value; 0 when no parameter has that identifier. */
    float currentValue (const juce::String& id) const;

    /** One begin, set (notifying the host) and end gesture with the plain value, whether or not it changes anything. */
    static void writeInGesture (juce::RangedAudioParameter& parameter, float plainValue);

private:
    juce::AudioProcessorValueTreeState& tree;
};

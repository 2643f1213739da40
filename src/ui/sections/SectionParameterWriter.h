#pragma once

#include "ui/auto/ParameterGestureWriter.h"

/**
    How a section panel writes its parameters: each write is one change gesture, skipped when it would change
    nothing, and only into a parameter of the kind it is meant for (a switch written as a switch, a choice as a
    choice). A write that finds no fitting parameter does nothing. Message thread only.
*/
class SectionParameterWriter
{
public:
    explicit SectionParameterWriter (juce::AudioProcessorValueTreeState& parameters) : tree (parameters), writer (parameters) {}

    /** Switches a bool parameter when its on state (value at least 0.5) differs. */
    void setBool (const juce::String& id, bool on);

    /** Writes a plain value, limited to the parameter's range, when it moves the current one by 0.0005 or more. */
    void setFloat (const juce::String& id, float plainValue);

    /** Selects a choice, an index past the last one meaning the last, when it is not already selected. */
    void setChoice (const juce::String& id, int index);

    /** Flips a bool parameter in one gesture (off when it is on, on otherwise): the power LED's click. Returns
        whether there was a bool parameter to flip. */
    bool toggleBool (const juce::String& id);

private:
    juce::AudioProcessorValueTreeState& tree;
    ParameterGestureWriter writer;
};

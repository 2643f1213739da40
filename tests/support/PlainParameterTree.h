#pragma once

#include "support/ParameterTreeHost.h"

/** The plug-in's parameter tree, set and read in plain values as the host does. */
struct PlainParameterTree
{
    ParameterTreeHost host;

    void set (const juce::String& id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    float plain (const juce::String& id)
    {
        auto& parameter = host.parameter (id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }
};

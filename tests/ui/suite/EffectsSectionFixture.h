#pragma once

#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/NullProcessor.h"
#include "support/ParameterTreeHost.h"
#include "ui/rig/MessagePump.h"
#include "ui/suite/EffectsSection.h"

#include <memory>

/** The effects panel on the plug-in's real parameter tree, counting what the host hears from the panel's
    construction on. */
struct EffectsPanel
{
    explicit EffectsPanel (int module = EffectsSection::harmony, int width = 760, int height = 280)
    {
        panel = std::make_unique<EffectsSection> (host.tree);
        panel->setSize (width, height);
        panel->setModule (module);
    }

    float plain (const char* id) { return host.parameter (id).convertFrom0to1 (host.parameter (id).getValue()); }
    bool isOn (const char* id) { return host.parameter (id).getValue() >= 0.5f; }

    /** A write that does not come from the panel, as host automation on the message thread makes it. */
    void automate (const char* id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    int gesturesOn (const char* id) { return gestures.begunByIndex[host.parameter (id).getParameterIndex()]; }
    int valuesOf (const char* id) { return gestures.valuesByIndex[host.parameter (id).getParameterIndex()]; }

    /** The knob of a caption in the shown module. */
    DetentRotarySlider& knob (const juce::String& caption)
    {
        for (const auto& slot : panel->visibleKnobs())
            if (slot.caption->getText() == caption)
                return *slot.knob;
        ADD_FAILURE() << "no shown knob " << caption;
        return panel->knobs[0];
    }

    ParameterTreeHost host;
    GestureCounter gestures { host };
    std::unique_ptr<EffectsSection> panel;
};

/** A parameter tree without any of the panel's parameters. */
class TreeWithoutEffects : public NullProcessor
{
public:
    juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", layout() };

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::inputGainDb, 1 }, "Input Gain", -24.0f, 24.0f, 0.0f));
        return parameters;
    }
};

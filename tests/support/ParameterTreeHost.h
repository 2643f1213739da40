#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/Parameters.h"
#include "support/NullProcessor.h"

// A processor that only owns the plug-in's parameter tree, for tests that need real
// parameter objects without the engine behind them.
class ParameterTreeHost : public NullProcessor
{
public:
    ParameterTreeHost() = default;

    juce::AudioProcessorValueTreeState tree { *this, nullptr, "Parameters", Parameters::createParameterLayout() };

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = tree.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }
};

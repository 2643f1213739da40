#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/Parameters.h"

// A processor that only owns the plug-in's parameter tree, for tests that need real
// parameter objects without the engine behind them.
class ParameterTreeHost : public juce::AudioProcessor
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

    const juce::String getName() const override { return "ParameterTreeHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

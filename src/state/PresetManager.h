#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The plug-in's preset store: the default state, the factory presets and the user preset folder. */
class PresetManager
{
public:
    struct FactoryPreset
    {
        juce::String name;
        std::function<void (juce::AudioProcessorValueTreeState&)> apply;
    };

    explicit PresetManager (juce::AudioProcessorValueTreeState& state);

    /** The folder "Presets" inside the folder "Corvane" of the user's application-data folder. */
    static juce::File getUserPresetDirectory();

    const juce::ValueTree& getDefaultState() const noexcept { return defaultState; }
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }
    juce::String getCurrentPresetName() const { return currentPresetName; }
    juce::String getLastStatus() const { return lastStatus; }

private:
    void initFactoryPresets();

    juce::AudioProcessorValueTreeState& state;
    juce::ValueTree defaultState;
    juce::String currentPresetName { "Init" };
    juce::String lastStatus { "No preset operation has run" };
    std::vector<FactoryPreset> factoryPresets;
};

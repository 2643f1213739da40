#include "state/PresetManager.h"

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse)
    : state (stateToUse),
      defaultState (stateToUse.copyState())
{
    initFactoryPresets();
    getUserPresetDirectory().createDirectory(); // a folder that cannot be made only means no user presets
}

juce::File PresetManager::getUserPresetDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Corvane")
        .getChildFile ("Presets");
}

void PresetManager::initFactoryPresets()
{
    // The presets' parameter values come with the preset store; until then each one is its name over the defaults.
    for (const auto* name : { "Init", "Clean Voice", "Warm Broadcast", "Natural Singer", "Vocal Suite",
                              "Broadcast Voiceover", "Modern Lead Vocal", "Pop Hard Tune", "Intimate Podcast" })
        factoryPresets.push_back ({ name, [] (juce::AudioProcessorValueTreeState&) {} });
}

#include "processor/PluginProcessor.h"

void CorvaneAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // The listener may run on any thread, the audio thread included: it only posts requests.
    if (parameterID == "outputAutoLevel")
    {
        if (newValue >= 0.5f)
            autoLevelLearner.requestStart (autoLevelTrim.load());
        else
            autoLevelLearner.requestStop();
    }
}

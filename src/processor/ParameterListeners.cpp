#include "processor/PluginProcessor.h"

void CorvaneAudioProcessor::parameterChanged (const juce::String&, float) {}

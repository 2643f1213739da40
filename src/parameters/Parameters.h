#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterText.h"

// The plug-in's 200 host parameters.
namespace Parameters
{
// Builds every parameter, always the same 200 in the same order, ready to be handed
// to the processor's juce::AudioProcessorValueTreeState.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace Parameters

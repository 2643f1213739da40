#pragma once

#include "ui/widgets/DetentRotarySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A panel's knob with its binding (made after the knob, so let go of first) and its caption. */
struct KnobControl
{
    DetentRotarySlider knob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label caption;
};

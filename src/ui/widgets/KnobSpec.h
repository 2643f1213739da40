#pragma once

#include "ui/widgets/KnobMeta.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** What sets one of a panel's knobs apart: its caption, component name, parameter, drawing, tooltip and texts. Each
    panel keeps a table of them in the order it binds its knobs; a field a panel has no use for stays empty. */
struct KnobSpec
{
    const char* caption = nullptr;
    const char* name = nullptr; ///< the knob's component name
    const char* parameterId = nullptr;
    KnobMeta::Scale scale = KnobMeta::plainScale;
    bool bipolar = false;
    bool macroRing = false;
    const char* tooltip = nullptr;
    /** The text in the knob's value box. */
    juce::String (*valueText) (double value) = nullptr;
    /** The label of the knob's scope report; none: the knob sends no report. */
    juce::String (*scopeLabel) (double value) = nullptr;

    /** Tags the knob for its drawing and its default (KnobMeta::setupKnobMeta) with this scale, arc and ring. */
    void tag (juce::Slider& knob, juce::AudioProcessorValueTreeState& parameters) const;
};

/*
 * Passes this row's drawing fields on to setupKnobMeta, never inverted.
 */
#include "ui/widgets/KnobSpec.h"

void KnobSpec::tag (juce::Slider& knob, juce::AudioProcessorValueTreeState& parameters) const
{
    KnobMeta::setupKnobMeta (knob, parameters, parameterId, scale, bipolar, macroRing, KnobMeta::accentAltRing, false);
}

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What a knob carries for the look and feel to draw it and for the knob itself to find its default: component
    properties under these keys, written once by setupKnobMeta. A missing property reads as false (or 0). */
namespace KnobMeta
{
inline const juce::Identifier paramId { "cv_paramId" };           ///< string: the bound parameter's ID
inline const juce::Identifier kind { "cv_knobKind" };             ///< reserved; nothing writes or reads it
inline const juce::Identifier hasMacroRing { "cv_hasMacroRing" }; ///< bool: the section's main amount knob
inline const juce::Identifier ringColour { "cv_ringColour" };     ///< int, a RingColour
inline const juce::Identifier scale { "cv_scale" };               ///< int, a Scale
inline const juce::Identifier isBipolar { "cv_isBipolar" };       ///< bool: value arc from the top
inline const juce::Identifier defaultNorm { "cv_defaultNorm" };   ///< double: the parameter's default, 0..1
inline const juce::Identifier isInverted { "cv_isInverted" };     ///< bool: value arc to the right end

/** Scale 2 adds ticks at the value 0 and at half the range's ends. */
enum Scale
{
    plainScale = 1,
    zeroAndHalfTicks = 2
};

/** Ring colour 2 draws the value arc in the theme's second accent; every knob is given it. */
enum RingColour
{
    accentRing = 1,
    accentAltRing = 2
};

/** Tags the knob with its drawing metadata and its parameter's identity. When the tree has the parameter, also
    records its normalised default and makes a double-click or an alt-click return the knob to it. */
void setupKnobMeta (juce::Slider& slider,
                    juce::AudioProcessorValueTreeState& parameters,
                    const juce::String& parameterId,
                    Scale scale,
                    bool isBipolar,
                    bool hasMacroRing,
                    RingColour ringColour,
                    bool isInverted);
} // namespace KnobMeta

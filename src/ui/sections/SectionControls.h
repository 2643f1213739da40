#pragma once

#include "ui/widgets/SectionBase.h"

#include <functional>

/** How the section panels dress their knob captions and value texts and report a turned knob to the scope, the
    same in every panel. Message thread only. */
namespace SectionControls
{
/** A knob's caption: the text (set without notification), centred, in the bold interface font at 14.238 with
    horizontal scale 0.98 and extra kerning 0.08, dark ink on nothing, deaf to the mouse. */
void setUpCaption (juce::Label& caption, const juce::String& text);

/** The same for a caption whose text its panel sets elsewhere; the text is never squeezed narrower. */
void setUpCaptionKeepingText (juce::Label& caption);

/** The value text box's colours: dark ink on nothing, no outline, no highlight. */
void styleValueText (juce::Slider& knob);

/** When a knob's new value text shows: at once, or with the knob's next value change. */
enum class ShownText
{
    refreshedNow,
    atNextChange
};

/** The value text's colours and its text for a value (in place of the one a slider attachment installs). */
void setUpValueText (juce::Slider& knob, std::function<juce::String (double)> valueToText, ShownText shown);

/** Where the knob's value lies in its range, 0..1; 0 when the range is empty. */
float linearPosition (const juce::Slider& knob);

/** Reports the knob's new value to the scope: the label, no band, the knob's linear position. */
void reportKnob (SectionBase& panel, ScopePanel::OverlayKind kind, const juce::Slider& knob, juce::String label);
} // namespace SectionControls

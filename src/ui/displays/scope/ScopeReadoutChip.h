#pragma once

#include <juce_graphics/juce_graphics.h>

/** The texts and the placement of the scope's floating readout chip (a frequency over its note name). */
namespace ScopeReadouts
{
/** A frequency as the chip shows it: "62.0 Hz" below 100 Hz, "440 Hz" below 1 kHz, "1.50 kHz" below 10 kHz and
    "12.5 kHz" above. */
juce::String formatHzReadout (float hz);

/** The nearest note with its offset in cents ("A4", "G#2 +19 ct", "E2 -7 ct"); empty for a frequency that is not a
    positive finite number. */
juce::String noteNameForHz (float hz);

/** Where a chip of that size goes: right of the anchor and above it, flipped to the left when it would pass the
    right edge, then kept 4 px inside the bounds (the left and top margins win when it does not fit). */
juce::Rectangle<float> placeReadoutChip (juce::Rectangle<int> bounds, juce::Point<float> anchor, float width, float height);

/** The size the chip takes for its texts, placed by placeReadoutChip. */
juce::Rectangle<float> readoutChipArea (juce::Rectangle<int> bounds, juce::Point<float> anchor, const juce::String& mainText, const juce::String& subText);
} // namespace ScopeReadouts

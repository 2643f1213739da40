#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small mark at the left of a section's header, chosen by the section's title. */
namespace SectionIcon
{
/** Draws the title's icon in the current colour, on the header's centre line (panel coordinates): the known titles
    each have their own, any title beginning "CLEAN" the cleanup spark, any other a dot. */
void paint (juce::Graphics& g, const juce::String& title, float centreY);
} // namespace SectionIcon

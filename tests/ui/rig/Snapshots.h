#pragma once

#include <juce_graphics/juce_graphics.h>

/** PNG pictures of what the tests painted or showed, under build/gui-snapshots/, for people to look at. Tests never
    compare them pixel for pixel. */
namespace Snapshots
{
/** The folder, created when missing. */
juce::File folder();

/** Writes the image as <name>.png in the folder, replacing an earlier one, and returns the file (or an empty file
    when it could not be written). */
juce::File save (const juce::Image& image, const juce::String& name);
} // namespace Snapshots

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The font families installed on the system. */
namespace InstalledFonts
{
/** Every installed family name, as the system's font catalogue lists it. Typefaces made from bytes in memory (the
    embedded ones) are never listed. Listing scans the catalogue: callers keep what they need of it. */
juce::StringArray familyNames();
} // namespace InstalledFonts

#pragma once

#include "ui/theme/ResourceLookup.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

/** The maker's assets the header draws: the handwritten signature face and the logo. Message thread only. */
namespace Branding
{
/** The embedded signature typeface, loaded on first use; null when the resource is missing or empty. */
juce::Typeface::Ptr getOnlyYouTypeface();

/** The signature font at the height: the embedded face, else the first installed handwriting family. */
juce::Font getOnlyYouFont (float height);

/** The signature font when the embedded face is missing: the first of "Only You", "Segoe Script" and "Brush Script
    MT" that the installed families name (in any case), plain; else the default sans-serif font. */
juce::Font fallbackScriptFont (float height, const juce::StringArray& installedFamilies);

/** The logo, made once by makeLogoSymbol from the embedded resources; never null. */
juce::Image getLogoSymbol();

/** The first embedded image that decodes to at least 8 x 8 pixels (the cat with headphones, then the colour
    symbol), its white ground keyed out when it has none of its own; the monogram when none decodes. */
juce::Image makeLogoSymbol (ResourceLookup lookup = &BinaryData::getNamedResource);

/** The 64 x 64 "CV" monogram that stands in when no logo image is available. */
juce::Image makeMonogram();
} // namespace Branding

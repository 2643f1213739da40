#pragma once

#include "ui/theme/FontOptions.h"
#include "ui/theme/ResourceLookup.h"

#include <BinaryData.h>

/** The interface's two fonts and the embedded typefaces they are set in. Message thread only. */
namespace CvFonts
{
/** The family the interface text is set in where it is installed. */
inline constexpr const char* interfaceFamily = "Avenir Next";

/** Values are set 13 % taller than asked, so they match the interface text at the size the look and feel uses. */
inline constexpr float monoScale = 1.13f;

/** The horizontal scale the interface text is set at. */
inline constexpr float interfaceScale = 0.98f;

/** The extra kerning of captions, as a fraction of the height. */
inline constexpr float captionKerning = 0.04f;

/** A typeface made from the named resource's bytes; null when the lookup finds nothing or an empty resource. */
juce::Typeface::Ptr loadTypeface (const char* resourceName, ResourceLookup lookup = &BinaryData::getNamedResource);

/** The embedded typefaces, each loaded on first use and kept (null for good when the load failed). */
juce::Typeface::Ptr monoBold();
juce::Typeface::Ptr monoRegular();
juce::Typeface::Ptr groteskBold();

/** The value font: Space Mono (bold or regular) at size x 1.13. */
juce::Font mono (float size, bool bold);

/** The value font set in the given face; without one, the system's default monospaced font, bold when asked. */
juce::Font monoFrom (juce::Typeface::Ptr face, float size, bool bold);

/** The interface font at the height, bold when asked: the interface family where it is installed, else its
    embedded stand-in (the system's substitute for a missing family would draw bold text plain). Callers apply their
    own horizontal scale and kerning. */
juce::Font systemUi (float size, bool bold);

/** The interface font as the interface sets its text: systemUi at the usual horizontal scale of 0.98. */
juce::Font interfaceText (float size, bool bold);

/** Captions as chips, pills, section titles and menu shortcuts set them: bold interface text with extra kerning 0.04. */
juce::Font captionText (float size);

/** systemUi, told whether the interface family is installed. */
juce::Font systemUiFrom (bool interfaceFamilyInstalled, float size, bool bold);
} // namespace CvFonts

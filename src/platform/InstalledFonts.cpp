/*
 * Passes on JUCE's list of typeface names, scanning again on each call.
 */
#include "platform/InstalledFonts.h"

juce::StringArray InstalledFonts::familyNames()
{
    return juce::Font::findAllTypefaceNames();
}

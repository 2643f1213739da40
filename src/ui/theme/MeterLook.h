#pragma once

#include <juce_graphics/juce_graphics.h>

/** The meter strip's own colours, beside the skin palette of HeaderLook. */
namespace MeterLook
{
/** The plain well the level bars show when they are too small for their scale and bars. */
inline const juce::Colour wellBase { 0xffcdd0d4 };
/** The level bars' colour at +6 dB and above. */
inline const juce::Colour zoneRed { 0xffff503c };
/** The peak marker's colour above 0 dB. */
inline const juce::Colour peakOver { 0xffff5f4e };
} // namespace MeterLook

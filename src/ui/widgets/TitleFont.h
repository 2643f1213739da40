#pragma once

#include <juce_graphics/juce_graphics.h>

/** The header's title face: the embedded bold grotesque (else the interface font, bold) at 1.13 x the size,
    condensed to 0.90 with a little extra kerning. */
juce::Font makeTitleFont (float size);

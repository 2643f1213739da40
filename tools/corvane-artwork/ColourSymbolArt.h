#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colour symbol: the mascot's head with headphones and level bars in flat colours on a transparent ground.
    2000 x 2000 pixels, ARGB. */
juce::Image drawColourSymbolArt();

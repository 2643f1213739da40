#pragma once

#include <juce_graphics/juce_graphics.h>

/** The mascot logo: on white paper, the cat with headphones in dark and saturated ink in the left third, a clear gap,
    then the wordmark. 2172 x 724 pixels, RGB without alpha. The gap is the widest run of blank columns and lies well
    inside the inked width, so keying the paper away and cutting at the gap leaves the cat alone. */
juce::Image drawCatHeadphonesArt();

#pragma once

#include <juce_graphics/juce_graphics.h>

/** The largest difference of one channel (alpha, red, green or blue) between the pixels of two images at the same
    place, 0..255; 256 when their sizes differ. */
int largestChannelDifference (const juce::Image& a, const juce::Image& b);

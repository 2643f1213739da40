#pragma once

#include <juce_graphics/juce_graphics.h>

/** A copy of the image in one colour: every pixel takes the tint's red, green and blue and keeps its own alpha (255
    for an image without alpha, the value itself for a single-channel one). The tint's alpha is not used. The result
    is an ARGB image of the same size, or a null image for a null source. */
juce::Image makeTintedLogo (const juce::Image& source, juce::Colour tint);

#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A component and its children painted into an image at a scale, with probes that take the component's own
    (logical) coordinates. At scale 2 a logical pixel covers 2 x 2 image pixels.

    Sizes that come from text are taken from the measuring call the code under test uses (its font's string width or
    its text layout), never written down as numbers. */
struct Painting
{
    juce::Image image;
    float scale = 1.0f;
    juce::Colour background;

    /** Paints the component with its children over a background (transparent by default), as its window would. */
    static Painting of (juce::Component& component, float scale = 1.0f, juce::Colour background = {});

    /** The image pixels that cover a logical area, limited to the image. */
    juce::Rectangle<int> pixelsOf (juce::Rectangle<float> logicalArea) const;
};

/** The largest difference of one channel (alpha, red, green or blue) between two colours, 0..255. */
int colourDistance (juce::Colour a, juce::Colour b);

/** The pixel under a logical point has the expected colour within the tolerance. */
::testing::AssertionResult pixelIs (const Painting& painting, juce::Point<float> logicalPoint, juce::Colour expected, int tolerance = 2);

/** At least minimumPixels image pixels of the logical area have the ink's colour within the tolerance. */
::testing::AssertionResult holdsInk (const Painting& painting, juce::Rectangle<float> logicalArea, juce::Colour ink, int tolerance = 2, int minimumPixels = 1);

/** Every pixel outside the logical area is the background within the tolerance. */
::testing::AssertionResult nothingOutside (const Painting& painting, juce::Rectangle<float> logicalArea, int tolerance = 2);

/** No pixel differs from the background by more than the tolerance. */
::testing::AssertionResult isBlank (const Painting& painting, int tolerance = 2);

/** Two images have the same size and the same pixels. */
::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b);

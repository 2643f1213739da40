#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Where a section panel's parts lie, in the panel's own pixels: the area inset by 10 on every side, the header strip
    at its top with the power LED at its right end and the ON/OFF pill beside it, and the body plate below the header.
    Panels smaller than 20 px either way have every inset size 0. */
struct SectionGeometry
{
    int insetWidth = 0;  ///< the panel's width less 20, at least 0
    int insetHeight = 0; ///< the panel's height less 20, at least 0
    int headerHeight = 0;
    int topBand = 0; ///< the part of the inset area that belongs to the header

    static SectionGeometry of (int width, int height);

    float headerCentreY() const { return 10.0f + (float) headerHeight / 2.0f; }
    float headerRight() const { return 10.0f + (float) insetWidth; }
    juce::Rectangle<int> headerStrip() const { return { 10, 10, insetWidth, headerHeight }; }

    juce::Point<float> ledCentre() const { return { headerRight() - 8.0f, headerCentreY() }; }
    /** The square around the LED that takes its clicks. */
    juce::Rectangle<int> ledZone() const { return { insetWidth - 5, headerHeight / 2 + 3, 14, 14 }; }
    juce::Rectangle<float> pill() const { return { headerRight() - 46.0f, headerCentreY() - 7.0f, 30.0f, 14.0f }; }

    /** The recessed plate under the header, when it is more than 10 px wide and high. */
    std::optional<juce::Rectangle<float>> bodyPlate() const;
};

/*
 * Derives a panel's inset and header sizes from its width and height, then places the body plate
 * from those stored sizes.
 */
#include "ui/widgets/SectionGeometry.h"

SectionGeometry SectionGeometry::of (int width, int height)
{
    SectionGeometry geometry;
    geometry.insetWidth = juce::jmax (width - 20, 0);
    geometry.insetHeight = juce::jmax (height - 20, 0);
    geometry.headerHeight = juce::jmin (geometry.insetHeight, 18);
    geometry.topBand = juce::jmin (geometry.insetHeight, 38);
    return geometry;
}

std::optional<juce::Rectangle<float>> SectionGeometry::bodyPlate() const
{
    const auto width = juce::jmax (insetWidth - 6, 0);
    const auto height = juce::jmax (insetHeight - topBand - 6, 0);
    // For a 200 x 100 panel the plate is 174 x 36 at (13, 51).
    if (width <= 10 || height <= 10)
        return std::nullopt;
    return juce::Rectangle<float> (13.0f, (float) topBand + 13.0f, (float) width, (float) height);
}

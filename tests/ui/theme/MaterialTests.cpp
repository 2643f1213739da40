/*
 * Paints one inner shadow into a clear image and probes its strength at the top, middle, bottom
 * and corner of the well.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/theme/Material.h"

TEST (Material, AnInnerShadowDarkensTheWellsTopMoreThanItsBottomAndStaysInside)
{
    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        // The inner scope ends the Graphics before the pixels are read, so drawing is finished by
        // then.
        juce::Graphics g (image);
        Material::paintInnerShadow (g, { 5.0f, 5.0f, 90.0f, 70.0f }, 12.0f);
    }
    const Painting painting { image, 1.0f, {} };
    // The top edge has an alpha of 40 and the bottom one of 14.
    EXPECT_TRUE (pixelIs (painting, { 50.5f, 5.5f }, juce::Colours::black.withAlpha ((juce::uint8) 0x28), 4)) << "under the top edge";
    EXPECT_TRUE (pixelIs (painting, { 50.5f, 40.5f }, juce::Colours::transparentBlack, 0)) << "clear in the middle";
    EXPECT_TRUE (pixelIs (painting, { 50.5f, 74.5f }, juce::Colours::black.withAlpha ((juce::uint8) 0x0e), 3)) << "over the bottom edge";
    EXPECT_TRUE (nothingOutside (painting, { 5.0f, 5.0f, 90.0f, 70.0f }, 0));
    EXPECT_TRUE (pixelIs (painting, { 5.5f, 5.5f }, juce::Colours::transparentBlack, 0)) << "the rounded corner is left out";
}

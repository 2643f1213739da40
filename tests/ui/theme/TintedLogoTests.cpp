/*
 * Checks that tinting a logo replaces its colour and keeps its transparency, for an opaque, a
 * translucent and an alpha-only source. An invalid image must give an invalid result.
 */
#include <gtest/gtest.h>

#include "ui/theme/TintedLogo.h"

TEST (TintedLogo, EveryPixelTakesTheTintAndKeepsItsAlpha)
{
    EXPECT_FALSE (makeTintedLogo ({}, juce::Colours::orange).isValid());

    const juce::Colour tint { 0x40f08530 }; // its alpha is not used
    // The image starts out cleared to black, so one blue pixel is enough to show that the source's
    // own colour leaves no trace.
    juce::Image opaque (juce::Image::RGB, 3, 2, true);
    opaque.setPixelAt (1, 1, juce::Colours::blue);
    const auto solid = makeTintedLogo (opaque, tint);
    ASSERT_EQ (solid.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (solid.getBounds(), opaque.getBounds());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ (solid.getPixelAt (x, y), tint.withAlpha ((juce::uint8) 255));

    juce::Image argb (juce::Image::ARGB, 3, 1, true);
    argb.setPixelAt (1, 0, juce::Colours::white.withAlpha ((juce::uint8) 128));
    argb.setPixelAt (2, 0, juce::Colours::black);
    const auto kept = makeTintedLogo (argb, tint);
    EXPECT_EQ (kept.getPixelAt (0, 0).getAlpha(), 0) << "transparent stays transparent";
    EXPECT_EQ (kept.getPixelAt (1, 0).getAlpha(), 128);
    // At alpha 128 the red 240 is stored as about 120, and reading it back gives about 239, hence
    // the tolerance of 2.
    EXPECT_NEAR (kept.getPixelAt (1, 0).getRed(), 0xf0, 2) << "stored premultiplied, read back as the tint";
    EXPECT_EQ (kept.getPixelAt (2, 0), tint.withAlpha ((juce::uint8) 255));

    juce::Image mask (juce::Image::SingleChannel, 2, 1, true);
    mask.setPixelAt (1, 0, juce::Colours::white.withAlpha ((juce::uint8) 200));
    const auto fromMask = makeTintedLogo (mask, tint);
    EXPECT_EQ (fromMask.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (fromMask.getPixelAt (1, 0).getAlpha(), 200);
}

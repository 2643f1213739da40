/*
 * Strokes one horizontal line with a glow and reads back alpha and colour on it, beside it and
 * around it, at full, half and no opacity.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/theme/GraphicsHelpers.h"

namespace
{
Painting glowLine (float opacity)
{
    juce::Path line;
    line.startNewSubPath (10.0f, 20.0f);
    line.lineTo (90.0f, 20.0f);
    return drawing (100, 40, [&] (juce::Graphics& g)
                    { GraphicsHelpers::drawGlowPath (g, line, juce::Colours::red, 2.0f, juce::Colours::blue, 10.0f, opacity); });
}
} // namespace

TEST (GraphicsHelpers, AGlowPathIsAFaintWideGlowUnderTheLine)
{
    const auto full = glowLine (1.0f);
    const auto line = full.image.getPixelAt (50, 20);
    EXPECT_GT (line.getRed(), 150) << "the line is drawn over the glow";
    // The line covers 0.7, and the glow's 0.12 shows through the remaining 0.3: 0.7 + 0.036 =
    // 0.736, an alpha of about 188.
    EXPECT_NEAR (line.getAlpha(), 255.0f * (0.7f + 0.12f * 0.3f), 4.0f);
    EXPECT_TRUE (pixelIs (full, { 50.5f, 23.5f }, juce::Colours::blue.withAlpha (0.12f), 2)) << "the glow reaches past the line";
    EXPECT_TRUE (nothingOutside (full, { 4.0f, 14.0f, 92.0f, 12.0f })) << "rounded ends, half the glow's width around the path";

    EXPECT_TRUE (isBlank (glowLine (0.0f)));
    const auto halfOpacity = glowLine (0.5f).image.getPixelAt (50, 23);
    EXPECT_NEAR (halfOpacity.getAlpha(), 255.0f * 0.06f, 2.0f);
}

/*
 * Strokes a path as a wide faint glow with a narrower line on top.
 */
#include "ui/theme/GraphicsHelpers.h"

#include "ui/theme/Shading.h"

namespace GraphicsHelpers
{
void drawGlowPath (juce::Graphics& g, const juce::Path& path, juce::Colour lineColour, float lineWidth, juce::Colour glowColour, float glowWidth, float opacity)
{
    constexpr float faintest = 0.0005f;
    const auto stroke = [&] (juce::Colour colour, float alpha, float width)
    {
        // Tests the alpha after opacity is applied, so the glow drops out first: at opacity 0.004
        // it is 0.00048 and skipped, while the line's 0.0028 is drawn.
        if (alpha <= faintest)
            return;
        g.setColour (Shading::faded (colour, alpha));
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    stroke (glowColour, 0.12f * opacity, glowWidth);
    stroke (lineColour, 0.7f * opacity, lineWidth);
}
} // namespace GraphicsHelpers

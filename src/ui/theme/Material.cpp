/*
 * Paints the vertical gradients of raised faces and the inner shade of recessed wells.
 */
#include "ui/theme/Material.h"

namespace Material
{
void fillVertically (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
    g.fillRoundedRectangle (area, cornerRadius);
}

void paintInnerShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius)
{
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path well;
    well.addRoundedRectangle (area, cornerRadius);
    g.reduceClipRegion (well);

    const auto black = juce::Colours::black;
    // The top shade fades from about 17 % black to nothing over 9 pixels, and the bottom one rises
    // to about 6 % over the last 9. A gradient keeps its end colour beyond its ends, so filling
    // the whole shape leaves the middle untouched.
    g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha ((juce::uint8) 0x2b), area.getY(), black.withAlpha ((juce::uint8) 0), area.getY() + 9.0f));
    g.fillRoundedRectangle (area, cornerRadius);
    g.setGradientFill (juce::ColourGradient::vertical (black.withAlpha ((juce::uint8) 0), area.getBottom() - 9.0f, black.withAlpha ((juce::uint8) 0x0f), area.getBottom()));
    g.fillRoundedRectangle (area, cornerRadius);
}
} // namespace Material

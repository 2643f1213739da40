/*
 * Paints the head from the CatFigure shapes in flat colours, working in design units under one
 * transform to pixels. The order of the layers matters: the band comes first so that the head and
 * cups cover its ends, the cups lie over the sides of the head, and the level bars come last, on
 * top of the face.
 */
#include "ColourSymbolArt.h"

#include "CatFigure.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr int side = 2000;

// The head with its band and cups spans about 170..830 x 30..600 design units; it is centred on the square.
const auto headToImage = juce::AffineTransform::translation (-500.0f, -315.0f).scaled (2.55f).translated (1000.0f, 1000.0f);

/** Seven rounded level bars across the face, tallest in the middle. */
juce::Path levelBars()
{
    juce::Path bars;
    const float heights[] = { 60.0f, 120.0f, 190.0f, 250.0f, 190.0f, 120.0f, 60.0f };
    constexpr float barWidth = 30.0f;
    constexpr float pitch = 52.0f;
    for (int i = 0; i < 7; ++i)
    {
        // Counting from the middle bar keeps the row centred on x = 500: bar 0 spans 329 to 359
        // and bar 6 spans 641 to 671.
        const auto x = 500.0f + ((float) i - 3.0f) * pitch - barWidth * 0.5f;
        bars.addRoundedRectangle (x, 420.0f - heights[i] * 0.5f, barWidth, heights[i], barWidth * 0.5f);
    }
    return bars;
}
} // namespace

juce::Image drawColourSymbolArt()
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics g (image);
    // Stroke widths scale along with the shapes, so the band's 46 units become about 117 pixels.
    g.addTransform (headToImage);

    const auto ink = HeaderLook::inkDark;
    g.setColour (ink);
    g.strokePath (CatFigure::band(), juce::PathStrokeType (CatFigure::bandWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (HeaderLook::accentTeal);
    g.fillPath (CatFigure::head());
    g.setColour (HeaderLook::accentOrange);
    g.fillPath (CatFigure::innerEars());

    g.setColour (ink);
    g.fillPath (CatFigure::cups());
    g.setColour (HeaderLook::accentOrange);
    for (const auto centre : CatFigure::cupBadges)
        g.fillEllipse (juce::Rectangle<float> (48.0f, 48.0f).withCentre (centre));

    g.setColour (juce::Colours::white);
    g.fillPath (levelBars());
    return image;
}

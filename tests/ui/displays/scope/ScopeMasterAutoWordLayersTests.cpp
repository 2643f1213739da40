#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeMasterAutoShapes.h"
#include "ui/displays/scope/ScopeMasterAutoWordLayers.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/CvFonts.h"

#include <algorithm>

namespace
{
using Layers = ScopeMasterAutoWordLayers;

/** The word as the screen lays it out over a plot 186 pixels tall. */
const ScopeMasterAutoShapes::Word& word()
{
    static const auto laidOut = ScopeMasterAutoShapes::wordFor ({ 321.0f, 71.0f }, 67.0f, &CvFonts::mono, 1.0f);
    return laidOut;
}

/** A background that is not flat: what a layer is laid over shows through its part-covered pixels. */
void paintBackground (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xffc08060), 400.0f, 120.0f, false));
    g.fillAll();
}

/** The largest difference of a channel over two paintings of one size, and how many pixels differ by more than a
    level (a level is the rounding of colour times strength times coverage, taken in another order). */
std::pair<int, int> differenceOf (const Painting& a, const Painting& b)
{
    int largest = 0, beyondALevel = 0;
    for (int y = 0; y < a.image.getHeight(); ++y)
        for (int x = 0; x < a.image.getWidth(); ++x)
        {
            const auto distance = colourDistance (a.image.getPixelAt (x, y), b.image.getPixelAt (x, y));
            largest = std::max (largest, distance);
            beyondALevel += distance > 1 ? 1 : 0;
        }
    return { largest, beyondALevel };
}
} // namespace

TEST (ScopeMasterAutoWordLayers, ALaidLayerGivesThePixelsOfItsShapeFilledAtTheWordsPlaceAtEachPixelScale)
{
    struct Case
    {
        float scale;
        juce::Point<float> place, offset;
        const juce::Path* shape;
        float alpha;
    };
    const Case cases[] = {
        { 1.0f, { 40.3f, 20.6f }, { -1.9f, 0.9f }, &word().outline, 0.3f },   // a ghost, between pixels both ways
        { 1.0f, { 40.0f, 20.0f }, { 0.0f, 2.5f }, &word().outline, 0.42f },   // the shadow, at whole pixels
        { 1.0f, { 39.7f, 21.2f }, { 0.0f, 0.0f }, &word().strokes[0], 0.9f }, // the widest stroke, nearly opaque
        { 1.0f, { 40.8f, 19.9f }, { 0.8f, 0.6f }, &word().strokes[4], 0.6f }, // the thinnest
        { 2.0f, { 40.3f, 20.4f }, { -1.6f, 0.0f }, &word().outline, 0.7f },   // at twice the density
        { 0.65f, { 40.3f, 20.4f }, { 1.4f, 0.8f }, &word().strokes[2], 0.5f },
    };
    for (const auto& c : cases)
    {
        Layers layers;
        const auto colour = juce::Colour (0xff30e0c8);
        const auto place = [&c] (juce::Graphics& g)
        { return Layers::wordPlace (c.place, g.getInternalContext().getPhysicalPixelScaleFactor()); };
        const auto laid = drawing (
            400, 120, [&] (juce::Graphics& g)
            {
                paintBackground (g);
                layers.lay (g, 0, 1, *c.shape, place (g), c.offset, colour, c.alpha); },
            {}, c.scale);
        const auto filled = drawing (
            400, 120, [&] (juce::Graphics& g)
            {
                paintBackground (g);
                g.setColour (colour.withAlpha (c.alpha));
                g.fillPath (*c.shape, juce::AffineTransform::translation (place (g) + c.offset)); },
            {}, c.scale);
        const auto [largest, beyondALevel] = differenceOf (laid, filled);
        // At 0.65 the picture goes to the nearest whole pixel of a component that lies between the device's.
        EXPECT_LE (largest, c.scale == 0.65f ? 40 : 2) << "scale " << c.scale << " at " << c.place.toString();
        EXPECT_EQ (layers.paints(), 1);
        if (c.scale != 0.65f)
            EXPECT_LT (beyondALevel, 200) << "scale " << c.scale << ": the shape laid somewhere else";
    }
}

TEST (ScopeMasterAutoWordLayers, APictureIsPaintedOncePerLayerAndHalfPixelPlaceAndAgainForNewShapesOrANewPixelScale)
{
    Layers layers;
    juce::Image target (juce::Image::ARGB, 400, 120, true);
    const auto layAt = [&] (int layer, int shapes, juce::Point<float> place, float scale = 1.0f, juce::Colour colour = juce::Colours::teal)
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        layers.lay (g, layer, shapes, word().outline, Layers::wordPlace (place, scale), { 1.7f, 1.1f }, colour, 0.5f);
        return layers.paints();
    };
    EXPECT_EQ (layAt (0, 1, { 40.0f, 20.0f }), 1);
    EXPECT_EQ (layAt (0, 1, { 52.1f, 31.2f }), 1) << "a place whole pixels away, within a quarter pixel";
    EXPECT_EQ (layAt (0, 1, { 40.5f, 20.0f }), 2) << "half a pixel across";
    EXPECT_EQ (layAt (0, 1, { 40.0f, 20.5f }), 3) << "half a pixel down";
    EXPECT_EQ (layAt (0, 1, { 40.5f, 20.5f }), 4);
    EXPECT_EQ (layAt (0, 1, { 41.4f, 19.6f }), 4) << "all four places are kept";
    EXPECT_EQ (layAt (1, 1, { 40.0f, 20.0f }), 5) << "another layer";
    EXPECT_EQ (layAt (0, 2, { 40.0f, 20.0f }), 6) << "the word made again, for a new size";
    EXPECT_EQ (layAt (1, 2, { 40.0f, 20.0f }), 7);
    EXPECT_EQ (layAt (0, 2, { 40.0f, 20.0f }, 2.0f), 8) << "a new pixel scale";
    EXPECT_EQ (layAt (1, 2, { 40.0f, 20.0f }, 2.0f), 9);
    EXPECT_EQ (layAt (0, 2, { 40.0f, 20.0f }, 2.0f, juce::Colours::orange), 10) << "another colour";
    EXPECT_EQ (layAt (0, 2, { 40.0f, 20.0f }, 2.0f, juce::Colours::orange), 10);
}

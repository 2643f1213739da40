/*
 * Renders a component off screen and lets tests question the result in the component's own
 * coordinates. Painting::of makes the image and keeps the scale and background beside it; the
 * probes use that same scale to turn logical points and areas into image pixels, and the blank and
 * outside checks compare against that background. Colour checks other than samePixels go through
 * colourDistance with a tolerance. The probes return gtest assertion results, so a failure says by
 * itself what was found.
 */
#include "ui/rig/Painting.h"

#include <cstdlib>

namespace
{
juce::String describe (juce::Colour colour)
{
    return "0x" + colour.toDisplayString (true);
}

juce::String describePixel (const Painting& painting, int x, int y)
{
    return "pixel (" + juce::String (x) + ", " + juce::String (y) + "), logical ("
           + juce::String (x / painting.scale) + ", " + juce::String (y / painting.scale) + "), is "
           + describe (painting.image.getPixelAt (x, y));
}

/** Counts the pixels that differ from the background, outside an excluded pixel area, and names the first. */
::testing::AssertionResult backgroundEverywhereBut (const Painting& painting, juce::Rectangle<int> excluded, int tolerance, const juce::String& what)
{
    int differing = 0;
    juce::String first;
    // Rows are scanned from the top, so the pixel named is the leftmost one of the highest
    // differing row; the rest are only counted.
    for (int y = 0; y < painting.image.getHeight(); ++y)
        for (int x = 0; x < painting.image.getWidth(); ++x)
            if (! excluded.contains (x, y) && colourDistance (painting.image.getPixelAt (x, y), painting.background) > tolerance)
                if (differing++ == 0)
                    first = describePixel (painting, x, y);

    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixel(s) " << what << " differ from the background "
                                         << describe (painting.background) << "; the first, " << first;
}
} // namespace

Painting Painting::of (juce::Component& component, float scale, juce::Colour background)
{
    Painting painting;
    painting.scale = scale;
    painting.background = background;
    // At least one pixel each way, so a component of zero size still gives a valid image. The
    // image starts cleared, which the default transparent background relies on, since filling with
    // it draws nothing.
    painting.image = juce::Image (juce::Image::ARGB,
                                  juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale)),
                                  juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale)),
                                  true);
    juce::Graphics g (painting.image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return painting;
}

juce::Rectangle<int> Painting::pixelsOf (juce::Rectangle<float> logicalArea) const
{
    // Edges round outwards, so a partly covered pixel belongs to the area: x from 10.5 to 12.5 at
    // scale 1 gives pixels 10 to 12. An area off the image gives an empty rectangle.
    return (logicalArea * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // The channels are not summed: 0xffe03030 against 0xff3050e0 differs by 0, 176, 32 and 176, so
    // the distance is 176.
    return juce::jmax (std::abs (a.getAlpha() - b.getAlpha()),
                       std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

::testing::AssertionResult pixelIs (const Painting& painting, juce::Point<float> logicalPoint, juce::Colour expected, int tolerance)
{
    // Fractions are cut off: at scale 2 the point (11, 9) reads pixel (22, 18), the top left of
    // its four.
    const auto pixel = (logicalPoint * painting.scale).toInt();
    // Reading beyond the image would give transparent black and could match an expected
    // transparent colour, so such a point fails here.
    if (! painting.image.getBounds().contains (pixel))
        return ::testing::AssertionFailure() << "logical point " << logicalPoint.toString() << " lies outside the painting";

    const auto actual = painting.image.getPixelAt (pixel.x, pixel.y);
    if (colourDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describePixel (painting, pixel.x, pixel.y) << ", expected " << describe (expected)
                                         << " within " << tolerance;
}

::testing::AssertionResult holdsInk (const Painting& painting, juce::Rectangle<float> logicalArea, juce::Colour ink, int tolerance, int minimumPixels)
{
    const auto area = painting.pixelsOf (logicalArea);
    int inked = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (painting.image.getPixelAt (x, y), ink) <= tolerance)
                ++inked;

    if (inked >= minimumPixels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "logical area " << logicalArea.toString() << " holds " << inked << " pixel(s) of "
                                         << describe (ink) << " within " << tolerance << ", expected at least " << minimumPixels;
}

::testing::AssertionResult nothingOutside (const Painting& painting, juce::Rectangle<float> logicalArea, int tolerance)
{
    return backgroundEverywhereBut (painting, painting.pixelsOf (logicalArea), tolerance, "outside " + logicalArea.toString());
}

::testing::AssertionResult isBlank (const Painting& painting, int tolerance)
{
    // An empty rectangle contains no point, so nothing is excluded.
    return backgroundEverywhereBut (painting, {}, tolerance, "of the painting");
}

::testing::AssertionResult samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return ::testing::AssertionFailure() << "the sizes differ: " << a.getBounds().toString() << " and " << b.getBounds().toString();
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return ::testing::AssertionFailure() << "the pixels at (" << x << ", " << y << ") differ";
    return ::testing::AssertionSuccess();
}

/*
 * Checks the painting probes and the snapshot writer against components and images whose pixels
 * are known beforehand. One component keeps to its rectangle and must pass; the same one with a
 * stray dot must make the probes fail, which shows that they can. Both cases run at scales 1 and
 * 2, so the conversion from logical to image pixels is exercised as well.
 */
#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"

namespace
{
const juce::Colour red { 0xffe03030 };
const juce::Colour blue { 0xff3050e0 };

/** Paints a red rectangle, and a child paints a blue one inside it; a stray dot outside when asked. */
struct KnownRectangle : juce::Component
{
    inline static const juce::Rectangle<int> painted { 10, 8, 24, 12 };

    struct Child : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (blue); }
    } child;

    bool strayDot = false;

    KnownRectangle()
    {
        setSize (60, 40);
        // Hidden children are skipped when a component is painted, so the child has to be visible.
        addAndMakeVisible (child);
        // Columns 20 to 25 and rows 10 to 13 lie wholly inside the red, so the child adds no paint
        // outside the rectangle.
        child.setBounds (20, 10, 6, 4);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (red);
        g.fillRect (painted);
        if (strayDot)
            g.fillRect (50, 33, 1, 1);
    }
};
} // namespace

TEST (Painting, ProbesPassForAComponentThatKeepsToItsRectangleAtBothScales)
{
    KnownRectangle component;
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto painting = Painting::of (component, scale);
        EXPECT_EQ (painting.image.getWidth(), 60 * (int) scale);
        EXPECT_TRUE (pixelIs (painting, { 11.0f, 9.0f }, red));
        EXPECT_TRUE (pixelIs (painting, { 22.0f, 11.0f }, blue)) << "children are painted";
        EXPECT_TRUE (pixelIs (painting, { 5.0f, 5.0f }, juce::Colours::transparentBlack));
        // The child hides 24 of the 288 red pixels, which leaves 264. That is exact at scale 1; at
        // scale 2 there are 1056, and the minimum still holds.
        EXPECT_TRUE (holdsInk (painting, KnownRectangle::painted.toFloat(), red, 2, 24 * 12 - 6 * 4));
        EXPECT_TRUE (holdsInk (painting, { 20.0f, 10.0f, 6.0f, 4.0f }, blue, 2, 24));
        EXPECT_TRUE (nothingOutside (painting, KnownRectangle::painted.toFloat()));
    }

    const auto onWhite = Painting::of (component, 1.0f, juce::Colours::white);
    EXPECT_TRUE (pixelIs (onWhite, { 5.0f, 5.0f }, juce::Colours::white));
    // An empty path here means that the picture could not be written.
    EXPECT_FALSE (Snapshots::save (Painting::of (component, 2.0f, juce::Colours::white).image, "rig-known-rectangle").getFullPathName().isEmpty());
}

TEST (Painting, ProbesFailForPaintOutsideTheRectangleAndNameThePixel)
{
    KnownRectangle component;
    component.strayDot = true;
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto painting = Painting::of (component, scale);
        const auto outside = nothingOutside (painting, KnownRectangle::painted.toFloat());
        EXPECT_FALSE (outside);
        // At scale 2 the dot covers pixels 100 to 101 by 66 to 67; the first found is (100, 66),
        // and dividing by 2 gives (50, 33) again.
        EXPECT_NE (juce::String (outside.message()).indexOf ("logical (50, 33)"), -1) << outside.message();
        EXPECT_FALSE (isBlank (painting));
        EXPECT_FALSE (pixelIs (painting, { 50.0f, 33.0f }, juce::Colours::transparentBlack));
        EXPECT_FALSE (holdsInk (painting, { 0.0f, 0.0f, 10.0f, 40.0f }, red)) << "left of the rectangle";
        EXPECT_FALSE (holdsInk (painting, KnownRectangle::painted.toFloat(), juce::Colours::green));
    }
}

TEST (Painting, AComponentThatPaintsNothingIsBlank)
{
    juce::Component empty;
    empty.setSize (30, 20);
    EXPECT_TRUE (isBlank (Painting::of (empty, 2.0f)));
    EXPECT_TRUE (isBlank (Painting::of (empty, 1.0f, blue)));
}

TEST (Snapshots, WritesAPngThatReadsBackAtItsSize)
{
    juce::Image image (juce::Image::ARGB, 12, 7, true);
    const auto file = Snapshots::save (image, "rig-snapshot-size");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getParentDirectory(), Snapshots::folder());
    const auto back = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (back.getBounds(), image.getBounds());
}

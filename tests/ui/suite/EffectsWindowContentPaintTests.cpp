/*
 * Checks what the Vocal Tools content paints by comparing pixels with colours worked out from the
 * body and panel gradients plus the translucent layers expected on top. The fixture opens the
 * content at 818 by 620, and the fixed coordinates here hold for that size alone. One test probes
 * the whole painting at scales 1 and 2. The other draws just the content's own paint() in both
 * views and expects identical images.
 */
#include <gtest/gtest.h>

#include "ui/rig/Drawing.h"
#include "ui/rig/Painting.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/suite/SuitePaint.h"

namespace
{
/** A vertical gradient's colour at y, from `top` at y0 to `bottom` at y1. */
juce::Colour gradientAt (juce::Colour top, float y0, juce::Colour bottom, float y1, float y)
{
    // The clamp holds y outside y0..y1 at the nearer end colour. y0 and y1 must differ, since
    // their distance is the divisor.
    return top.interpolatedWith (bottom, juce::jlimit (0.0f, 1.0f, (y - y0) / (y1 - y0)));
}

using SuitePaint::at;
using SuitePaint::under;

/** The body's colour at y (a spot in its margin, away from its corners and outlines). */
juce::Colour bodyAt (float y)
{
    // The gradient runs from 1 to 619, one pixel inside the 620 px height, so y = 310 gives 309 /
    // 618, exactly halfway.
    return gradientAt (juce::Colour (0xff252b32), 1.0f, juce::Colour (0xff171c22), 619.0f, y);
}

/** The tuning panel's colour at y, inside the panel (72..274). */
juce::Colour panelAt (float y)
{
    return gradientAt (juce::Colour (0xff242b33), 72.0f, juce::Colour (0xff1a2027), 274.0f, y);
}
} // namespace

TEST (EffectsWindowContentPainting, PaintsTheBodyTuningPanelAndHeadingAtEveryScale)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        const auto painting = Painting::of (content, scale);
        // Half a logical pixel in, the probes meet pixel centres at scale 1 and whole pixels at 2.
        const auto probe = [&] (float x, float y)
        { return juce::Point<float> (x + 0.5f, y + 0.5f); };

        EXPECT_TRUE (pixelIs (painting, { 0.0f, 0.0f }, juce::Colour (0xffa8abb0))) << "the corner outside the body";
        // The expected colour is taken at the y the probe really hits: row 3 is probed at 3.5,
        // hence bodyAt (3.5f).
        EXPECT_TRUE (pixelIs (painting, probe (10.0f, 3.0f), bodyAt (3.5f))) << "body top";
        EXPECT_TRUE (pixelIs (painting, probe (10.0f, 616.0f), bodyAt (616.5f))) << "body bottom";
        EXPECT_TRUE (pixelIs (painting, probe (400.0f, 1.0f), under (bodyAt (1.5f), juce::Colours::white, 0x0e))) << "the outer outline";

        EXPECT_TRUE (pixelIs (painting, probe (600.0f, 90.0f), panelAt (90.5f))) << "tuning panel body";
        // This row and the next pin the hairline's thickness: 106 carries the white layer, 107 is
        // bare panel again.
        EXPECT_TRUE (pixelIs (painting, probe (700.0f, 106.0f), under (panelAt (106.5f), juce::Colours::white, 0x13))) << "title hairline";
        EXPECT_TRUE (pixelIs (painting, probe (700.0f, 107.0f), panelAt (107.5f))) << "one pixel high";
        // The order of the layers matters: white goes on the panel first, then black over both.
        EXPECT_TRUE (pixelIs (painting, probe (400.0f, 73.0f), under (under (panelAt (73.5f), juce::Colours::white, 0x0f), juce::Colours::black, 0x52), 3)) << "top highlight under the inner outline";
        EXPECT_FALSE (pixelIs (painting, probe (400.0f, 276.0f), bodyAt (276.5f), 1)) << "the panel's shadow below it";

        EXPECT_TRUE (pixelIs (painting, probe (400.0f, 300.0f), under (bodyAt (300.5f), juce::Colours::white, 0x16))) << "heading line";
        // The heading band spans 22..706, so the line runs from 22 + 92 = 114 to 706 - 98 = 608.
        // The probes at 112 and 610 sit 2 px outside either end.
        EXPECT_TRUE (pixelIs (painting, probe (112.0f, 300.0f), bodyAt (300.5f))) << "the line starts 92 px in";
        EXPECT_TRUE (pixelIs (painting, probe (610.0f, 300.0f), bodyAt (300.5f))) << "and ends 98 px before the band's end";

        EXPECT_TRUE (holdsInk (painting, { 22.0f, 18.0f, 120.0f, 22.0f }, juce::Colour (0xffeef2f5), 40, 20)) << "\"Vocal Suite\"";
        EXPECT_TRUE (holdsInk (painting, { 22.0f, 288.0f, 92.0f, 22.0f }, juce::Colour (0xffeef2f5), 50, 10)) << "\"Creative FX\"";
        EXPECT_TRUE (holdsInk (painting, { 22.0f, 57.0f, 10.0f, 2.0f }, juce::Colour (0xff00a896), 60, 4)) << "accent bar, teal end";
    }
}

TEST (EffectsWindowContentPainting, PaintsTheSamePixelsInEitherView)
{
    VocalToolsContent tools;
    auto& content = tools.open();
    for (const auto scale : { 1.0f, 2.0f })
    {
        // Calling paint() directly leaves the child components out. They do differ between the
        // views, for instance in the toggle's text and the visible knobs.
        const auto paintOnly = [&]
        { return drawing (
              818, 620, [&] (juce::Graphics& g)
              { content.paint (g); },
              {},
              scale); };
        const auto essentials = paintOnly();
        // The synchronous notification switches the view before the next line runs. The assertion
        // then makes sure that two different views are compared, and switching back lets the next
        // scale start from Essentials.
        content.viewToggle.setToggleState (true, juce::sendNotificationSync);
        ASSERT_FALSE (content.isEssentialsView());
        const auto advanced = paintOnly();
        content.viewToggle.setToggleState (false, juce::sendNotificationSync);
        EXPECT_TRUE (samePixels (essentials.image, advanced.image)) << "scale " << scale;
    }
}

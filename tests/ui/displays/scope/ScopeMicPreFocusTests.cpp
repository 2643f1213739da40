/*
 * Checks the overlay that marks the frequency band the mic-pre works on. The band and its caption
 * follow from the mode, and the strength from the drive; these are tested as plain functions. The
 * drawing is tested by setting the overlay's view and fade by hand, painting it into an image and
 * looking at its pixels.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeMicPreFocus.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/Drawing.h"

#include <cmath>

namespace
{
using ScopeScene::area;

// Sets the fade directly and draws without running a frame, so no animation step moves the value
// before it is painted.
Painting micPreFocus (bool on, int mode, float drive, float fade)
{
    const ScopeSwitches switches;
    ScopeInEditor placed;
    auto& o = placed.scope.getOverlayAnimation();
    o.micPreView.on = on;
    o.micPreView.mode = mode;
    o.micPreView.drive = drive;
    o.micPreFade = fade;
    return drawing (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                    { placed.scope.drawMicPreFocusOverlay (g, area); });
}

using ScopeScene::xOnFixedScale;

/** How much more ink row 1 holds than row 5 around the column: a dash (3 on, 5 off) starts at the top. */
int dashContrastAt (const Painting& painting, float x)
{
    int contrast = 0;
    // Three columns are searched because the edge may fall between pixels. Starting from 0, the
    // result is not negative where row 5 holds more ink.
    for (int column = (int) x - 1; column <= (int) x + 1; ++column)
        contrast = std::max (contrast, painting.image.getPixelAt (column, 1).getAlpha() - painting.image.getPixelAt (column, 5).getAlpha());
    return contrast;
}
} // namespace

TEST (ScopeMicPreFocus, EachModeWorksOnItsBandAndTheDriveSetsTheStrength)
{
    // Mode 7 stands for a mode outside the known ones and gets the full band, as mode 1 does.
    const std::pair<int, ScopeMicPreFocus::Band> bands[] = {
        { 0, { "LOW", {}, 40.0f, 500.0f } },
        { 1, { "FULL", {}, 40.0f, 18000.0f } },
        { 2, { "HIGH", {}, 1500.0f, 18000.0f } },
        { 7, { "FULL", {}, 40.0f, 18000.0f } },
    };
    for (const auto& [mode, expected] : bands)
    {
        const auto band = ScopeMicPreFocus::bandFor (mode);
        EXPECT_STREQ (band.label, expected.label) << mode;
        EXPECT_FLOAT_EQ (band.loHz, expected.loHz) << mode;
        EXPECT_FLOAT_EQ (band.hiHz, expected.hiHz) << mode;
    }
    EXPECT_EQ (ScopeMicPreFocus::captionFor (ScopeMicPreFocus::bandFor (0)), "HARMONICS: LOW");

    // The strength is twice the drive, kept within 0.1 to 1: 0.2 gives 0.4, 0.049 would give 0.098
    // and is raised to 0.1, and 0.9 is cut to 1.
    const std::pair<float, float> strengths[] = { { 0.03f, 0.1f }, { 0.049f, 0.1f }, { 0.2f, 0.4f }, { 0.5f, 1.0f }, { 0.9f, 1.0f } };
    for (const auto& [drive, intensity] : strengths)
        EXPECT_FLOAT_EQ (ScopeMicPreFocus::intensityFor (drive), intensity) << drive;
}

TEST (ScopeMicPreFocus, ShowsOnlyWhileOnDrivenAndFadedIn)
{
    EXPECT_FALSE (isBlank (micPreFocus (true, 1, 0.03f, 1.0f))) << "a light drive still shows at intensity 0.1";
    EXPECT_TRUE (isBlank (micPreFocus (true, 1, 0.019f, 1.0f)));
    EXPECT_TRUE (isBlank (micPreFocus (true, 1, 0.5f, 0.009f)));
    EXPECT_TRUE (isBlank (micPreFocus (false, 1, 0.5f, 1.0f)));
    // The ink may reach one pixel beyond 40 Hz and 18 kHz, and 0.12 x 186 + 15 = 37.3 pixels down.
    EXPECT_TRUE (nothingOutside (micPreFocus (true, 1, 1.0f, 1.0f), { xOnFixedScale (40.0f) - 1.0f, 0.0f, xOnFixedScale (18000.0f) - xOnFixedScale (40.0f) + 2.0f, 0.12f * 186.0f + 15.0f }));
}

TEST (ScopeMicPreFocus, OnlyLowAndHighMarkTheirInnerEdge)
{
    const auto inner500 = xOnFixedScale (500.0f), inner1500 = xOnFixedScale (1500.0f);
    struct Case
    {
        int mode;
        bool dashAt500, dashAt1500;
    };
    for (const auto& c : { Case { 0, true, false }, Case { 1, false, false }, Case { 2, false, true } })
    {
        const auto painted = micPreFocus (true, c.mode, 1.0f, 1.0f);
        // An alpha difference above 30 of 255 counts as a dash, so a faint fill or rounding does
        // not.
        EXPECT_EQ (dashContrastAt (painted, inner500) > 30, c.dashAt500) << c.mode;
        EXPECT_EQ (dashContrastAt (painted, inner1500) > 30, c.dashAt1500) << c.mode;
    }
}

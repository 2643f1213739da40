/*
 * Draws parts of a CRT-style screen into small images and checks single pixels, blank areas and
 * returned layouts against figures worked out by hand. Where one effect is under test, the style
 * starts from bare() and gets a single alpha raised, so a wrong pixel points at that effect.
 * Scanlines and noise also obey two environment variables, which tests pin before drawing. Text is
 * compared with plain JUCE calls, and the last test saves a whole screen as a picture.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/Snapshots.h"
#include "ui/theme/CvCrt.h"
#include "ui/theme/CvFonts.h"

namespace
{
const juce::Colour paper = juce::Colours::white;

/** A style that draws only what a test switches on, in full strength, with square corners. */
CvCrt::Style bare()
{
    CvCrt::Style style;
    style.cornerRadius = 0.0f;
    style.scanlineAlpha = 0.0f;
    style.noiseAlpha = 0.0f;
    style.glareAlpha = 0.0f;
    style.vignetteAlpha = 0.0f;
    return style;
}

Painting overlays (juce::Rectangle<float> area, const CvCrt::Style& style, int width = 60, int height = 50)
{
    return drawing (
        width, height, [&] (juce::Graphics& g)
        { CvCrt::drawCrtOverlays (g, area, style); },
        paper);
}

// One pixel in column 30 stands for the whole row, so the area under test has to cover that
// column.
bool rowIsDark (const Painting& painting, int row)
{
    return painting.image.getPixelAt (30, row).getBrightness() < 0.1f;
}
} // namespace

TEST (CvCrt, OverlaysNeedAnAreaOfEightByEight)
{
    const CvCrt::Style style;
    // Either side under eight is enough to draw nothing. The default style is used because a bare
    // one would have nothing to show anyway.
    EXPECT_TRUE (isBlank (overlays ({ 10.0f, 0.0f, 7.9f, 50.0f }, style)));
    EXPECT_TRUE (isBlank (overlays ({ 10.0f, 0.0f, 50.0f, 7.9f }, style)));
    EXPECT_FALSE (isBlank (overlays ({ 10.0f, 10.0f, 8.0f, 8.0f }, style), 1));
}

TEST (CvCrt, ScanlinesStartAtTheTruncatedTopAndStepByTheirPitch)
{
    // A value of 0 in the surrounding environment would switch the scanlines off and fail the
    // cases below.
    const ScopedEnvironment scanlines ("CV_SCREEN_SCANLINES", std::nullopt);
    struct Case
    {
        int spacing;
        int pitch;
    };
    // A spacing below two is raised to two, so 0 and 1 act as 2; a step of 0 would not advance at
    // all.
    for (const auto [spacing, pitch] : { Case { 0, 2 }, Case { 1, 2 }, Case { 2, 2 }, Case { 4, 4 } })
    {
        SCOPED_TRACE (spacing);
        auto style = bare();
        style.scanlineAlpha = 1.0f;
        style.scanlineSpacing = spacing;
        // The area ends at 40.9, which truncates to 40. With a pitch of 2 the last line is row 38;
        // row 40 would be next in step, so finding it light shows that the end is exclusive.
        const auto painting = overlays ({ 10.0f, 10.0f, 40.0f, 30.9f }, style);
        for (int row = 10; row < 40; ++row)
            EXPECT_EQ (rowIsDark (painting, row), (row - 10) % pitch == 0) << "row " << row;
        EXPECT_FALSE (rowIsDark (painting, 40)) << "no line at the truncated bottom";
    }
}

TEST (CvCrt, EnvironmentSwitchesScanlinesAndNoise)
{
    auto style = bare();
    style.scanlineAlpha = 1.0f;
    style.noiseAlpha = 1.0f;
    const juce::Rectangle<float> area { 10.0f, 10.0f, 40.0f, 30.0f };

    struct Case
    {
        std::optional<juce::String> scanlines, noise;
        bool scanlinesOn, noiseOn;
    };
    // Unset, the scanlines are on and the noise is off. Text without a number, "abc", switches off
    // as 0 does, while 7 and 2 switch on as 1 does.
    for (const auto& c : { Case { std::nullopt, std::nullopt, true, false }, Case { "", "", true, false },
                           Case { "0", "1", false, true }, Case { "abc", "7", false, true }, Case { "2", "0", true, false } })
    {
        SCOPED_TRACE (c.scanlines.value_or ("unset") + " / " + c.noise.value_or ("unset"));
        // The variables change within one process, so the switches must be read afresh on each
        // call; a value remembered from the first case would fail the third.
        const ScopedEnvironment scanlines ("CV_SCREEN_SCANLINES", c.scanlines);
        const ScopedEnvironment noise ("CV_SCREEN_NOISE", c.noise);
        EXPECT_EQ (CvCrt::scanlinesSwitchedOn(), c.scanlinesOn);
        EXPECT_EQ (CvCrt::noiseSwitchedOn(), c.noiseOn);

        auto scanlinesOnly = style, noiseOnly = style;
        scanlinesOnly.noiseAlpha = 0.0f;
        noiseOnly.scanlineAlpha = 0.0f;
        // The area's corner (10, 10) shows tile pixel (0, 0), so (10, 11) shows tile pixel (0, 1).
        // Full alpha replaces the paper, which allows an exact comparison.
        EXPECT_EQ (overlays (area, noiseOnly).image.getPixelAt (10, 11), c.noiseOn ? CvCrt::getNoiseImage().getPixelAt (0, 1) : paper)
            << "the noise starts at the area's corner";
        EXPECT_EQ (rowIsDark (overlays (area, scanlinesOnly), 14), c.scanlinesOn);
    }

    const ScopedEnvironment noiseOn ("CV_SCREEN_NOISE", "1");
    const ScopedEnvironment scanlinesOff ("CV_SCREEN_SCANLINES", "0");
    style.noiseAlpha = 0.001f;
    EXPECT_TRUE (isBlank (overlays (area, style), 0)) << "noise this faint is not drawn";
}

TEST (CvCrt, GlareAndGlintFollowTheirAlphaAndTheScreenHeight)
{
    auto style = bare();
    // The style is held by reference, so raising glareAlpha below changes what the next call
    // draws. Black glass shows added light that white paper would swallow.
    const auto onDarkGlass = [&style]
    { return drawing (
          60, 50, [&style] (juce::Graphics& g)
          { CvCrt::drawCrtOverlays (g, { 10.0f, 10.0f, 40.0f, 30.0f }, style); },
          juce::Colours::black); };
    EXPECT_TRUE (isBlank (onDarkGlass(), 0)) << "glareAlpha 0: neither glare nor glint";

    style.glareAlpha = 1.0f;
    const auto lit = onDarkGlass();
    EXPECT_GT (lit.image.getPixelAt (30, 11).getBrightness(), 0.3f) << "the glare at the top";
    EXPECT_GT (lit.image.getPixelAt (22, 16).getBrightness(), 0.05f) << "the glint below it";
    EXPECT_EQ (lit.image.getPixelAt (30, 38), juce::Colours::black) << "nothing near the bottom";

    // The depths fit a fifth of the height held between 5 and 16: 10 gives 2 and is raised to 5,
    // 50 gives 10, and 200 gives 40 and is cut to 16.
    EXPECT_FLOAT_EQ (CvCrt::glareDepth (10.0f, CvCrt::Style()), 5.0f);
    EXPECT_FLOAT_EQ (CvCrt::glareDepth (50.0f, CvCrt::Style()), 10.0f);
    EXPECT_FLOAT_EQ (CvCrt::glareDepth (200.0f, CvCrt::Style()), 16.0f);
}

TEST (CvCrt, CornersAreSafeForTheirRectangle)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, 40.0f, 20.0f };
    // The radius is held between 0 and half the shorter side less half a pixel. For 40 by 20 the
    // limit is 20 / 2 - 0.5 = 9.5. For a side of 0.6 it would be -0.2, and the result is 0
    // instead.
    EXPECT_EQ (CvCrt::safeRadius (area, -3.0f), 0.0f);
    EXPECT_EQ (CvCrt::safeRadius (area, 4.0f), 4.0f);
    EXPECT_EQ (CvCrt::safeRadius (area, 50.0f), 9.5f);
    EXPECT_EQ (CvCrt::safeRadius ({ 0.0f, 0.0f, 0.6f, 0.6f }, 5.0f), 0.0f);

    // A negative corner gives a square bezel: its corner pixel is covered; the default one leaves it nearly clear.
    const auto screen = [] (float corner)
    {
        CvCrt::Style style;
        style.cornerRadius = corner;
        return drawing (40, 30, [style] (juce::Graphics& g)
                        { CvCrt::drawCrtScreenBase (g, { 0.0f, 0.0f, 40.0f, 30.0f }, style); });
    };
    EXPECT_EQ (screen (-2.0f).image.getPixelAt (0, 0).getAlpha(), 255);
    EXPECT_LT (screen (9.0f).image.getPixelAt (0, 0).getAlpha(), 64);
    EXPECT_LT (screen (500.0f).image.getPixelAt (3, 0).getAlpha(), 64) << "an oversized radius still rounds";
}

TEST (CvCrt, TheScreenBaseLaysOutGlassAndContent)
{
    juce::Image image (juce::Image::ARGB, 120, 80, true);
    juce::Graphics g (image);
    const auto layout = CvCrt::drawCrtScreenBase (g, { 0.0f, 0.0f, 100.0f, 60.0f }, CvCrt::Style());
    // The glass is inset by 3 on each side, 100 - 6 = 94 wide, and the content by 9 more, 94 - 18
    // = 76 wide.
    EXPECT_EQ (layout.glass, juce::Rectangle<float> (3.0f, 3.0f, 94.0f, 54.0f));
    EXPECT_EQ (layout.content, juce::Rectangle<float> (12.0f, 12.0f, 76.0f, 36.0f));

    // A height of 4 less two insets of 3 would be -2, and a content width of 4 - 18 would be -14;
    // both are held at 0.
    const auto tiny = CvCrt::drawCrtScreenBase (g, { 0.0f, 0.0f, 10.0f, 4.0f }, CvCrt::Style());
    EXPECT_EQ (tiny.glass.getHeight(), 0.0f);
    EXPECT_EQ (tiny.content.getWidth(), 0.0f);
    EXPECT_EQ (tiny.content.getHeight(), 0.0f);

    // The glass is dark and the bezel light.
    const auto painting = drawing (100, 60, [] (juce::Graphics& gr)
                                   { CvCrt::drawCrtScreenBase (gr, { 0.0f, 0.0f, 100.0f, 60.0f }, CvCrt::Style()); });
    EXPECT_LT (painting.image.getPixelAt (50, 30).getBrightness(), 0.1f);
    EXPECT_GT (painting.image.getPixelAt (50, 1).getBrightness(), 0.7f);
}

TEST (CvCrt, TheNoiseImageIsOneFixedPattern)
{
    const auto noise = CvCrt::getNoiseImage();
    ASSERT_EQ (noise.getBounds(), juce::Rectangle<int> (0, 0, 128, 128));
    EXPECT_EQ (noise.getPixelAt (0, 0).getARGB(), 0xff9b9b9bu);
    const int firstRow[] = { 155, 146, 252, 30 };
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ (noise.getPixelAt (x, 0), juce::Colour ((juce::uint8) firstRow[x], (juce::uint8) firstRow[x], (juce::uint8) firstRow[x]));
    // A juce::Image is a shared handle, so equal pixel data pointers mean the same pixels came
    // back, not merely an equal copy.
    EXPECT_EQ (CvCrt::getNoiseImage().getPixelData(), noise.getPixelData()) << "one image for every screen";
}

TEST (CvCrt, BootStaticScrollsTheNoiseWithTime)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, 40.0f, 40.0f };
    const auto staticAt = [&] (float amount, double seconds)
    { return drawing (
          40, 40, [&] (juce::Graphics& g)
          { CvCrt::drawBootStaticOverlay (g, area, amount, seconds); },
          paper); };
    EXPECT_TRUE (isBlank (staticAt (0.001f, 0.0), 0));
    EXPECT_TRUE (isBlank (drawing (
                              40, 7, [&] (juce::Graphics& g)
                              { CvCrt::drawBootStaticOverlay (g, { 0.0f, 0.0f, 40.0f, 7.9f }, 1.0f, 0.0); },
                              paper),
                          0));

    // 0.1 s later the tile has moved 12 px right and 9 px down.
    const auto noise = CvCrt::getNoiseImage();
    // The noise moves at 120 px per second across and 90 px down, so after 0.1 s pixel (20, 20)
    // shows tile pixel (20 - 12, 20 - 9) = (8, 11).
    const auto later = staticAt (1.0f, 0.1);
    EXPECT_EQ (later.image.getPixelAt (20, 20), noise.getPixelAt (8, 11));
    EXPECT_EQ (staticAt (1.0f, 0.0).image.getPixelAt (20, 20), noise.getPixelAt (20, 20));
}

TEST (CvCrt, TextLinesSkipEmptyTextAndSlimBounds)
{
    const auto lineIn = [] (juce::Rectangle<float> bounds, juce::String text)
    {
        return drawing (
            80, 30, [=] (juce::Graphics& g)
            { CvCrt::drawTextLine (g, bounds, text, 12.0f, juce::Justification::centred, juce::Colours::red, false); },
            {}, 2.0f);
    };
    EXPECT_TRUE (isBlank (lineIn ({ 0.0f, 0.0f, 80.0f, 1.5f }, "LIVE"), 0));
    EXPECT_TRUE (isBlank (lineIn ({ 0.0f, 0.0f, 80.0f, 20.0f }, {}), 0));

    const auto line = lineIn ({ 10.0f, 5.0f, 60.0f, 20.0f }, "LIVE");
    EXPECT_TRUE (holdsInk (line, { 10.0f, 5.0f, 60.0f, 20.0f }, juce::Colours::red, 2, 10));
    EXPECT_TRUE (nothingOutside (line, { 10.0f, 5.0f, 60.0f, 20.0f })) << "clipped to its bounds";

    const auto value = drawing (
        80, 30, [] (juce::Graphics& g)
        { CvCrt::drawValueText (g, { 10.0f, 5.0f, 60.0f, 20.0f }, "2X", 12.0f, juce::Colours::red, true); },
        {}, 2.0f);
    EXPECT_TRUE (holdsInk (value, { 10.0f, 5.0f, 60.0f, 20.0f }, juce::Colours::red, 2, 10));
    EXPECT_TRUE (nothingOutside (value, { 10.0f, 5.0f, 60.0f, 20.0f })) << "the glow stays inside the bounds too";
}

TEST (CvCrt, ALineIsLaidOutOnceAndDrawsWhatItsShadowAndTextDrawnInTurnDraw)
{
    // Fractional origins and sizes make the rounding to whole pixels matter. The justification of
    // a value line goes unused by drawValueText, which takes none.
    const struct
    {
        juce::Rectangle<float> bounds;
        const char* text;
        float size;
        juce::Justification justification;
        bool value;
    } lines[] {
        { { 10.4f, 5.6f, 60.0f, 20.0f }, "-12.3 dB", 14.5f, juce::Justification::centred, true },
        { { 3.5f, 2.5f, 70.3f, 18.7f }, "+99.9 dB", 27.0f, juce::Justification::centred, true }, // wider than its bounds
        { { 7.2f, 9.49f, 50.0f, 14.0f }, "PEAK", 11.0f, juce::Justification::centredLeft, false },
        { { 0.6f, 0.5f, 78.0f, 28.0f }, "HEADROOM", 13.0f, juce::Justification::centred, false },
        { { 20.0f, 3.0f, 40.0f, 12.0f }, "LUFS", 9.5f, juce::Justification::centredRight, false },
    };
    const juce::Colour colour { 0xff46d6ca };
    for (const auto scale : { 1.0f, 2.0f, 0.65f })
        for (const auto& line : lines)
        {
            SCOPED_TRACE (juce::String (line.text) + " at " + juce::String (scale) + " x");
            const auto kit = drawing (
                80, 30, [&] (juce::Graphics& g)
                {
                    if (line.value)
                        CvCrt::drawValueText (g, line.bounds, line.text, line.size, colour, false);
                    else
                        CvCrt::drawTextLine (g, line.bounds, line.text, line.size, line.justification, colour, false); },
                paper, scale);
            // The reference uses plain JUCE calls. The shadow has to come before the text, or it
            // would darken the letters it crosses.
            const auto inTurn = drawing (
                80, 30, [&] (juce::Graphics& g)
                {
                    g.reduceClipRegion (line.bounds.toNearestInt());
                    g.setFont (line.value ? CvFonts::mono (line.size, true) : CvFonts::systemUi (line.size * CvFonts::monoScale, false).withHorizontalScale (0.98f));
                    const auto justification = line.value ? juce::Justification::centred : line.justification;
                    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x12));
                    // The bounds are moved by one and then rounded, in that order: for a
                    // coordinate ending in .5, rounding first can land on another pixel and the
                    // pictures would differ.
                    g.drawFittedText (line.text, line.bounds.translated (1.0f, 1.0f).toNearestInt(), justification, 1);
                    g.setColour (colour);
                    g.drawFittedText (line.text, line.bounds.toNearestInt(), justification, 1); },
                paper, scale);
            // The match is exact, pixel for pixel. Two empty pictures would match as well, hence
            // the check for ink after it.
            EXPECT_TRUE (samePixels (kit.image, inTurn.image));
            EXPECT_FALSE (isBlank (kit, 8));
        }
}

TEST (CvCrt, AScreenWithNoiseIsSavedForPeopleToLookAt)
{
    const ScopedEnvironment noise ("CV_SCREEN_NOISE", "1");
    CvCrt::Style style;
    style.noiseAlpha = 0.08f;
    const auto screen = drawing (
        220, 90, [&] (juce::Graphics& g)
        {
                                     // The base comes first because it yields the layout, and the
                                     // overlays go last so that they lie on top of the text. The
                                     // content is 90 - 24 = 66 high, enough for the value line of
                                     // 30 and the caption ending at 34 + 16 = 50.
                                     const auto layout = CvCrt::drawCrtScreenBase (g, { 0.0f, 0.0f, 220.0f, 90.0f }, style);
                                     CvCrt::drawValueText (g, layout.content.withHeight (30.0f), "-14.2 LUFS", 18.0f, style.text, true);
                                     CvCrt::drawTextLine (g, layout.content.withTrimmedTop (34.0f).withHeight (16.0f), "INTEGRATED", 10.0f, juce::Justification::centred, style.textDim, false);
                                     CvCrt::drawCrtOverlays (g, layout.glass, style); },
        juce::Colour (0xffe2e4e6), 2.0f);
    EXPECT_FALSE (isBlank (screen));
    EXPECT_TRUE (Snapshots::save (screen.image, "crt-screen-noise").existsAsFile());
}

#include <gtest/gtest.h>

#include "support/ScopedEnvironment.h"
#include "ui/displays/LevelBarsComponent.h"
#include "ui/displays/LevelBarsDrawing.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/ImageDifference.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/MeterLook.h"

#include <algorithm>

using namespace LevelBarsDrawing;

namespace
{
using Levels = std::array<EffectiveLevels, 2>;

/** Every switch and look value of the bars unset for the life of the object. */
struct DefaultBarLook
{
    std::vector<std::unique_ptr<ScopedEnvironment>> unset;

    DefaultBarLook()
    {
        for (const auto* name : { "CV_METER_DEBUG", "CV_METER_NO_RAILS", "CV_METER_NO_GLASS", "CV_METER_DEBUG_OUTLINES", "CV_METER_FORCE_DB_ON",
                                  "CV_METER_FORCE_DB", "CV_METER_TEST_MODE", "CV_METER_TEST_DB_L", "CV_METER_TEST_DB_R", "CV_METER_TEST_PEAK_L",
                                  "CV_METER_TEST_PEAK_R", "CV_METER_PEAK_A", "CV_METER_PEAK_GLOW_A", "CV_METER_GLOW_FLOOR", "CV_METER_BLOOM_WIDE_A",
                                  "CV_METER_BLOOM_TIGHT_A", "CV_METER_GLASS_TOP_A", "CV_METER_GLASS_DIAG_A" })
            unset.push_back (std::make_unique<ScopedEnvironment> (name, std::nullopt));
    }
};

/** Bars of a size whose channels have heard a peak long enough to settle on it. */
struct Bars
{
    DefaultBarLook look;
    LevelBarsComponent bars;

    Bars (int width, int height, float peak = 0.0f)
    {
        bars.setSize (width, height);
        for (int i = 0; i < 200 && peak > 0.0f; ++i)
            bars.setLevelsWithDt (1.0f / 30.0f, peak, 0.5f * peak);
    }
};

/** The mean difference of the red, green and blue channels between two images of one size. */
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }
    return sum / (3.0 * a.getWidth() * a.getHeight());
}

/** The largest difference of one channel between two images of one size. */
int alphaOf (const Line& line)
{
    return line.colour.getAlpha();
}
} // namespace

TEST (LevelBarsLayout, AComponentOf200By300)
{
    const auto l = LevelBarsLayout::forSize (200, 300);
    EXPECT_EQ (l.inner, juce::Rectangle<float> (12.0f, 8.0f, 176.0f, 284.0f));
    EXPECT_FLOAT_EQ (l.scaleWidth, 60.0f);
    EXPECT_FLOAT_EQ (l.labelWidth, 40.8f);
    EXPECT_EQ (l.barsArea, juce::Rectangle<float> (72.0f, 8.0f, 106.0f, 284.0f));
    EXPECT_FLOAT_EQ (l.barWidth, 40.0f);
    EXPECT_FLOAT_EQ (l.leftBar.getX(), 76.0f);
    EXPECT_FLOAT_EQ (l.rightBar.getX(), 134.0f);
    EXPECT_FLOAT_EQ (l.rightBar.getX() - l.leftBar.getRight(), 18.0f);

    const auto editor = LevelBarsLayout::forSize (140, 653);
    EXPECT_EQ (editor.barsArea, juce::Rectangle<float> (72.0f, 8.0f, 46.0f, 637.0f)) << "the editor's bars";
    EXPECT_FLOAT_EQ (editor.barWidth, 14.0f);
}

TEST (LevelBarsColours, ZonesRunFromTealThroughOrangeToRed)
{
    const struct
    {
        float db;
        juce::uint32 argb;
    } cases[] = { { -60.0f, 0xff23ebd6 }, { -18.0f, 0xff23ebd6 }, { -12.0f, 0xff6ac89b }, { -6.0f, 0xffb1a560 }, { 0.0f, 0xfffa8325 }, { 3.0f, 0xfffc6930 }, { 6.0f, 0xffff503c }, { 20.0f, 0xffff503c } };
    for (const auto& c : cases)
        EXPECT_LE (colourDistance (zoneColour (c.db), juce::Colour (c.argb)), 1) << c.db << " dB: " << zoneColour (c.db).toDisplayString (true);

    const auto marker = markerOrange();
    EXPECT_LE (colourDistance (marker, juce::Colour (0xfffaa059)), 1) << marker.toDisplayString (true);
}

TEST (LevelBarsPaint, SizeGates)
{
    {
        SCOPED_TRACE ("30 x 100: the plain well, whatever the switches");
        for (const auto* variable : { "CV_METER_TEST_MODE", "CV_METER_DEBUG", "CV_METER_NO_GLASS" })
        {
            Bars b (30, 100);
            const ScopedEnvironment on (variable, "1");
            const auto painting = Painting::of (b.bars);
            EXPECT_TRUE (pixelIs (painting, { 15.5f, 50.5f }, MeterLook::wellBase, 0)) << variable;
            EXPECT_TRUE (nothingOutside (painting, { 2.0f, 2.0f, 26.0f, 96.0f })) << variable;
        }
    }
    for (const auto& [w, h] : { std::pair { 9, 100 }, std::pair { 100, 9 } })
    {
        Bars b (w, h);
        EXPECT_TRUE (isBlank (Painting::of (b.bars))) << w << " x " << h;
    }
    {
        SCOPED_TRACE ("an inner area under 30 x 50: only the debug label");
        Bars b (50, 200);
        EXPECT_TRUE (isBlank (Painting::of (b.bars)));
        const ScopedEnvironment debug ("CV_METER_DEBUG", "1");
        const auto painting = Painting::of (b.bars);
        EXPECT_FALSE (isBlank (painting));
        EXPECT_TRUE (nothingOutside (painting, { 2.0f, 2.0f, 46.0f, 12.0f }));
    }
    {
        SCOPED_TRACE ("a bars area wider than 2048: scale and tracks, no bars");
        Bars b (2200, 120, 0.5f);
        const auto layout = LevelBarsLayout::forSize (2200, 120);
        ASSERT_GT (layout.barsArea.getWidth(), 2048.0f);
        EXPECT_FALSE (layout.drawsBars());
        const auto underneath = drawing (2200, 120, [&] (juce::Graphics& g)
                                         { paintUnderneath (g, layout, LevelBarsLook::fromEnvironment()); });
        EXPECT_TRUE (samePixels (Painting::of (b.bars).image, underneath.image));
        EXPECT_FALSE (isBlank (underneath));
    }
}

TEST (LevelBarsLook, DebugAndTestSwitches)
{
    const DefaultBarLook defaults;
    const std::array<LevelBarsComponent::ChannelState, 2> silent {};
    {
        const ScopedEnvironment debug ("CV_METER_DEBUG", "1");
        const auto look = LevelBarsLook::fromEnvironment();
        EXPECT_EQ (look.debugLabel()->text, "DBG FORCE_DB=-12.0 NO_RAILS NO_GLASS");
        EXPECT_EQ (look.debugLabel()->colour, juce::Colour (0xd9ff00ff));
        EXPECT_TRUE (look.noRails && look.noGlass && look.outlines);
        for (const auto& levels : LevelBarsComponent::effectiveLevels (look, silent))
            EXPECT_EQ (levels, (EffectiveLevels { -12.0f, -12.0f, -12.0f }));
    }
    {
        const ScopedEnvironment test ("CV_METER_TEST_MODE", "1"), force ("CV_METER_FORCE_DB_ON", "1");
        const auto look = LevelBarsLook::fromEnvironment();
        EXPECT_EQ (look.debugLabel()->text, "TEST L=-12 R=-6 PkL=-3 PkR=0");
        EXPECT_EQ (look.debugLabel()->colour, juce::Colour (0xe600ffff));
        const auto levels = LevelBarsComponent::effectiveLevels (look, silent);
        EXPECT_EQ (levels[0], (EffectiveLevels { -12.0f, -3.0f, -12.0f })) << "test mode wins over the forced level";
        EXPECT_EQ (levels[1], (EffectiveLevels { -6.0f, 0.0f, -6.0f }));
    }
    {
        const ScopedEnvironment test ("CV_METER_TEST_MODE", "1"), left ("CV_METER_TEST_DB_L", "-7.9");
        const auto look = LevelBarsLook::fromEnvironment();
        EXPECT_TRUE (look.debugLabel()->text.startsWith ("TEST L=-7 R=-6"));
        EXPECT_FLOAT_EQ (LevelBarsComponent::effectiveLevels (look, silent)[0].barDb, -7.9f);
    }
    for (const auto* variable : { "CV_METER_DEBUG", "CV_METER_TEST_MODE", "CV_METER_NO_GLASS" })
    {
        const ScopedEnvironment half (variable, "0.5");
        const auto look = LevelBarsLook::fromEnvironment();
        EXPECT_EQ (look, LevelBarsLook {}) << variable << " \"0.5\" is off";
        EXPECT_FALSE (look.debugLabel().has_value());
    }
}

TEST (LevelBarsScale, LinesTicksAndLabels)
{
    const DefaultBarLook defaults;
    const auto look = LevelBarsLook::fromEnvironment();
    const auto layout = LevelBarsLayout::forSize (140, 653);
    const auto& area = layout.barsArea;
    const auto lines = scaleLines (layout, look);

    std::vector<float> majorGrid;
    for (const auto& line : lines)
        if (line.thickness == 0.5f)
            majorGrid.push_back (line.y);
    ASSERT_EQ (majorGrid.size(), 9u);
    EXPECT_FLOAT_EQ (majorGrid.front(), area.getBottom() - 1.2f) << "-60 dB";
    EXPECT_FLOAT_EQ (majorGrid.back(), area.getY() + 1.2f) << "+6 dB";

    const auto zero = std::find_if (lines.begin(), lines.end(), [] (const Line& l)
                                    { return l.thickness == 2.2f; });
    ASSERT_NE (zero, lines.end());
    EXPECT_EQ (zero->colour, juce::Colour (0xd9f19042));
    EXPECT_FLOAT_EQ (zero->y, yForDb (0.0f, area));
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const Line& l)
                              { return l.thickness == 0.25f; }),
               22)
        << "half-step ticks";
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (const Line& l)
                              { return l.thickness == 0.35f; }),
               14)
        << "minor ticks";

    const auto labels = scaleLabels (layout, look);
    ASSERT_EQ (labels.size(), 9u);
    EXPECT_EQ (labels.front().text, "-60");
    EXPECT_EQ (labels.back().text, "+6");
    EXPECT_EQ (labels[7].colour, juce::Colour (0xe0181a1c)) << "the 0 label";
    EXPECT_EQ (labels[0].colour, juce::Colour (0xb8181a1c));
    for (const auto& label : labels)
    {
        EXPECT_GE (label.box.getY(), (int) layout.labels.getY()) << label.text;
        EXPECT_LE ((float) label.box.getBottom(), layout.labels.getBottom()) << label.text;
        EXPECT_LE ((float) label.box.getRight(), layout.labelRight) << label.text;
    }
}

TEST (LevelBarsMarker, ColourAndLines)
{
    const DefaultBarLook defaults;
    const auto look = LevelBarsLook::fromEnvironment();
    const auto layout = LevelBarsLayout::forSize (200, 300);
    const auto atZero = peakMarkerLines (layout.barsArea, layout.leftBar, 0.0f, look);
    const auto above = peakMarkerLines (layout.barsArea, layout.leftBar, 0.1f, look);
    EXPECT_LE (colourDistance (atZero[4].colour.withAlpha ((juce::uint8) 0xff), markerOrange()), 0) << "orange at exactly 0 dB";
    EXPECT_EQ (above[4].colour.withAlpha ((juce::uint8) 0xff), juce::Colour (0xffff5f4e));

    EXPECT_EQ (atZero[0].colour, juce::Colour (0x40000000)) << "the shadow first";
    EXPECT_FLOAT_EQ (atZero[0].y, yForDb (0.0f, layout.barsArea) + 1.5f);
    EXPECT_EQ (alphaOf (atZero[1]), 0x16);
    EXPECT_EQ (alphaOf (atZero[2]), 0x32);
    EXPECT_EQ (alphaOf (atZero[3]), 0x70);
    EXPECT_EQ (alphaOf (atZero[4]), 0xf2);
    // The marker overhangs the lit column by 3 px each side: the bar (40 px) less 2 px, less 0.26 of the rest.
    EXPECT_FLOAT_EQ (atZero[4].x0, 76.0f + 2.0f + 0.26f * 36.0f - 4.0f);
}

TEST (LevelBarsBloom, StrengthsAndColoursLaidTwice)
{
    const DefaultBarLook defaults;
    const auto look = LevelBarsLook::fromEnvironment();
    const struct
    {
        EffectiveLevels levels;
        float wide, tight, strip, cap;
    } strengths[] = {
        { { 6.0f, 6.0f, 6.0f }, 0.1f, 0.26f, 0.14f, 0.12f },
        { { 6.0f, 6.0f, -48.0f }, 0.0f, 0.06f, 0.06f, 0.06f },   // no glow: no wide bloom, the tight floor
        { { -24.0f, -24.0f, 6.0f }, 0.0f, 0.26f, 0.14f, 0.12f }, // a low bar: no wide bloom
    };
    for (const auto& c : strengths)
    {
        const auto s = BloomStrength::of (c.levels, look);
        EXPECT_NEAR (s.wide, c.wide, 1.0e-6f) << c.levels.barDb << " / " << c.levels.glowDb;
        EXPECT_NEAR (s.tight, c.tight, 1.0e-6f);
        EXPECT_NEAR (s.strip, c.strip, 1.0e-6f);
        EXPECT_NEAR (s.cap, c.cap, 1.0e-6f);
    }

    // One layer of a laid-twice colour shows what an image of the colour laid at each of the two opacities in turn
    // shows, but for the rounding of the second layer.
    for (const auto& [first, second] : { std::pair { "1.0", "0.45" }, std::pair { "0.6", "0.8" }, std::pair { "1.0", "0" } })
    {
        const ScopedEnvironment pass1 ("CV_METER_BLOOM_PASS1_A", first), pass2 ("CV_METER_BLOOM_PASS2_A", second);
        const auto passes = LevelBarsLook::fromEnvironment();
        for (const auto colour : { juce::Colour (0x40f08530), juce::Colour (0x24ffffff), juce::Colour (0xc000a896) })
        {
            juce::Image glow (juce::Image::ARGB, 4, 4, true);
            glow.clear (glow.getBounds(), colour);
            const auto twice = drawing (
                4, 4, [&] (juce::Graphics& g)
                {
                                            for (const auto opacity : { passes.bloomPass1A, passes.bloomPass2A })
                                            {
                                                g.setOpacity (opacity);
                                                g.drawImageAt (glow, 0, 0);
                                            } },
                HeaderLook::metalBaseTop);
            const auto once = drawing (
                4, 4, [&, colour = colour] (juce::Graphics& g)
                {
                                           g.setColour (laidTwice (colour, passes));
                                           g.fillRect (0, 0, 4, 4); },
                HeaderLook::metalBaseTop);
            EXPECT_LE (colourDistance (twice.image.getPixelAt (2, 2), once.image.getPixelAt (2, 2)), 2) << first << " / " << second << " " << colour.toString();
        }
    }

    // A lit part of 0.5 px or less glows not at all: the bar's inside ends 2 px above its bottom (98 of 100).
    for (const auto& [db, glows] : { std::pair { -58.4f, false }, std::pair { -58.0f, true } })
    {
        const auto bloom = drawing (14, 100, [&, level = db] (juce::Graphics& g)
                                    { drawBloom (g, { 0.0f, 0.0f, 14.0f, 100.0f }, { level, level, 6.0f }, look); });
        EXPECT_EQ (isBlank (bloom, 0), ! glows) << db;
    }
}

TEST (LevelBarsPaint, TheLevelsDrawOnlyWithinTheirArea)
{
    const DefaultBarLook defaults;
    const auto look = LevelBarsLook::fromEnvironment();
    for (const auto& [width, height] : { std::pair { 140, 653 }, std::pair { 200, 300 } })
    {
        const auto layout = LevelBarsLayout::forSize (width, height);
        const struct
        {
            EffectiveLevels left, right;
        } cases[] = {
            { { -60.0f, -60.0f, -60.0f }, { -60.0f, -60.0f, -60.0f } }, // silence: the markers on the bottom edge
            { { -58.2f, -40.0f, -58.0f }, { -30.0f, -30.0f, -30.0f } }, // a sliver of a column, a marker held above its bar
            { { -6.0f, -3.0f, -6.0f }, { -12.3f, 0.0f, -10.0f } },
            { { 6.0f, 6.0f, 6.0f }, { 4.5f, 6.0f, 6.0f } }, // over full scale: the columns and markers at the top
        };
        for (const auto& c : cases)
        {
            const std::array levels { c.left, c.right };
            const auto area = levelsArea (layout, levels, look);
            const auto painted = drawing (width, height, [&] (juce::Graphics& g)
                                          { paintLevels (g, layout, levels, look); });
            int outside = 0, inside = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (painted.image.getPixelAt (x, y).getAlpha() != 0)
                        ++(area.containsPoint ({ x, y }) ? inside : outside);
            EXPECT_EQ (outside, 0) << width << " x " << height << ", left at " << c.left.barDb << ", right at " << c.right.barDb;
            EXPECT_GT (inside, 0);
        }
        // In silence only the markers' strip at the foot is left to be painted layer by layer.
        const auto silent = levelsArea (layout, { cases[0].left, cases[0].right }, look);
        int pixels = 0;
        for (const auto& r : silent)
            pixels += r.getWidth() * r.getHeight();
        EXPECT_LT (pixels, (int) (0.1f * layout.barsArea.getWidth() * layout.barsArea.getHeight())) << width << " x " << height;
    }
}

TEST (LevelBarsSurface, RailTicksTextureAndGlass)
{
    const DefaultBarLook defaults;
    const juce::Rectangle<float> inner (77.0f, 9.0f, 12.0f, 635.0f);
    const auto rails = railTickLines (inner);
    ASSERT_EQ (rails.size(), 18u) << "a tick and its light line at each of nine marks";
    for (size_t i = 0; i < rails.size(); i += 2)
    {
        const auto zero = i == 14;
        EXPECT_EQ (rails[i].colour, juce::Colour (zero ? 0x59f19042 : 0x1a000000)) << i / 2;
        EXPECT_FLOAT_EQ (rails[i].thickness, zero ? 1.2f : 1.0f);
        EXPECT_FLOAT_EQ (rails[i].y - 0.5f, std::round (rails[i].y - 0.5f)) << "on a pixel's middle";
        EXPECT_EQ (rails[i + 1].colour, juce::Colour (0x0dffffff));
    }
    EXPECT_FLOAT_EQ (rails[14].y, std::round (yForDb (0.0f, inner)) + 0.5f);

    for (const auto& [bar, textured] : { std::pair { juce::Rectangle<float> (0, 0, 7, 24), false }, std::pair { juce::Rectangle<float> (0, 0, 24, 13), false },
                                         std::pair { juce::Rectangle<float> (0, 0, 8, 14), true } })
    {
        const auto texture = drawing (30, 30, [bar = bar] (juce::Graphics& g)
                                      { drawBarTexture (g, bar); });
        EXPECT_EQ (isBlank (texture, 0), ! textured) << bar.toString();
    }

    // The glass's rim darkens the pixel just outside the bars area's left edge, between the scale's marks and above
    // the bloom of the debug mode's -12 dB, where nothing else is drawn.
    const auto y = scaleY (-9.75f, LevelBarsLayout::forSize (140, 653).barsArea);
    Bars b (140, 653);
    const auto rimDarkens = [&]
    {
        const auto painting = Painting::of (b.bars);
        return colourDistance (painting.image.getPixelAt (71, (int) y), painting.image.getPixelAt (69, (int) y)) > 0;
    };
    EXPECT_TRUE (rimDarkens());
    for (const auto* variable : { "CV_METER_NO_GLASS", "CV_METER_DEBUG" })
    {
        const ScopedEnvironment off (variable, "1");
        EXPECT_FALSE (rimDarkens()) << variable;
    }
}

TEST (LevelBarsPaint, TheImagesKeptBetweenPaintsShowWhatADirectPaintShows)
{
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto peak : { 0.0f, 0.03f, 0.5f, 1.0f, 1.6f })
        {
            SCOPED_TRACE (juce::String (scale) + " x, peak " + juce::String (peak));
            Bars b (140, 653, peak);
            const auto layout = LevelBarsLayout::forSize (140, 653);
            const auto look = LevelBarsLook::fromEnvironment();
            const std::array channels { b.bars.getChannel (0), b.bars.getChannel (1) };
            // Over the strip's plate, as in the editor (over a clear background the faint layers' colours round
            // differently once their alpha has been kept in an image).
            const auto plate = HeaderLook::metalBaseTop;
            const auto direct = drawing (
                140, 653, [&] (juce::Graphics& g)
                { paintAll (g, layout, LevelBarsComponent::effectiveLevels (look, channels), look); },
                plate, scale);

            const auto first = Painting::of (b.bars, scale, plate);
            // Each layer painted directly onto the plate is rounded down once; the layers kept in an image are
            // rounded once together: the kept ones come out up to a few levels lighter where many faint layers
            // lie on top of each other (the tracks).
            EXPECT_LE (largestChannelDifference (first.image, direct.image), 10);
            EXPECT_LE (meanDifference (first.image, direct.image), 1.0);
            EXPECT_TRUE (samePixels (Painting::of (b.bars, scale, plate).image, first.image)) << "two paints of one state";
        }

    // A look switch applies at the next paint, and going back shows the first picture again.
    Bars b (140, 653, 0.5f);
    const auto before = Painting::of (b.bars);
    {
        const ScopedEnvironment noGlass ("CV_METER_NO_GLASS", "1");
        EXPECT_FALSE (samePixels (Painting::of (b.bars).image, before.image));
    }
    EXPECT_TRUE (samePixels (Painting::of (b.bars).image, before.image));
}

TEST (LevelBarsPaint, ATickRepaintsOnlyWhereABarMoved)
{
    const DefaultBarLook defaults;
    const ScopedEnvironment quickMarkers ("CV_METER_PEAK_FALL_DBPS", "60");
    const auto plate = HeaderLook::metalBaseTop;
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (juce::String (scale) + " x");
        juce::Component parent;
        LevelBarsComponent bars;
        parent.setSize (200, 700);
        parent.addAndMakeVisible (bars);
        parent.setVisible (true);
        bars.setBounds (30, 20, 140, 653);
        bars.setBackground ([plate] (juce::Graphics& g)
                            { g.fillAll (plate); });
        RepaintLog repaints { parent };

        // What the window shows: painted whole once, then only where each tick asks.
        auto shown = Painting::of (bars, scale, plate);
        const auto wholeSurface = surfaceArea (LevelBarsLayout::forSize (140, 653)) + bars.getPosition();
        const struct
        {
            float left, right;
            int ticks;
        } passages[] = {
            { 0.5f, 0.25f, 12 },  // both rise from silence
            { 0.5f, 0.25f, 40 },  // settle; the markers' hold runs out
            { 0.05f, 0.25f, 30 }, // the left falls under its marker, the right stays
            { 1.6f, 1.2f, 8 },    // over full scale
            { 0.1f, 0.08f, 5 },   // a phrase swelling and fading: the columns' colours and the glow change
            { 0.3f, 0.25f, 5 },
            { 0.9f, 0.7f, 5 },
            { 0.3f, 0.2f, 5 },
            { 0.05f, 0.04f, 5 },
            { 0.0f, 0.0f, 110 }, // silence: the columns fall out of sight, the markers to the foot
        };
        const auto middle = (float) bars.getX() + LevelBarsLayout::forSize (140, 653).barsArea.getCentreX();
        int quietTicks = 0;
        for (const auto& passage : passages)
            for (int t = 0; t < passage.ticks; ++t)
            {
                const auto rightAsBefore = bars.getChannel (1);
                repaints.clear();
                bars.setLevelsWithDt (1.0f / 30.0f, passage.left, passage.right);
                juce::RectangleList<int> asked;
                for (const auto& area : repaints.areas())
                {
                    EXPECT_TRUE (wholeSurface.contains (area)) << area.toString();
                    if (bars.getChannel (1) == rightAsBefore)
                        EXPECT_LT ((float) area.getRight(), middle) << "only the left bar moved: " << area.toString();
                    asked.add (area - bars.getPosition());
                }
                if (asked.isEmpty())
                    ++quietTicks;
                else
                {
                    // The window repaints the whole pixels that the asked areas cover.
                    juce::RectangleList<int> pixels;
                    for (const auto& area : asked)
                        pixels.add ((area.toFloat() * scale).getSmallestIntegerContainer());
                    juce::Graphics g (shown.image);
                    g.reduceClipRegion (pixels);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    bars.paintEntireComponent (g, true);
                }
                ASSERT_TRUE (samePixels (shown.image, Painting::of (bars, scale, plate).image)) << passage.left << " / " << passage.right << ", tick " << t;
            }
        EXPECT_GT (quietTicks, 10) << "once the columns and markers rest at the foot nothing is repainted";
    }

    // Small bars draw no levels apart from the rest: a tick repaints them whole.
    juce::Component parent;
    LevelBarsComponent bars;
    parent.setSize (200, 700);
    parent.addAndMakeVisible (bars);
    parent.setVisible (true);
    bars.setBounds (10, 20, 50, 653);
    RepaintLog repaints { parent };
    repaints.clear();
    bars.setLevelsWithDt (1.0f / 30.0f, 0.5f, 0.4f);
    EXPECT_EQ (repaints.areas(), std::vector<juce::Rectangle<int>> { bars.getBounds() });
}

TEST (LevelBarsPaint, WithinARoundedOutlineEachCornerShowsWhatTheWholeOutlinesClipShows)
{
    // The well's outline and the glow's (a pixel wider, rounded a pixel more), at scales 1 and 2; fills that reach
    // beyond the outline at every corner, on whole pixels and off them, part-alpha and opaque, and a line across.
    // A corner is painted clipped by its square and laid over what lay beneath at the outline's coverage, where the
    // clip by the outline lays each fill at that coverage in turn: at the arc's part-covered pixels an opaque fill
    // under part-alpha ones shows through by the coverage once rather than once a layer, up to 36 levels apart here
    // (the bars' markers at the well's top or foot, 28); every other pixel of a corner is within a level, that the
    // outline's clip leaves fainter at its right bound.
    const auto paint = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0x5030c0a0));
        g.fillRect (juce::Rectangle<float> (60.0f, 2.3f, 12.6f, 120.0f));
        g.setColour (juce::Colour (0xff204060));
        g.fillRect (juce::Rectangle<float> (95.4f, 100.0f, 20.0f, 40.5f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x40ffffff), 0.0f, 10.0f, juce::Colour (0xc0ff8000), 0.0f, 140.0f, false));
        g.fillRect (juce::Rectangle<float> (58.0f, 120.7f, 60.0f, 20.0f));
        g.setColour (juce::Colour (0x90ff0000));
        g.drawLine (55.0f, 5.0f, 120.0f, 140.0f, 3.0f);
    };
    constexpr int arcBound = 36, elsewhereBound = 1;
    for (const auto& [area, radius] : { std::pair { juce::Rectangle<float> (62.0f, 8.0f, 46.0f, 125.0f), 10.0f },
                                        std::pair { juce::Rectangle<float> (61.0f, 7.0f, 48.0f, 127.0f), 11.0f } })
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto within = drawing (
                130, 150, [&, area = area, radius = radius] (juce::Graphics& g)
                { paintWithinRounded (g, area, radius, paint); },
                HeaderLook::metalBaseTop, scale);
            juce::Path outline;
            outline.addRoundedRectangle (area, radius);
            const auto wholeOutline = drawing (
                130, 150, [&] (juce::Graphics& g)
                { g.fillPath (outline); },
                juce::Colours::transparentBlack, scale);
            int largest = 0, largestElsewhere = 0;
            for (const auto& corner : outlineClippedAreas (area, radius))
            {
                const auto clippedByTheWholeOutline = drawing (
                    130, 150, [&, corner = corner] (juce::Graphics& g)
                    {
                                                                   g.reduceClipRegion (corner);
                                                                   g.reduceClipRegion (outline);
                                                                   paint (g); },
                    HeaderLook::metalBaseTop, scale);
                for (int y = 0; y < (int) (corner.getHeight() * scale); ++y)
                    for (int x = 0; x < (int) (corner.getWidth() * scale); ++x)
                    {
                        const auto at = (corner.getPosition().toFloat() * scale).toInt() + juce::Point<int> (x, y);
                        const auto a = within.image.getPixelAt (at.x, at.y), b = clippedByTheWholeOutline.image.getPixelAt (at.x, at.y);
                        const auto covered = wholeOutline.image.getPixelAt (at.x, at.y).getAlpha();
                        for (const auto difference : { a.getAlpha() - b.getAlpha(), a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue() })
                        {
                            auto& largestHere = covered == 0 || covered == 255 ? largestElsewhere : largest;
                            largestHere = std::max (largestHere, std::abs (difference));
                        }
                    }
            }
            EXPECT_LE (largest, arcBound) << area.toString() << " at " << scale << " x";
            EXPECT_LE (largestElsewhere, elsewhereBound) << area.toString() << " at " << scale << " x";
        }
}

TEST (LevelBarsPaint, TheCornersOutlinesAreKeptAcrossPaintsAndMadeAgainOnlyForANewAreaOrRadius)
{
    // Paints through the kept outlines show what paints that make them afresh show, at every pixel.
    const auto paint = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0x90ff2000));
        g.fillRect (juce::Rectangle<float> (50.0f, 0.0f, 80.0f, 150.0f));
    };
    KeptCornerOutlines kept;
    struct Step
    {
        juce::Rectangle<float> area;
        float radius;
        int builds;
    };
    for (const auto& step : { Step { { 62.0f, 8.0f, 46.0f, 125.0f }, 10.0f, 1 }, Step { { 62.0f, 8.0f, 46.0f, 125.0f }, 10.0f, 1 },
                              Step { { 62.0f, 8.0f, 46.0f, 125.0f }, 11.0f, 2 }, Step { { 61.0f, 7.0f, 48.0f, 127.0f }, 11.0f, 3 },
                              Step { { 61.0f, 7.0f, 48.0f, 127.0f }, 11.0f, 3 } })
        for (const auto scale : { 1.0f, 2.0f, 1.0f })
        {
            const auto throughKept = drawing (
                130, 150, [&] (juce::Graphics& g)
                { paintWithinRounded (g, step.area, step.radius, paint, &kept); },
                {}, scale);
            const auto madeAfresh = drawing (
                130, 150, [&] (juce::Graphics& g)
                { paintWithinRounded (g, step.area, step.radius, paint); },
                {}, scale);
            EXPECT_TRUE (samePixels (throughKept.image, madeAfresh.image)) << step.area.toString() << " rounded by " << step.radius << " at " << scale << " x";
            EXPECT_EQ (kept.builds, step.builds) << step.area.toString() << " rounded by " << step.radius;
        }
}

TEST (LevelBarsPaint, WithinARoundedOutlineOnlyTheCornersThatWhatIsDrawnReachesArePainted)
{
    // A fill off whole pixels, and the reach given for it: the corners it leaves out are not painted, and what is
    // painted shows what a paint of every corner shows, also where a pixel of the target straddles a square's edge.
    const juce::Rectangle<float> area (62.0f, 8.0f, 46.0f, 125.0f);
    const struct
    {
        juce::Rectangle<float> fill;
        int paints; ///< the middle's and the corners'
    } cases[] = {
        { { 64.3f, 120.2f, 9.4f, 20.0f }, 2 },  // the bottom left corner alone
        { { 64.3f, 118.0f, 40.0f, 20.0f }, 3 }, // both bottom corners
        { { 73.0f, 40.0f, 24.0f, 30.0f }, 1 },  // the middle alone
        { { 70.0f, 18.0f, 2.5f, 30.0f }, 2 },   // just below the top left corner's square: the pixel it shares
        { { 60.0f, 0.0f, 50.0f, 140.0f }, 5 },
    };
    for (const auto& c : cases)
        for (const auto scale : { 1.0f, 1.5f, 2.0f })
        {
            int paints = 0;
            const auto paint = [&] (juce::Graphics& g)
            {
                ++paints;
                g.setColour (juce::Colour (0x9030c0a0));
                g.fillRect (c.fill);
            };
            const auto everyCorner = drawing (
                130, 150, [&] (juce::Graphics& g)
                { paintWithinRounded (g, area, 10.0f, paint); },
                {}, scale);
            paints = 0;
            const auto reached = drawing (
                130, 150, [&] (juce::Graphics& g)
                { paintWithinRounded (g, area, 10.0f, paint, nullptr, c.fill.getSmallestIntegerContainer()); },
                {}, scale);
            EXPECT_TRUE (samePixels (reached.image, everyCorner.image)) << c.fill.toString() << " at " << scale << " x";
            if (scale != 1.5f)
                EXPECT_EQ (paints, c.paints) << c.fill.toString() << " at " << scale << " x";
        }
}

/*
 * Checks the view a Clean tool draws over the scope's plot, from the pure functions for positions
 * and captions up to whole paintings. CleanScope sets the overlay animation's fields directly in
 * place of running ticks, then paints the view alone on black, so a pixel's colour follows from
 * the ink and its alpha. The later tests count how often the scale, the meter's still part and the
 * caption are painted into kept pictures. Their steps run in order on one scope, and each count
 * includes the steps before it.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeCleanToolView.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/rig/ClipRegion.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>
#include <functional>

namespace
{
using Tool = ScopeCleanView::Tool;

/** A scope of the editor's size (a 528 x 186 plot) showing a Clean tool; the view is painted alone over its plot on
    black. */
struct CleanScope
{
    // Makes the view live with the given tool and leaves the other readings as the scope made
    // them, so a test sets just what it looks at.
    explicit CleanScope (int tool)
    {
        auto& o = overlays();
        o.cleanView.tool = tool;
        o.cleanView.live = true;
    }

    ScopeOverlayAnimation& overlays() { return placed.scope.getOverlayAnimation(); }
    juce::Rectangle<int> plot() const { return placed.scope.getPlotBounds(); }

    Painting paint (float alpha = 1.0f)
    {
        const auto area = plot();
        return drawing (
            area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
            {
                            // Moves the plot's top left corner to the image's, since the view
                            // draws in the scope's coordinates while the image is no larger than
                            // the plot.
                            g.setOrigin (-area.getPosition());
                            placed.scope.drawCleanToolView (g, area, alpha); },
            juce::Colours::black);
    }

    /** The painting's pixel at a point of the scope. */
    juce::Colour at (const Painting& p, float x, float y) const
    {
        // Takes scope coordinates and cuts them to whole pixels before the plot's corner is
        // subtracted; points outside the plot have no pixel in the image.
        return p.image.getPixelAt ((int) x - plot().getX(), (int) y - plot().getY());
    }

    /** The most strongly teal row of a column: where a teal line crosses it. */
    int strongestRow (const Painting& p, float x) const
    {
        // Starting below zero lets the first row win even on black, so the result is a row of the
        // plot in any case. Among equal rows the topmost is kept.
        int best = -1, bestGreen = -1;
        for (int y = plot().getY(); y < plot().getBottom(); ++y)
            if (const auto green = (int) at (p, x, (float) y).getGreen(); green > bestGreen)
            {
                bestGreen = green;
                best = y;
            }
        return best;
    }

    // Declared before the scope because the scope reads the environment switches while it is made.
    const ScopeSwitches switches;
    ScopeInEditor placed;
};

// A sum of up to 3 over the channels passes as black, which leaves room for rounding.
bool inked (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue() > 3;
}

/** A change to the view, the alpha it is then painted at and how often a kept picture has been painted by then. */
struct PictureStep
{
    // The changes add up from step to step, and builds is the running total, not the number for
    // that step.
    const char* what;
    std::function<void()> change;
    float alpha;
    int builds;
};
} // namespace

TEST (ScopeCleanToolView, TheGateLineStandsAtItsThresholdHeldToMinus80)
{
    const juce::Rectangle<int> plot { 20, 44, 528, 186 };
    struct Case
    {
        float thresholdDb, y;
    };
    // The scale leaves 12 pixels at the top and bottom, so 0 dB is at 56 and -80 dB at 218, with
    // 162 pixels between. -70 dB is 0.875 of the way, at 197.75. -90 is held to the lower end and
    // +6 to the upper.
    for (const auto& c : { Case { -70.0f, 44.0f + 12.0f + 0.875f * 162.0f }, Case { 0.0f, 56.0f }, Case { -40.0f, 56.0f + 81.0f }, Case { -90.0f, 230.0f - 12.0f }, Case { 6.0f, 56.0f } })
        EXPECT_FLOAT_EQ (ScopeCleanView::gateLineY (plot, c.thresholdDb), c.y) << c.thresholdDb;

    for (const auto threshold : { -70.0f, 0.0f, -90.0f })
    {
        CleanScope s (Tool::gate);
        s.overlays().cleanView.gateThresholdDb = threshold;
        const auto painted = s.paint();
        const auto lineY = ScopeCleanView::gateLineY (s.plot(), threshold);
        // The line may stand between two rows, as at 197.75, so the strongest row is allowed to be
        // one pixel off.
        EXPECT_NEAR ((float) s.strongestRow (painted, (float) s.plot().getCentreX()), lineY, 1.0f) << threshold;
    }
}

TEST (ScopeCleanToolView, TheGateCaptionShowsTheReductionOnceItWorksAndTheThresholdAsSet)
{
    struct Case
    {
        float reductionDb, thresholdDb;
        const char* caption;
    };
    // A reduction of 0.8 dB still reads as open and 1.2 dB is shown. The threshold drops its
    // decimal when it is whole, and -90 is written as set although the line itself stops at -80.
    const Case cases[] = {
        { 0.0f, -70.0f, "GATE OPEN  \xc2\xb7  THR -70 dB" },
        { -0.8f, -70.0f, "GATE OPEN  \xc2\xb7  THR -70 dB" },
        { -1.2f, -47.3f, "GATE GR 1.2 dB  \xc2\xb7  THR -47.3 dB" },
        { -12.34f, -90.0f, "GATE GR 12.3 dB  \xc2\xb7  THR -90 dB" },
    };
    // The caption holds a middle dot as two UTF-8 bytes, and a String made from a plain char
    // pointer expects ASCII, so the bytes are passed as UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ (ScopeCleanView::gateCaption (c.reductionDb, c.thresholdDb), juce::String (juce::CharPointer_UTF8 (c.caption))) << c.caption;
}

TEST (ScopeCleanToolView, TheOpennessBarTurnsGreenAboveNinetyPercent)
{
    struct Case
    {
        float open;
        juce::Colour bar;
    };
    // 0.9 itself is still teal: the green begins above it.
    for (const auto& c : { Case { 0.95f, juce::Colour (0xff4ade80) }, Case { 0.9f, HeaderLook::accentTeal } })
    {
        CleanScope s (Tool::gate);
        s.overlays().cleanSmoothed[1] = c.open;
        const auto painted = s.paint();
        const auto barPixel = s.at (painted, (float) s.plot().getX() + 11.0f, (float) s.plot().getBottom() - 20.0f);
        // The dark well changes nothing on a black background, so the bar's pixel is 0.85 of its
        // colour; the green channel 0xde, 222, comes to about 189.
        const auto expected = juce::Colours::black.overlaidWith (juce::Colours::black.withAlpha (0.35f)).overlaidWith (c.bar.withAlpha (0.85f));
        EXPECT_LE (colourDistance (barPixel, expected), 4) << c.open;
    }
}

TEST (ScopeCleanToolView, HistoryTracesRunOldestFirstAcrossTheTraceWidth)
{
    const juce::Rectangle<int> plot { 20, 44, 528, 186 };
    std::array<float, ScopeOverlayAnimation::historySize> ring {};
    const int next = 100;
    // The slot to be written next holds the oldest value, so the ramp starts there and wraps round
    // the end of the ring.
    for (int i = 0; i < ScopeOverlayAnimation::historySize; ++i)
        ring[(size_t) ((next + i) % ScopeOverlayAnimation::historySize)] = (float) i / 255.0f;

    const auto at = [&] (int i)
    { return ScopeCleanView::historyPoint (ring, next, plot, 508.0f, i); };
    EXPECT_EQ (at (0), juce::Point<float> (20.0f, 44.0f)) << "the oldest value, 0, at the top left";
    EXPECT_EQ (at (255), juce::Point<float> (528.0f, 230.0f)) << "the newest, 1, at the bottom of the trace's right end";
    EXPECT_EQ (at (300), at (255)) << "past the newest is the newest";
    // At 64 the point is 127.5 pixels right of the plot's edge and 46.7 below its top, which is
    // the slope of 186 over 508.
    for (const auto i : { 1, 64, 200 })
        EXPECT_NEAR (at (i).y - 44.0f, (at (i).x - 20.0f) * 186.0f / 508.0f, 0.01f) << "a ramp stays a straight line, at " << i;

    ring.fill (0.0f);
    // The oldest slot, so the point stays at the left edge and 3 lands at the bottom as 1 would.
    ring[(size_t) next] = 3.0f;
    EXPECT_EQ (at (0), juce::Point<float> (20.0f, 230.0f)) << "values held to 1";
}

TEST (ScopeCleanToolView, ReducingToolsWeightTheirOwnRegionAndShowTheLiveDotOnlyWhileWorking)
{
    struct Case
    {
        int tool;
        float tWeighted, tUnweighted;
    };
    for (const auto& c : { Case { Tool::deNoise, 0.9f, 0.1f }, Case { Tool::deRoom, 0.35f, 0.85f }, Case { Tool::deBreath, 0.55f, 0.05f } })
    {
        CleanScope s (c.tool);
        // Slots 2, 3 and 4 are the reductions of de-noise, de-room and de-breath. All three are at
        // -24 dB, so a difference between the tools comes from their weighting along the width.
        s.overlays().cleanSmoothed = { 0.0f, 0.0f, -24.0f, -24.0f, -24.0f, 0.0f };
        const auto painted = s.paint();
        const auto row = (float) s.plot().getY() + 0.3f * 186.0f; // between the -6 and -12 dB lines, below the trace
        // The shading is sampled two pixels into a 4-pixel step: t = 0.9 gives 457.2, which falls
        // in the step from 456 and is read at 458.
        const auto column = [&] (float t)
        { return (float) s.plot().getX() + 4.0f * std::floor (t * 508.0f / 4.0f) + 2.0f; };
        EXPECT_GE (s.at (painted, column (c.tWeighted), row).getGreen(), 4) << c.tool;
        EXPECT_FALSE (inked (s.at (painted, column (c.tUnweighted), row))) << c.tool;
    }

    struct DotCase
    {
        float reductionDb;
        bool dot;
    };
    // The limit lies between the two readings: a reduction of 0.1 dB counts as idle, 0.2 dB as
    // working.
    for (const auto& c : { DotCase { -0.1f, false }, DotCase { -0.2f, true } })
    {
        CleanScope s (Tool::deNoise);
        auto& o = s.overlays();
        o.cleanSmoothed[2] = c.reductionDb;
        // A history of 0.5 throughout puts the newest point at half the plot's height, 93 pixels
        // down, where the dot is looked for just right of the trace's end.
        o.cleanHistory[0].fill (0.5f);
        const auto painted = s.paint();
        const auto newest = s.at (painted, (float) s.plot().getX() + 508.0f + 2.0f, (float) s.plot().getY() + 93.0f);
        EXPECT_EQ (newest.getGreen() > 0x60, c.dot) << c.reductionDb;
    }
}

TEST (ScopeCleanToolView, CaptionsNameTheToolAndItsState)
{
    ScopeOverlayAnimation::CleanView view;
    // Without a map in use the caption has a fixed short form and the counters are left out.
    EXPECT_EQ (ScopeCleanView::deBreathCaption (view, {}), "DEBREATH [RT]");
    view.breathMapInUse = true;
    view.breathMapCount = 3;
    view.breathMapStatus = 2;
    view.breathMapPeak = 0.25f;
    view.breathMapTime = 48000;
    // The peak is written with three decimals, and the reduction text is appended as given, so it
    // brings its own leading spaces.
    EXPECT_EQ (ScopeCleanView::deBreathCaption (view, "  4.5 dB"), "DEBREATH [A] n=3 st=2/3 pk=0.250 t=48000  4.5 dB");

    EXPECT_EQ (ScopeCleanView::deClickCaption (3), "DECLICK  hits: 3");
    // With no hits the count is left out altogether, not shown as 0.
    EXPECT_EQ (ScopeCleanView::deClickCaption (0), "DECLICK");

    struct Case
    {
        int tool;
        const char* label;
    };
    // Numbers that belong to none of the five tools, such as 0 and 9, fall back to WORK.
    for (const auto& c : { Case { Tool::gate, "GR" }, Case { Tool::deRoom, "GR" }, Case { Tool::deNoise, "GR" }, Case { Tool::deBreath, "GR" }, Case { Tool::deClick, "ACT" }, Case { 0, "WORK" }, Case { 9, "WORK" } })
        EXPECT_EQ (ScopeCleanView::meterLabel (c.tool), c.label) << c.tool;
}

TEST (ScopeCleanToolView, ClickMarksFadeWithTheSquareOfTheirRemainingTime)
{
    struct Case
    {
        double age;
        float k;
    };
    // A mark lasts 1.2 s and its strength is the square of the share left: at 0.6 s half is left,
    // so k = 0.25. From 1.2 s on it is gone, and a mark dated 0.1 s ahead of the clock is not
    // drawn.
    const Case cases[] = { { 0.0, 1.0f }, { 0.6, 0.25f }, { 1.2, 0.0f }, { 1.3, 0.0f }, { -0.1, 0.0f } };
    for (const auto& c : cases)
    {
        CleanScope s (Tool::deClick);
        const auto now = s.placed.now();
        const auto xFraction = 250.5f / 508.0f; // the mark's centre on a pixel's centre
        // The mark carries its own time, while the time given to append is held to the present for
        // the mark that lies ahead.
        s.overlays().clickMarkers.append ({ now - c.age, 0.5f, xFraction }, now - std::max (c.age, 0.0));
        const auto painted = s.paint();
        const auto mark = s.at (painted, (float) s.plot().getX() + 250.0f, (float) s.plot().getY() + 120.0f);
        // Two layers cover the pixel, one of 0.06 and one of 0.25 at full strength, and what shows
        // is what both together hide of the black: 1 - 0.94 x 0.75 = 0.295 for a new mark, 0.077
        // at k = 0.25.
        const auto expected = 1.0f - (1.0f - 0.06f * c.k) * (1.0f - 0.25f * c.k);
        EXPECT_NEAR (mark.getGreen(), juce::roundToInt (255.0f * expected * (float) HeaderLook::accentTeal.getGreen() / 255.0f), 2) << c.age;
    }
}

TEST (ScopeCleanToolView, TheReductionMeterShowsPostOnlyAndTheViewFollowsCleansFadeAndEmphasis)
{
    // Tool 0 draws no tool's graph, so ink in the middle of the plot can be put down to the
    // post-only text.
    CleanScope unmarked (0), postOnly (0);
    postOnly.overlays().cleanView.postOnly = true;
    const auto centre = [] (CleanScope& s, const Painting& p)
    {
        int ink = 0;
        const auto c = s.plot().getCentre();
        // Looks along one row, 30 pixels to each side of the centre, which crosses the letters of
        // a centred text.
        for (int x = c.x - 30; x < c.x + 30; ++x)
            ink += inked (s.at (p, (float) x, (float) c.y)) ? 1 : 0;
        return ink;
    };
    EXPECT_EQ (centre (unmarked, unmarked.paint()), 0);
    EXPECT_GT (centre (postOnly, postOnly.paint()), 5);

    const auto painted = [] (float fade, float emphasis)
    {
        CleanScope s (Tool::gate);
        auto& o = s.overlays();
        o.cleanSmoothed[0] = -24.0f;
        o.cleanFade = fade;
        o.layerEmphasis[ScopeOverlayAnimation::cleanLayer] = emphasis;
        // The same clock time for each painting, so parts of the scope that move with time look
        // alike and the pictures can be compared pixel by pixel.
        s.placed.clock.setNow (PlacedScope::createdMs + 2000.0);
        return Painting::of (s.placed.scope);
    };
    const auto barGreen = [] (const Painting& p)
    { return (float) p.image.getPixelAt (568 - 20 - 10, 44 + 40).getGreen(); };

    const auto without = painted (0.0f, 1.0f);
    // Subtracting the painting without the view takes out what the screen shows beneath the bar,
    // so the rest grows in proportion to the alpha.
    const auto full = barGreen (painted (1.0f, 1.0f)) - barGreen (without);
    EXPECT_GT (full, 80.0f) << "the meter's bar over the screen";
    EXPECT_NEAR (barGreen (painted (1.0f, 0.1f)) - barGreen (without), 0.1f * full, 3.0f) << "a tenth of the strength";

    struct Case
    {
        float fade, emphasis, alpha;
    };
    // Fade and emphasis are multiplied, so 0.5 x 0.4 has to equal a plain 0.2. Products of 0.005
    // and 0.008 must leave the scope exactly as without the view, not faintly tinted.
    for (const auto& c : { Case { 1.0f, 0.1f, 0.1f }, Case { 0.5f, 0.4f, 0.2f }, Case { 1.0f, 0.005f, 0.0f }, Case { 0.008f, 1.0f, 0.0f } })
        EXPECT_TRUE (samePixels (painted (c.fade, c.emphasis).image, c.alpha > 0.0f ? painted (c.alpha, 1.0f).image : without.image)) << c.fade << " x " << c.emphasis;
}

TEST (ScopeCleanToolView, TheReductionScaleIsPaintedAgainOnlyWhenTheViewsAlphaOrThePlotChanges)
{
    CleanScope s (Tool::deBreath);
    const auto builds = [&]
    { return s.placed.scope.getPaintCaches().cleanScale.builds; };
    const auto first = s.paint();
    EXPECT_EQ (builds(), 1);

    // The scale is shared by the reducing tools, so switching between them builds nothing. The
    // gate draws no scale and leaves the kept one at half alpha, which is why the return to
    // de-breath at full alpha counts a third build.
    const PictureStep steps[] = {
        { "readings and history", [&]
          {
              s.overlays().cleanSmoothed[4] = -9.0f;
              s.overlays().cleanHistory[4].fill (0.4f);
          },
          1.0f, 1 },
        { "de-noise", [&]
          { s.overlays().cleanView.tool = Tool::deNoise; },
          1.0f, 1 },
        { "de-room", [&]
          { s.overlays().cleanView.tool = Tool::deRoom; },
          1.0f, 1 },
        { "half the alpha", [] {}, 0.5f, 2 },
        { "the same alpha", [] {}, 0.5f, 2 },
        { "the gate, without a scale", [&]
          { s.overlays().cleanView.tool = Tool::gate; },
          1.0f, 2 },
        { "de-breath again at full alpha", [&]
          {
              // Takes back the readings and history of the first step as well as the tool, or the
              // last picture could not match the first.
              s.overlays().cleanView.tool = Tool::deBreath;
              s.overlays().cleanSmoothed[4] = 0.0f;
              s.overlays().cleanHistory[4].fill (0.0f);
          },
          1.0f, 3 },
    };
    Painting last;
    for (const auto& step : steps)
    {
        step.change();
        last = s.paint (step.alpha);
        EXPECT_EQ (builds(), step.builds) << step.what;
    }
    EXPECT_TRUE (samePixels (last.image, first.image)) << "the picture painted again gives the first paint's pixels";

    // Narrows the scope by 40 pixels at the same height, which changes the plot the scale was
    // painted for.
    s.placed.scope.setBounds (s.placed.scope.getBounds().withSizeKeepingCentre (s.placed.scope.getWidth() - 40, s.placed.scope.getHeight()));
    s.paint();
    EXPECT_EQ (builds(), 4) << "a narrower plot";
}

TEST (ScopeCleanToolView, TheMetersStillPartIsPaintedAgainOnlyForANewLabelAlphaOrPlotAndLiesWithinItsPicture)
{
    CleanScope s (Tool::deNoise);
    // A reference to the scope's own cache, so the count and picture read after each paint are the
    // current ones.
    const auto& kept = s.placed.scope.getPaintCaches().cleanMeter;
    /** Whether the picture's edges are clear: nothing of the well, the ticks or the label is cut off by its box. */
    const auto edgesClear = [&]
    {
        const auto& image = kept.picture.getImage();
        // The outermost row and column on each side have to be fully transparent: ink there would
        // mean that the box ends in the middle of something.
        for (int x = 0; x < image.getWidth(); ++x)
            for (const auto y : { 0, image.getHeight() - 1 })
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (const auto x : { 0, image.getWidth() - 1 })
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    };
    // The label decides, not the tool: de-noise and the gate both read GR and share the picture,
    // while ACT and WORK each need a new one. The reading and its peak are drawn outside the kept
    // part.
    const PictureStep steps[] = {
        { "the first paint", [] {}, 1.0f, 1 },
        { "the meter's reading and peak", [&]
          {
              s.overlays().cleanSmoothed[2] = -9.0f;
              s.overlays().cleanPeaks[0].value = 12.0f;
          },
          1.0f, 1 },
        { "the gate: its meter is labelled GR too", [&]
          { s.overlays().cleanView.tool = Tool::gate; },
          1.0f, 1 },
        { "de-click: ACT", [&]
          { s.overlays().cleanView.tool = Tool::deClick; },
          1.0f, 2 },
        { "half the alpha", [] {}, 0.5f, 3 },
        { "no tool: WORK", [&]
          { s.overlays().cleanView.tool = 0; },
          0.5f, 4 },
    };
    for (const auto& step : steps)
    {
        step.change();
        s.paint (step.alpha);
        EXPECT_EQ (kept.builds, step.builds) << step.what;
        EXPECT_TRUE (edgesClear()) << step.what;
    }
}

TEST (ScopeCleanToolView, TheCaptionChipComesFromAPicturePaintedAgainOnlyWhenItsTextOrAlphaChanges)
{
    CleanScope s (Tool::gate);
    const auto builds = [&]
    { return s.placed.scope.getPaintCaches().cleanCaption.builds; };
    struct Step
    {
        const char* what;
        float reductionDb, alpha;
        int builds;
    };
    // A reduction of 6 dB turns the caption from open to GR 6.0 dB, which is a new text. Alpha is
    // part of what is kept too, so half the alpha builds again although the text is the same.
    const Step steps[] = {
        { "the first paint", 0.0f, 1.0f, 1 },
        { "the same text and alpha", 0.0f, 1.0f, 1 },
        { "the gate reducing: a new text", -6.0f, 1.0f, 2 },
        { "half the alpha", -6.0f, 0.5f, 3 },
        { "the same again", -6.0f, 0.5f, 3 },
    };
    for (const auto& step : steps)
    {
        s.overlays().cleanSmoothed[0] = step.reductionDb;
        s.paint (step.alpha);
        EXPECT_EQ (builds(), step.builds) << step.what;
    }

    // The kept chip, drawn from its picture, gives the pixels of a direct paint, also at a corner between pixels.
    const auto plot = s.plot();
    struct Chip
    {
        const char* text;
        float alpha, cornerX, cornerY;
    };
    // The second chip's corner is 0.4 pixels left of the pixel grid's line and 0.3 below one, at a
    // lower alpha, so a picture placed by whole pixels would be seen to differ.
    const Chip chips[] = {
        { "GATE OPEN", 1.0f, (float) plot.getRight(), (float) plot.getY() + 8.0f },
        { "DEBREATH [A] n=3 st=2/3 pk=0.250 t=48000", 0.35f, (float) plot.getRight() - 0.4f, (float) plot.getY() + 8.3f },
    };
    for (const auto& chip : chips)
    {
        // Both ways of drawing go through the same origin and background, so what differs comes
        // from the chip alone.
        const auto paintChip = [&] (auto&& draw)
        {
            return drawing (
                plot.getWidth(), plot.getHeight(), [&] (juce::Graphics& g)
                {
                    g.setOrigin (-plot.getPosition());
                    draw (g); },
                juce::Colours::black);
        };
        ScopeCleanView::KeptCaption kept;
        const auto drawKept = [&] (juce::Graphics& g)
        { ScopeCleanView::drawKeptCaptionChip (g, kept, plot, chip.text, { chip.cornerX, chip.cornerY }, chip.alpha); };
        const auto direct = paintChip ([&] (juce::Graphics& g)
                                       { ScopeCleanView::drawCaptionChip (g, plot, chip.text, { chip.cornerX, chip.cornerY }, chip.alpha); });
        // The first call makes the picture and its result is dropped; the second has to come from
        // the kept picture, and the single build confirms that.
        paintChip (drawKept);
        const auto fromPicture = paintChip (drawKept);
        EXPECT_EQ (kept.builds, 1) << chip.text;
        EXPECT_LE (largestChannelDifference (fromPicture.image, direct.image), 2) << chip.text;
    }
}

TEST (ScopeCleanToolView, TracesLaidStraightOntoTheWindowLeaveWhatTheLayerLeavesWithinTwoLevels)
{
    // Under a clip of rectangles the trace's columns the clip takes whole are laid straight onto the window's pixels,
    // under a path of the same region through the history strokes' layer: blending in another order rounds two
    // levels of a channel apart at most.
    for (const auto tool : { 1, 5 })
    {
        CleanScope s (tool);
        // Two sines multiplied keep the values between 0.05 and 0.95, so the trace swings widely
        // without lying flat along the plot's top or bottom.
        for (auto& ring : s.overlays().cleanHistory)
            for (size_t i = 0; i < ring.size(); ++i)
                ring[i] = 0.5f + 0.45f * std::sin (0.17f * (float) i) * std::sin (0.031f * (float) i);
        const auto area = s.plot();
        juce::RectangleList<int> holed (area);
        // Cuts a hole out of the plot's upper half, so some columns of the trace are taken whole
        // by the clip and others are cut through.
        holed.subtract ({ area.getX() + 203, area.getY() + 30, 57, 60 });
        for (const auto scale : { 1.0f, 2.0f })
            for (const auto& clip : { juce::RectangleList<int> (area), holed })
            {
                const auto paint = [&] (bool throughPath)
                {
                    return drawing (
                        area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                        {
                            g.setOrigin (-area.getPosition());
                            // The region is the same in both runs and only its form differs, so a
                            // difference between the pictures is due to the way the trace is laid
                            // down.
                            reduceClipTo (g, clip, throughPath);
                            s.placed.scope.drawCleanToolView (g, area, 1.0f); },
                        juce::Colours::black, scale);
                };
                EXPECT_LE (largestChannelDifference (paint (false).image, paint (true).image), 2)
                    << "tool " << tool << ", scale " << scale << ", rectangles " << clip.getNumRectangles();
            }
    }
}

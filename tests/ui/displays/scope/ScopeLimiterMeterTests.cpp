/*
 * Paints the scope's limiter meter by itself and counts or samples pixels to see which of its
 * parts appear. A fixture puts limiter readings straight into the overlay animation, draws the
 * plot area onto black and measures ink in rectangles given from the plot's top right corner. The
 * text rectangles come from the functions in ScopeTextPlaces, so those checks follow the layout,
 * while the well and the bar are probed at fixed pixels.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeTestRig.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/rig/Drawing.h"

namespace
{
/** A scope 568 px wide with a plot of that height, its limiter reducing by grDb, the meter painted alone over the
    plot on black for a level of 0..1. */
struct LimiterScope
{
    LimiterScope (int plotHeight, float grDb) : placed (568, plotHeight + 64)
    {
        auto& o = placed.scope.getOverlayAnimation();
        o.limiterView = { true, grDb };
        // Set directly, because paint runs no frame that could bring the smoothed reduction up to
        // grDb.
        o.limiterGrSmooth = grDb;
        o.limiterMeterPeak.value = 0.7f;
    }

    Painting paint (float level)
    {
        const auto area = placed.scope.getPlotBounds();
        return drawing (
            area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
            {
                            // Moves the plot's top left corner to the image's origin, so image
                            // coordinates are plot coordinates.
                            g.setOrigin (-area.getPosition());
                            placed.scope.drawLimiterMeter (g, level); },
            juce::Colours::black);
    }

    /** How many pixels of an area given relative to the plot's top right corner have ink. */
    int inkIn (const Painting& p, juce::Rectangle<int> fromTopRight) const
    {
        const auto area = (fromTopRight + juce::Point<int> (p.image.getWidth(), 0)).getIntersection (p.image.getBounds());
        // Ink is a channel sum above 6 on the black ground: (2, 2, 2) still counts as black, (3,
        // 2, 2) as ink.
        int ink = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = p.image.getPixelAt (x, y); c.getRed() + c.getGreen() + c.getBlue() > 6)
                    ++ink;
        return ink;
    }

    // Declared before placed, so it is constructed first and destroyed after the scope.
    const ScopeSwitches switches;
    ScopeInEditor placed;
};

/** Where a text of the meter lies, relative to the plot's top right corner. */
juce::Rectangle<int> fromTopRight (juce::Rectangle<int> (*place) (juce::Rectangle<int>) noexcept, const LimiterScope& s)
{
    const auto plot = s.placed.scope.getPlotBounds();
    return place (plot) - plot.getTopRight();
}
} // namespace

TEST (ScopeLimiterMeter, TheWellAndBarNeedAPlotTallerThan34PxAndLimShowsAlways)
{
    LimiterScope tall (100, 0.0f);
    ASSERT_EQ (tall.placed.scope.getPlotBounds().getHeight(), 100);
    const auto tallMeter = tall.paint (0.5f);
    EXPECT_GT (tall.inkIn (tallMeter, fromTopRight (ScopeTextPlaces::limiterCaption, tall)), 5);
    EXPECT_GT (tall.inkIn (tallMeter, { -14, 30, 2, 10 }), 15) << "the well";
    const auto bar = tallMeter.image.getPixelAt (tallMeter.image.getWidth() - 13, 60);
    EXPECT_GT (bar.getRed(), 0x80) << "the bar, half way up the scale";
    // A bright grey would pass the check on red alone; the lead of more than 64 over green demands
    // a coloured bar.
    EXPECT_GT (bar.getRed(), bar.getGreen() + 0x40);

    LimiterScope low (34, 0.0f);
    ASSERT_EQ (low.placed.scope.getPlotBounds().getHeight(), 34);
    const auto lowMeter = low.paint (0.5f);
    const auto lowCaption = fromTopRight (ScopeTextPlaces::limiterCaption, low);
    EXPECT_GT (low.inkIn (lowMeter, lowCaption), 5);
    // The caption's rectangle is shifted back by the image width, from corner-relative to image
    // coordinates.
    EXPECT_TRUE (nothingOutside (lowMeter, (lowCaption + juce::Point<int> (lowMeter.image.getWidth(), 0)).toFloat(), 0)) << "only LIM";
}

TEST (ScopeLimiterMeter, TheReductionShowsFromFiveHundredthsOfADecibel)
{
    struct Case
    {
        float grDb;
        bool shown;
    };
    for (const auto& c : { Case { 0.0f, false }, Case { 0.04f, false }, Case { 0.05f, true }, Case { 6.5f, true } })
    {
        LimiterScope s (100, c.grDb);
        const auto painted = s.paint (c.grDb / 24.0f);
        EXPECT_EQ (s.inkIn (painted, fromTopRight (ScopeTextPlaces::limiterValue, s)) > 3, c.shown) << c.grDb;
    }
}

/*
 * Checks the pixels and the build counts of the layer through which a partly visible scope overlay
 * is laid on. The first test draws one overlay through draw, which takes a bare image, and through
 * drawKept, which takes a keyed store, and compares the results pixel by pixel. The second changes
 * a scope step by step, paints it after each step and reads the running build count from its paint
 * caches. The steps share one scope, one state and one emphasis, so their order matters.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeEqFixture.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeOverlayLayer.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/rig/Drawing.h"

#include <algorithm>
#include <functional>

TEST (ScopeOverlayLayer, AKeptLayerLaysThePixelsOfALayerDrawnAnewAndOnlyWhereItHasInk)
{
    const juce::Rectangle<int> area { 10, 10, 120, 60 };
    const auto overlay = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.fillRect (10, 36, 120, 8); // across, crossing the stroke below
        g.drawLine (60.0f, 12.0f, 75.0f, 68.0f, 5.0f);
        g.setColour (juce::Colours::orange);
        g.fillEllipse (100.0f, 14.0f, 9.0f, 9.0f);
    };
    const auto background = juce::Colour (0xff202428);
    juce::Image layer;
    ScopeOverlayLayer::Kept<int> kept;
    // 0.35 and 0.5 need the layer; 0.995 and 0.005 lie near the ends, where draw paints the
    // overlay straight or not at all.
    for (const auto emphasis : { 0.35f, 0.5f, 0.995f, 0.005f })
    {
        const auto anew = drawing (
            140, 80, [&] (juce::Graphics& g)
            { ScopeOverlayLayer::draw (g, layer, area, emphasis, overlay); },
            background);
        const auto fromKept = drawing (
            140, 80, [&] (juce::Graphics& g)
            { ScopeOverlayLayer::drawKept (g, kept, 1, area, emphasis, overlay); },
            background);
        int largest = 0; // the renderer rounds an image laid within a rectangle a level apart from one laid whole
        for (int y = 0; y < anew.image.getHeight(); ++y)
            for (int x = 0; x < anew.image.getWidth(); ++x)
                largest = std::max (largest, colourDistance (fromKept.image.getPixelAt (x, y), anew.image.getPixelAt (x, y)));
        EXPECT_LE (largest, 1) << "emphasis " << emphasis;
    }
    EXPECT_EQ (kept.builds, 1) << "the same key: drawn once";

    // The area is 120 by 60, or 7200 pixels, so the bands must cover fewer than 3600 in total; a
    // single band around the whole area would fail.
    juce::int64 inked = 0;
    for (const auto& band : kept.ink)
        inked += (juce::int64) band.getWidth() * band.getHeight();
    EXPECT_LT ((double) inked, 0.5 * area.getWidth() * area.getHeight()) << "the bands hold the ink and little else";
}

TEST (ScopeOverlayLayer, TheFiltersOverlayIsDrawnAgainExactlyWhenItsCutOffsTheRateOrThePlotChange)
{
    EqScope s;
    s.placed.clock.setNow (PlacedScope::createdMs + 1000.0);
    auto state = EqScope::State {};
    state.hpfHz = 100.0f;
    s.show (state);
    // A reference into the scope's own animation state, so a step that assigns to it changes what
    // the next paint sees.
    auto& emphasis = s.scope.getOverlayAnimation().layerEmphasis[ScopeOverlayAnimation::eqLayer];
    emphasis = 0.35f; // the EQ layer at rest
    struct Step
    {
        const char* what;
        std::function<void()> change;
        int builds;
    };
    // Each number is the total so far, not what its step adds. At full emphasis the cut-off moves
    // to 150 Hz while the total stays at 5; the next step changes only the emphasis, and the layer
    // must then be built for 150 Hz.
    const Step steps[] = {
        { "first paint", [] {}, 1 },
        { "nothing changed", [] {}, 1 },
        { "another emphasis", [&]
          { emphasis = 0.5f; },
          1 },
        { "the EQ switched on", [&]
          {
              state.enabled = true;
              s.show (state);
          },
          1 },
        { "the input spectrum", [&]
          { s.scope.setMode (ScopePanel::ScopeMode::input); },
          1 },
        { "the high-pass moved", [&]
          {
              state.hpfHz = 120.0f;
              s.show (state);
          },
          2 },
        { "the low-pass on", [&]
          {
              state.lpfHz = 9000.0f;
              s.show (state);
          },
          3 },
        { "another rate", [&]
          { s.scope.sampleRate = 44100.0; },
          4 },
        { "a taller plot", [&]
          { s.scope.setSize (568, 262); },
          5 },
        { "fully seen: drawn straight", [&]
          {
              emphasis = 1.0f;
              state.hpfHz = 150.0f;
              s.show (state);
          },
          5 },
        { "in part again, the cut-off it moved to", [&]
          { emphasis = 0.35f; },
          6 },
    };
    for (const auto& step : steps)
    {
        step.change();
        Painting::of (s.scope);
        EXPECT_EQ (s.scope.getPaintCaches().filterOverlay.builds, step.builds) << step.what;
    }
}

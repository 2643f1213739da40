/*
 * Paints the input filters' curve and handles alone onto an image and reads pixels back. Each test
 * sets the two cut-offs through the scope's state, draws, and looks up where a frequency and level
 * should land with a plot built on the same area and sample rate. The tests settle when the
 * overlay appears, which colours it takes, where the handles sit and that it stays within its
 * bounds.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeEqFixture.h"
#include "ui/displays/scope/ScopeScene.h"
#include "ui/rig/Drawing.h"

#include <cmath>

namespace
{
using ScopeScene::area;

struct FilterView
{
    float hpfHz, lpfHz;
};

// Builds the whole state anew on each call, so one scope can be painted with several filter pairs
// in turn. The state has to be shown before drawing, as the overlay reads the scope.
Painting filterOverlay (EqScope& eq, FilterView filters)
{
    auto state = EqScope::eqOn();
    state.hpfHz = filters.hpfHz;
    state.lpfHz = filters.lpfHz;
    eq.show (state);
    return drawing (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                    { eq.scope.drawFilterOverlay (g, area); });
}

// Takes the sample rate as it is at the call, so it has to be made again if a test changes the
// rate.
ScopeEqPlot plotOf (const EqScope& eq)
{
    return { area, eq.scope.sampleRate };
}

using ScopeScene::hueAt;

/** The middle row of the handle body's nearly opaque pixels in that column. */
float handleCentreRow (const Painting& painting, float x)
{
    // Averages the first and last strong rows. The added 1 counts the last pixel's full height:
    // rows 40 to 49 give 45.0. Without any such pixel the result is -1.
    int first = -1, last = -1;
    for (int y = 0; y < painting.image.getHeight(); ++y)
        if (painting.image.getPixelAt ((int) x, y).getAlpha() >= 0xd0)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    return first < 0 ? -1.0f : 0.5f * (float) (first + last + 1);
}
} // namespace

TEST (ScopeFilterOverlay, InactiveFiltersDrawNothing)
{
    EqScope eq;
    // The second pair, 21 Hz and 19900 Hz, is still off; a high-pass at 21.5 Hz is drawn in the
    // next test.
    for (const FilterView filters : { FilterView { 20.0f, 20000.0f }, FilterView { 21.0f, 19900.0f } })
        EXPECT_TRUE (isBlank (filterOverlay (eq, filters))) << filters.hpfHz << " / " << filters.lpfHz;

    // The cut-offs used here would draw with a valid rate, so the blank image is due to the rate
    // alone.
    eq.scope.sampleRate = 0.0;
    EXPECT_TRUE (isBlank (filterOverlay (eq, { 200.0f, 5000.0f }))) << "no frequency axis without a sample rate";
}

TEST (ScopeFilterOverlay, TheCurveTakesTheColourOfTheActiveFiltersAndEachHandleItsOwn)
{
    EqScope eq;
    const auto plot = plotOf (eq);
    // At 1000 Hz both filters are nearly flat: a 6000 Hz low-pass takes off about 0.003 dB and a
    // 150 Hz high-pass about 0.002 dB, so the curve is sought on the 0 dB row.
    const auto zeroY = plot.yForDb (0.0f);
    const auto halfPowerY = plot.yForDb (-3.0103f);
    struct Case
    {
        const char* what;
        FilterView filters;
        juce::Colour curve;
    };
    // With both filters on, the curve's colour is close to the mean of the two, for example green
    // (200 + 130) / 2 = 165, which is 0xa5.
    const Case cases[] = {
        { "high-pass just above its floor", { 21.5f, 20000.0f }, juce::Colour (0xff64c8ff) },
        { "low-pass alone", { 20.0f, 6000.0f }, juce::Colour (0xffff8264) },
        { "both", { 150.0f, 6000.0f }, juce::Colour (0xffb4a5b2) },
    };
    for (const auto& c : cases)
    {
        const auto painted = filterOverlay (eq, c.filters);
        EXPECT_LE (colourDistance (hueAt (painted, { plot.xForHz (1000.0f), zeroY }), c.curve), 3) << c.what;
        // A faint trace could have the right hue, so the curve must be fairly opaque too.
        EXPECT_GE (painted.image.getPixelAt ((int) plot.xForHz (1000.0f), (int) zeroY).getAlpha(), 0x60) << c.what;
    }

    // The glow is sampled 5 px below each handle's centre and 5 px towards the other filter.
    const auto both = filterOverlay (eq, { 150.0f, 6000.0f });
    EXPECT_LE (colourDistance (hueAt (both, { plot.xForHz (150.0f) + 5.0f, halfPowerY + 5.0f }), juce::Colour (0xff64c8ff)), 6) << "the high-pass glow";
    EXPECT_LE (colourDistance (hueAt (both, { plot.xForHz (6000.0f) - 5.0f, halfPowerY + 5.0f }), juce::Colour (0xffff8264)), 6) << "the low-pass glow";
}

TEST (ScopeFilterOverlay, EachHandleSitsAtHalfPowerOfItsOwnFilterWhenTheOtherOverlapsIt)
{
    EqScope eq;
    const auto plot = plotOf (eq);
    const auto halfPowerY = plot.yForDb (-3.0103f);
    const auto painted = filterOverlay (eq, { 1000.0f, 1200.0f });
    EXPECT_NEAR (handleCentreRow (painted, plot.xForHz (1000.0f)), halfPowerY, 1.0f) << "high-pass";
    EXPECT_NEAR (handleCentreRow (painted, plot.xForHz (1200.0f)), halfPowerY, 1.0f) << "low-pass";

    // At 1000 Hz the low-pass adds 10 log10(1 / 1.482), about -1.71 dB, so the summed curve is
    // near -4.72 dB. By symmetry the same holds at 1200 Hz. The gap of over 6 px ensures that a
    // handle riding the sum would fail the 1 px checks above.
    const auto curveAtHighPass = plot.yForDb (-3.0103f + 10.0f * std::log10 (1.0f / (1.0f + std::pow (1000.0f / 1200.0f, 4.0f))));
    EXPECT_GT (curveAtHighPass - halfPowerY, 6.0f) << "the fixture keeps the summed curve clear of the handle";
}

TEST (ScopeFilterOverlay, StaysInsideItsArea)
{
    EqScope eq;
    auto state = EqScope::eqOn();
    // These cut-offs are active yet close to both ends of the axis, where handles and glow are
    // likeliest to spill over the sides.
    state.hpfHz = 25.0f;
    state.lpfHz = 19000.0f;
    eq.show (state);
    const juce::Rectangle<int> inner { 40, 30, 400, 120 };
    const auto painted = drawing (528, 186, [&] (juce::Graphics& g)
                                  { eq.scope.drawFilterOverlay (g, inner); });
    // Without this, an overlay that painted nothing would pass the next check.
    EXPECT_FALSE (isBlank (painted));
    EXPECT_TRUE (nothingOutside (painted, inner.toFloat()));
}

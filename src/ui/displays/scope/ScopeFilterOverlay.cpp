/*
 * Draws the combined response of the high-pass and low-pass filters over the scope, with one round
 * handle per active filter. The cut-offs come from the EQ state; a high-pass at or below 21 Hz or
 * a low-pass at or above 19.9 kHz counts as off, and with both off nothing is drawn. One curve
 * path is built first and then reused for the fill and both strokes, while ScopeEqPlot supplies
 * the scale for curve and handles alike, so the two stay aligned.
 */
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeEqPlot.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
constexpr float highPassActiveAboveHz = 21.0f;
constexpr float lowPassActiveBelowHz = 19900.0f;
constexpr int curvePoints = 129;
constexpr float handleRadius = 5.0f;
constexpr float glowRadius = 17.5f;

const juce::Colour highPassColour { 0xff64c8ff };
const juce::Colour lowPassColour { 0xffff8264 };
const juce::Colour bothColour { 0xffb4a5b2 };

/** A fourth-order slope's level in dB for q = f / cut-off: rising toward 0 dB above the cut-off for a high-pass. */
float slopeDb (float q, bool highPass)
{
    // At half the cut-off a high-pass has q4 = 1/16, giving 1/17 of the power or about -12.3 dB.
    const auto q4 = q * q * q * q;
    return 10.0f * std::log10 (std::max ((highPass ? q4 : 1.0f) / (1.0f + q4), 1e-10f));
}

struct FilterHandle
{
    float cutoffHz;
    juce::Colour glow, bodyTop, bodyBottom;
};

void drawHandle (juce::Graphics& g, juce::Point<float> c, const FilterHandle& handle)
{
    juce::ColourGradient glow (Shading::tone (handle.glow, 0x4c), c, Shading::tone (handle.glow, 0), c.translated (glowRadius, 0.0f), true);
    glow.addColour (0.42, Shading::tone (handle.glow, 0x29));
    glow.addColour (0.75, Shading::tone (handle.glow, 0x0d));
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (c));

    const auto body = juce::Rectangle<float> (2.0f * handleRadius, 2.0f * handleRadius).withCentre (c);
    g.setGradientFill (juce::ColourGradient (handle.bodyTop, c.x - 1.9f, c.y - 2.4f, handle.bodyBottom, c.x + 1.9f, c.y + 2.4f, false));
    g.fillEllipse (body);
    g.setColour (Shading::tone (juce::Colours::black, 0x59));
    g.drawEllipse (body, 1.0f);
    g.setColour (Shading::tone (juce::Colours::white, 0x73));
    g.fillEllipse (c.x - 2.75f, c.y - 3.5f, 4.4f, 3.1f);
}
} // namespace

void ScopePanel::drawFilterOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& state = eqEditing->eqState;
    const auto highPass = state.hpfHz > highPassActiveAboveHz;
    const auto lowPass = state.lpfHz < lowPassActiveBelowHz;
    const ScopeEqPlot plot (area, sampleRate);
    // The negated comparison also turns away a NaN fmax; an fmax at or below 20 Hz would leave the
    // log axis without a span.
    if (area.isEmpty() || ! (highPass || lowPass) || ! (plot.fmax > ScopeEqPlot::lowestHz))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);

    const auto colour = highPass && lowPass ? bothColour : (highPass ? highPassColour : lowPassColour);
    const auto responseDb = [&] (float hz)
    {
        return (highPass ? slopeDb (hz / state.hpfHz, true) : 0.0f) + (lowPass ? slopeDb (hz / state.lpfHz, false) : 0.0f);
    };

    const auto x = plot.area.getX(), w = plot.area.getWidth();
    juce::Path curve;
    curve.preallocateSpace (3 * curvePoints + 8);
    for (int i = 0; i < curvePoints; ++i)
    {
        const auto t = (float) i / (float) (curvePoints - 1);
        // Points are equally spaced in x, hence by ratio in frequency: with fmax at 20 kHz, the
        // middle point i = 64 stands at about 632 Hz.
        const juce::Point<float> p { x + (w - 1.0f) * t, plot.yForDb (responseDb (ScopeEqPlot::lowestHz * std::pow (plot.fmax / ScopeEqPlot::lowestHz, t))) };
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }

    // The 0 dB row, the same as yForDb (0), closes the fill, so the tint covers the area between
    // the curve and unity gain.
    const auto zeroY = plot.area.getBottom() - plot.area.getHeight() * 0.5f;
    auto fill = curve;
    fill.lineTo (plot.area.getRight(), zeroY);
    fill.lineTo (x, zeroY);
    fill.closeSubPath();
    g.setColour (Shading::tone (colour, 0x0f));
    g.fillPath (fill);
    const auto stroke = [&] (int alpha, float width)
    {
        g.setColour (Shading::tone (colour, alpha));
        g.strokePath (curve, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    stroke (0x8c, 1.5f);
    stroke (0x1f, 4.0f);

    // A lone filter's curve passes through its half-power level, about -3 dB, at the cut-off,
    // which puts the handle on the line. With both filters on, the summed curve can run lower than
    // the handles.
    const auto halfPowerY = plot.yForDb (10.0f * std::log10 (0.5f));
    const auto handleAt = [&] (const FilterHandle& handle)
    { drawHandle (g, { plot.xForHz (handle.cutoffHz), halfPowerY }, handle); };
    if (highPass)
        handleAt ({ state.hpfHz, highPassColour, juce::Colour (0xf585d4ff), juce::Colour (0xdb56addd) });
    if (lowPass)
        handleAt ({ state.lpfHz, lowPassColour, juce::Colour (0xf5ff9d85), juce::Colour (0xdbdd7156) });
}

/*
 * Animates and draws a vertical level meter with a peak line. A timer glides the shown level
 * towards its target, holds and then lowers the peak, and asks for a repaint once either has moved
 * far enough from what was last painted. Painting picks a full or a compact look by size; both
 * pass the parts that do not follow the level through drawStill and draw the column and peak line
 * on top. The timer writes the level and peak that painting reads without a lock, which relies on
 * JUCE running both on the message thread.
 */
#include "ui/sections/GrMeterWell.h"

#include "ui/common/UiClock.h"
#include "ui/theme/CvFonts.h"

#include <cmath>

namespace
{
constexpr int tickIntervalMs = 16;
constexpr double firstTickSeconds = 1.0 / 60.0;
constexpr double shortestMeterTickSeconds = 1.0 / 240.0;
constexpr double longestMeterTickSeconds = 0.05;
// These two are time constants, not durations: after one of them about 63% of the gap to the
// target is closed.
constexpr float risingSeconds = 0.03f;
constexpr float fallingSeconds = 0.12f;
constexpr float peakHoldSeconds = 0.65f;
constexpr float peakFallSeconds = 3.0f; ///< a full-scale fall of the peak line
constexpr float repaintStep = 0.001f;
constexpr float shownLevel = 0.0005f; ///< below this no column is drawn
// A drawn column covers at least this share of the height, 1 px of 120, so a level of 0.002 can
// still be seen.
constexpr float shortestColumn = 1.0f / 120.0f;
constexpr float glowingLevel = 1.0f / 24.0f;          ///< 1 dB
constexpr float scaleMarks[] = { 0.25f, 0.5f, 1.0f }; ///< 6, 12 and 24 dB

// Clamping alone would let NaN through, since its comparisons are all false. A NaN level would
// also persist, because each tick starts from the last level.
float finiteOrZero (float value)
{
    return std::isfinite (value) ? value : 0.0f;
}

juce::Colour at (juce::Colour colour, float alpha)
{
    return colour.withAlpha (alpha);
}

/** A vertical gradient over the rectangle's height. */
juce::ColourGradient vertical (juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom)
{
    return { top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false };
}

void fillRounded (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float corner)
{
    g.setColour (colour);
    g.fillRoundedRectangle (area, corner);
}

void outlineRounded (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float corner, float thickness)
{
    g.setColour (colour);
    g.drawRoundedRectangle (area, corner, thickness);
}

void line (juce::Graphics& g, juce::Colour colour, float x1, float y1, float x2, float y2, float thickness)
{
    g.setColour (colour);
    g.drawLine (x1, y1, x2, y2, thickness);
}
} // namespace

GrMeterWell::GrMeterWell (juce::Colour colour) : meterColour (colour)
{
    setInterceptsMouseClicks (false, false);
    // The glow in paintCompact starts 2 px outside the component, which can only show when drawing
    // is not clipped to the bounds.
    setPaintingIsUnclipped (true);
    startTimer (tickIntervalMs);
}

GrMeterWell::~GrMeterWell()
{
    stopTimer();
}

void GrMeterWell::timerCallback()
{
    const auto now = UiClock::current().highResolutionMs() * 0.001;
    // A lastTick of zero means no tick has happened yet, so there is no interval to measure and a
    // nominal sixtieth of a second stands in.
    const auto rawDt = lastTick > 0.0 ? now - lastTick : firstTickSeconds;
    lastTick = now;
    // After a stall of 2 s the meter advances by only 50 ms instead of jumping, and a zero or
    // negative interval still moves it forward a little.
    const auto dt = (float) juce::jlimit (shortestMeterTickSeconds, longestMeterTickSeconds, rawDt);

    const auto wanted = finiteOrZero (target);
    const auto current = finiteOrZero (level);
    const auto timeConstant = wanted > current ? risingSeconds : fallingSeconds;
    // The exponential form makes the glide depend on elapsed time rather than on the tick rate. A
    // 16 ms tick closes about 41% of the gap when rising and 12% when falling.
    level = juce::jlimit (0.0f, 1.0f, current + (wanted - current) * (1.0f - std::exp (-dt / timeConstant)));

    if (level > peakHold)
    {
        peakHold = level;
        holdLeft = peakHoldSeconds;
    }
    else
    {
        holdLeft -= dt;
        // After the 0.65 s hold the line drops by a third of full scale per second, so from 0.5 it
        // needs 1.5 s to reach zero. It may dip below a steady level by at most 0.05 / 3, about
        // 0.017; the next tick then lifts it back and restarts the hold.
        if (holdLeft <= 0.0f)
            peakHold -= dt / peakFallSeconds;
    }
    peakHold = juce::jlimit (0.0f, 1.0f, peakHold);
    holdLeft = juce::jmax (0.0f, holdLeft);

    // The comparison is with the last painted values, not the previous tick, so slow movement adds
    // up: with steps of 0.0004 the third one triggers a repaint.
    if (std::abs (level - paintedLevel) > repaintStep || std::abs (peakHold - paintedPeak) > repaintStep)
    {
        paintedLevel = level;
        paintedPeak = peakHold;
        repaint();
    }
}

// The 16.5 px taken off the height are 15 above the well for the caption and 1.5 below it. At 40
// by 136 the well is 17 wide and 119.5 high from x = 11.5, the screen 11 by 113.5, and the bars 7
// by 109.5. Background and column both use this layout, which keeps them aligned.
GrMeterWell::FullLayout GrMeterWell::fullLayoutOf (int width, int height) noexcept
{
    const auto columnHeight = (float) height - 16.5f;
    const auto wellWidth = (float) juce::jlimit (13, 17, width - 12);
    const auto x0 = (float) width / 2.0f - wellWidth / 2.0f;

    FullLayout layout;
    layout.well = { x0, 15.0f, wellWidth, columnHeight };
    layout.screen = { x0 + 3.0f, 18.0f, wellWidth - 6.0f, columnHeight - 6.0f };
    layout.screenCorner = juce::jmin ((wellWidth - 6.0f) / 2.0f, 4.8f);
    layout.bars = layout.screen.reduced (2.0f);
    return layout;
}

void GrMeterWell::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto enabledFactor = isEnabled() ? 1.0f : 0.35f;
    if (isFullAt (getWidth(), getHeight()))
        paintFull (g, enabledFactor);
    else
        paintCompact (g, enabledFactor);
}

void GrMeterWell::drawStill (juce::Graphics& g, const Look& look, float enabledFactor)
{
    // The picture is marked stale only when the look differs, so whatever state the background
    // painters read must be part of Look. Level and peak stay out of it, or the picture would be
    // redrawn as the meter moves.
    if (! (look == stillLook))
    {
        stillLook = look;
        still.invalidate();
    }
    still.draw (g, getWidth(), getHeight(), [this, &look, enabledFactor] (juce::Graphics& picture)
                {
                    if (look.full)
                        paintFullBackground (picture, enabledFactor);
                    else
                        paintCompactFace (picture, enabledFactor); });
}

void GrMeterWell::paintFullBackground (juce::Graphics& g, float e) const
{
    const auto w = (float) getWidth();
    auto font = CvFonts::interfaceText (14.238f, true);
    font.setExtraKerningFactor (0.08f);
    g.setFont (font);
    g.setColour (at (HeaderLook::inkDark, 0.92f * e));
    g.drawText ("GR", juce::Rectangle<float> (1.0f, 0.0f, w - 2.0f, 14.0f), juce::Justification::centred, false);

    const auto layout = fullLayoutOf (getWidth(), getHeight());
    const auto& well = layout.well;
    // Below a height of 38.5 px only the caption is drawn. paintFull makes the same test, and the
    // two must agree or a column would appear without its well.
    if (well.getHeight() < 22.0f)
        return;

    // Two dimmings multiply here: e carries the component's enabled state, these factors carry
    // enabledLook. With only enabledLook off, a scale mark has an alpha of 0.16 × 0.42, about
    // 0.067.
    const auto bezelAlpha = enabledLook ? 0.92f : 0.78f;
    const auto middleAlpha = enabledLook ? 0.9f : 0.76f;
    const auto scaleFactor = enabledLook ? 1.0f : 0.42f;

    fillRounded (g, at (juce::Colours::black, 0.07f * e), { well.getX() + 0.2f, 15.8f, well.getWidth() + 1.6f, well.getHeight() + 1.6f }, 7.3f);

    juce::ColourGradient bezel (at (HeaderLook::metalBaseTop.brighter (0.18f), bezelAlpha * e), well.getX(), well.getY(), at (HeaderLook::metalBaseBot.darker (0.12f), bezelAlpha * e), well.getRight(), well.getBottom(), false);
    bezel.addColour (0.48, at (HeaderLook::metalBaseTop, middleAlpha * e));
    g.setGradientFill (bezel);
    g.fillRoundedRectangle (well, 6.5f);

    outlineRounded (g, at (juce::Colours::white, 0.16f * e), well.reduced (0.7f), 6.0f, 0.7f);
    outlineRounded (g, at (HeaderLook::seamDark, 0.22f * e), well, 6.5f, 0.8f);

    const auto& screen = layout.screen;
    const auto corner = layout.screenCorner;
    auto glass = vertical (screen, at (juce::Colour (0xff15191b), 0.98f * e), at (juce::Colour (0xff070a0c), 0.98f * e));
    glass.addColour (0.55, at (juce::Colour (0xff0b1012), 0.98f * e));
    g.setGradientFill (glass);
    g.fillRoundedRectangle (screen, corner);
    outlineRounded (g, at (juce::Colours::black, 0.48f * e), screen.reduced (0.4f), juce::jmax (corner - 0.3f, 0.0f), 1.0f);
    line (g, at (juce::Colours::white, 0.08f * e), screen.getX() + 1.4f, screen.getY() + 1.2f, screen.getRight() - 1.4f, screen.getY() + 1.2f, 1.0f);

    const auto& bars = layout.bars;
    fillRounded (g, at (HeaderLook::accentOrange, 0.035f * e), bars, juce::jmax (corner - 1.8f, 1.0f));
    for (const auto mark : scaleMarks)
    {
        // Marks are measured upwards from the bottom with the same linear mapping as the column,
        // so a level of 0.5 ends exactly on the 12 dB mark.
        const auto y = bars.getBottom() - mark * bars.getHeight();
        line (g, at (HeaderLook::inkLight, 0.16f * scaleFactor * e), bars.getX(), y, bars.getRight(), y, 0.9f);
    }
}

void GrMeterWell::paintFull (juce::Graphics& g, float e)
{
    // In this look e is the plain enabled factor, 1 or 0.35, so the last field records whether the
    // component is enabled.
    drawStill (g, { true, active, enabledLook, e >= 1.0f }, e);

    const auto layout = fullLayoutOf (getWidth(), getHeight());
    if (layout.well.getHeight() < 22.0f)
        return;
    const auto& bars = layout.bars;
    const auto corner = layout.screenCorner;

    const auto v = juce::jlimit (0.0f, 1.0f, finiteOrZero (level));
    if (v > shownLevel)
    {
        // withTop keeps the bottom edge, so the column grows upwards. With bars from y = 20 and
        // 100 high, a level of 0.5 puts the top at 70.
        const auto top = bars.getY() + (1.0f - juce::jmax (v, shortestColumn)) * bars.getHeight();
        const auto column = bars.withTop (top);
        // The glow goes down before the column, which then covers its middle and leaves a soft
        // rim.
        if (active && enabledLook && v > glowingLevel)
            fillRounded (g, at (meterColour, 0.18f * e), { bars.getX() - 1.1f, top - 1.6f, bars.getWidth() + 2.2f, column.getHeight() + 3.2f }, corner);
        g.setGradientFill (vertical (column, at (meterColour.brighter (0.16f), 0.98f * e), at (meterColour.darker (0.12f), 0.72f * e)));
        g.fillRoundedRectangle (column, juce::jmax (corner - 2.0f, 1.0f));
        line (g, at (juce::Colours::white, 0.2f * e), bars.getX() + 1.0f, top + 1.0f, bars.getX() + 1.0f, column.getBottom() - 1.0f, 1.0f);
    }

    // Tested on the peak itself, so the line stays visible after the column has gone. The timer
    // already limits peakHold to 0..1.
    if (peakHold > shownLevel)
    {
        const auto y = bars.getBottom() - peakHold * bars.getHeight();
        line (g, at (meterColour.brighter (0.22f), 0.92f * e), bars.getX(), y, bars.getRight(), y, 1.4f);
    }
}

void GrMeterWell::paintCompactFace (juce::Graphics& g, float e) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto rw = juce::jmax (w - 2.0f, 0.0f);
    const auto rh = juce::jmax (h - 2.0f, 0.0f);
    const juce::Rectangle<float> face (1.0f, 1.0f, rw, rh);

    // The face gets darker while active, which is why that flag belongs to the look that decides
    // whether the picture is still valid.
    fillRounded (g, at (HeaderLook::screenBase.darker (active ? 0.34f : 0.26f), 0.92f * e), face, 2.5f);
    outlineRounded (g, at (HeaderLook::seamDark, 0.24f * e), face, 2.5f, 1.0f);
    outlineRounded (g, at (juce::Colours::black, 0.13f * e), { 1.6f, 1.6f, rw - 1.2f, rh - 1.2f }, 2.1f, 1.0f);

    line (g, at (juce::Colours::black, 0.13f * e), 1.9f, 2.2f, 1.9f, h - 2.2f, 1.0f);
    line (g, at (juce::Colours::black, 0.13f * e), 2.2f, h - 1.9f, w - 2.2f, h - 1.9f, 1.0f);
    line (g, at (juce::Colours::white, 0.055f * e), 2.2f, 2.0f, w - 2.2f, 2.0f, 1.0f);
    line (g, at (juce::Colours::white, 0.055f * e), w - 1.9f, 2.2f, w - 1.9f, h - 2.2f, 1.0f);
    line (g, at (juce::Colours::white, 0.04f * e), 2.0f, 3.0f, w - 2.0f, 3.0f, 1.0f);
}

void GrMeterWell::paintCompact (juce::Graphics& g, float enabledFactor)
{
    // Unlike the full look, enabledLook scales everything here: with it off and the component
    // disabled too, e is 0.35 × 0.35, about 0.12.
    const auto e = enabledLook ? enabledFactor : enabledFactor * 0.35f;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto rw = juce::jmax (w - 2.0f, 0.0f);
    const auto rh = juce::jmax (h - 2.0f, 0.0f);
    const auto v = juce::jlimit (0.0f, 1.0f, finiteOrZero (level));

    if (active && enabledLook && v > 0.002f)
    {
        // The glow reaches full strength at a level of about 0.417, which is 10 dB, and stays
        // there.
        const auto glow = juce::jmin (2.4f * v, 1.0f) * e;
        fillRounded (g, at (meterColour, 0.055f * glow), { -2.0f, -2.0f, rw + 6.0f, rh + 6.0f }, 5.0f);
        fillRounded (g, at (meterColour, 0.14f * glow), { 0.0f, 0.0f, w, h }, 3.3f);
    }

    // Drawn after the glow so that the face covers its middle. The look receives enabledFactor,
    // not e, because e already contains enabledLook, which has its own field.
    drawStill (g, { false, active, enabledLook, enabledFactor >= 1.0f }, e);

    const juce::Rectangle<float> inner (2.0f, 2.0f, rw - 2.0f, rh - 2.0f);
    // A component 4 px wide or high, or smaller, has no room inside the rim and shows just its
    // face.
    if (inner.getWidth() <= 0.0f || inner.getHeight() <= 0.0f)
        return;

    // While inactive, a remaining level is drawn in a neutral ink instead of the meter's colour.
    const auto ink = active ? meterColour : HeaderLook::inkMid;
    if (v > shownLevel)
    {
        const auto top = 2.0f + (1.0f - juce::jmax (v, shortestColumn)) * inner.getHeight();
        const auto column = inner.withTop (top);
        if (active && enabledLook && v > glowingLevel)
            fillRounded (g, at (ink, 0.09f * e), { 1.2f, top - 0.8f, inner.getWidth() + 1.6f, column.getHeight() + 1.6f }, 3.1f);
        g.setGradientFill (vertical (column, at (ink, 0.98f * e), at (ink, 0.55f * e)));
        g.fillRoundedRectangle (column, 1.9f);
        line (g, at (juce::Colours::white, 0.13f * e), 2.8f, top + 1.0f, 2.8f, column.getBottom() - 1.0f, 1.0f);
    }

    if (peakHold > shownLevel)
    {
        const auto y = inner.getBottom() - peakHold * inner.getHeight();
        line (g, at (active ? meterColour.brighter (0.12f) : HeaderLook::inkMid, 0.72f * e), 3.0f, y, inner.getWidth() + 1.0f, y, 1.25f);
    }

    // The marks come last, so they stay readable over the column; in the full look they lie
    // beneath it. Each is a 5 px tick near the right edge: at a width of 14 it runs from x = 6 to
    // 11.
    for (const auto mark : scaleMarks)
    {
        const auto y = inner.getBottom() - mark * inner.getHeight();
        line (g, at (HeaderLook::inkMid, 0.15f * e), inner.getWidth() - 4.0f, y, inner.getWidth() + 1.0f, y, 1.0f);
    }
}

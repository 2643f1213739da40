/*
 * Draws a small screen in two passes from geometry that the constructor fixes once. The header
 * band becomes left, top and width, and the rectangles for the bursts, the plot and the glass are
 * derived from these on demand, so they stay aligned. paintStill lays down the opaque ground;
 * paintMoving has to follow it, as it adds its layers without clearing anything. What moves comes
 * in through State, so the object keeps no animation state of its own.
 */
#include "ui/suite/BeatScreen.h"

#include "ui/theme/GraphicsHelpers.h"
#include "ui/theme/HeaderLook.h"
#include "ui/widgets/WaveformArt.h"

#include <cmath>

namespace
{
// The screen sits 468 px into the header band and keeps 10 px from its right end; below 80 px it is left out.
constexpr int offsetInBand = 468;
constexpr int rightMargin = 10;
constexpr int narrowest = 80;
constexpr float bezelHeight = 43.0f;
constexpr float rowHeight = 14.72f;
constexpr float burstCellWidth = 150.0f;
constexpr float sweepTrail = 34.0f;

using GraphicsHelpers::alpha;

juce::ColourGradient vertical (juce::Colour top, float y0, float middleAt, juce::Colour middle, juce::Colour bottom, float y1)
{
    juce::ColourGradient gradient (top, 0.0f, y0, bottom, 0.0f, y1, false);
    gradient.addColour (middleAt, middle);
    return gradient;
}

// The 1 px line is centred on the edge of the area, so callers that want it wholly inside pass a
// rectangle reduced by half a pixel.
void outline (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (area, corner, 1.0f);
}
} // namespace

BeatScreen::BeatScreen (juce::Rectangle<int> headerBand)
{
    // A 700 px band leaves 700 - 468 - 10 = 222 px, so the screen is shown with a width of 219. An
    // empty band gives no room and a width of -3, which is why the painting methods and
    // getRepaintArea test shown before they use the geometry.
    const auto room = juce::jmax (0, juce::jmax (0, headerBand.getWidth() - offsetInBand) - rightMargin);
    shown = room >= narrowest;
    left = (float) headerBand.getX() + (float) offsetInBand + 1.5f;
    top = (float) headerBand.getY() + 0.5f;
    width = (float) room - 3.0f;
}

juce::Rectangle<float> BeatScreen::getWaveformRow() const noexcept
{
    return { left + 14.0f, top + 10.14f, width - 28.0f, rowHeight };
}

int BeatScreen::getBurstCount() const noexcept
{
    // A 191 px row holds 1.27 cells and gets the minimum of 2 bursts; a 491 px row holds 3.27 and
    // gets 3. The bursts then share the row equally, so 150 px is a target and not their real
    // width.
    return juce::jmax (2, (int) std::lround (getWaveformRow().getWidth() / burstCellWidth));
}

juce::Rectangle<float> BeatScreen::getPlot() const noexcept
{
    return { left + 16.0f, top + 10.0f, width - 32.0f, 23.0f };
}

juce::Rectangle<float> BeatScreen::getScreen() const noexcept
{
    return { left + 6.0f, top + 5.0f, width - 12.0f, 33.0f };
}

juce::Rectangle<int> BeatScreen::getRepaintArea() const noexcept
{
    if (! shown)
        return {};
    // The bezel with its shadow.
    const juce::Rectangle<float> bezel (left, top, width, bezelHeight + 2.0f);
    return bezel.getSmallestIntegerContainer().expanded (8);
}

juce::Path BeatScreen::buildWaveform (const State& state) const
{
    const auto row = getWaveformRow();
    const auto bursts = getBurstCount();
    const auto cellWidth = row.getWidth() / (float) bursts;
    juce::Path waveform;
    for (int i = 0; i < bursts; ++i)
    {
        const juce::Rectangle<float> cell (row.getX() + (float) i * cellWidth, row.getY(), cellWidth, row.getHeight());
        // Each burst ripples 5.1 radians (three points' worth) after the one before it.
        const auto ripplePhase = state.beatPhase + 1.7 * 3.0 * i / juce::MathConstants<double>::twoPi;
        // The division by 2 pi turned radians into cycles: 5.1 radians are about 0.81 cycles, so
        // burst 2 is 1.62 ahead of burst 0.
        auto burst = waveformart::buildBurst (cell, 0.55f, state.beatValid, state.pulse, (float) ripplePhase);
        // Scaling by -1 on both axes about the cell's centre is a half turn, which keeps the burst
        // inside its own cell.
        if (i % 2 == 1)
            burst.applyTransform (juce::AffineTransform::scale (-1.0f, -1.0f, cell.getCentreX(), cell.getCentreY()));
        waveform.addPath (burst);
    }
    return waveform;
}

void BeatScreen::paintStill (juce::Graphics& g) const
{
    if (! shown)
        return;
    const auto teal = HeaderLook::accentTeal;

    // Painted from back to front, since the upper layers are translucent and tint what lies below
    // them.
    const juce::Rectangle<float> bezel (left, top, width, bezelHeight);
    g.setColour (alpha (juce::Colours::black, 0x4c));
    g.fillRoundedRectangle (bezel.translated (0.0f, 2.0f), 7.0f);
    g.setGradientFill (vertical (juce::Colour (0xff1a2630), bezel.getY(), 0.55, juce::Colour (0xff0c141a), juce::Colour (0xff05080c), bezel.getBottom()));
    g.fillRoundedRectangle (bezel, 7.0f);
    outline (g, bezel.reduced (0.5f), 7.0f, alpha (juce::Colours::white, 0x12));
    outline (g, { left + 2.0f, top + 2.0f, width - 4.0f, 39.0f }, 5.0f, alpha (juce::Colours::black, 0x8c));

    const auto screen = getScreen();
    g.setGradientFill (vertical (juce::Colour (0xff102016), screen.getY(), 0.42, juce::Colour (0xff071511), juce::Colour (0xff05090d), screen.getBottom()));
    g.fillRoundedRectangle (screen, 4.0f);
    const juce::Point<float> glowCentre (screen.getCentreX(), top + 21.5f);
    // Radial: the second point sets the radius, so the glow fades out (width - 16) / 2 px from the
    // centre, 1 px short of the sides of the area filled below.
    juce::ColourGradient glow (alpha (teal, 0x21), glowCentre, juce::Colours::transparentBlack, glowCentre.translated ((width - 16.0f) / 2.0f, 0.0f), true);
    glow.addColour (0.52, alpha (HeaderLook::accentOrange, 0x0a));
    g.setGradientFill (glow);
    g.fillRoundedRectangle (left + 7.0f, top + 6.0f, width - 14.0f, 31.0f, 4.0f);
    outline (g, screen.reduced (0.5f), 4.0f, alpha (juce::Colours::white, 0x09));
    outline (g, screen.reduced (1.5f), 3.0f, alpha (juce::Colours::black, 0x66));

    const auto plot = getPlot();
    g.setColour (alpha (teal, 0x09));
    // Lines at the sixths of the width and the thirds of the height; the plot's own edges get
    // none. Rounding puts each 1 px line on a whole coordinate.
    for (int k = 1; k <= 5; ++k)
        g.fillRect ((float) juce::roundToInt (plot.getX() + plot.getWidth() * (float) k / 6.0f), plot.getY(), 1.0f, plot.getHeight());
    for (int k = 1; k <= 2; ++k)
        g.fillRect (plot.getX(), (float) juce::roundToInt (plot.getY() + plot.getHeight() * (float) k / 3.0f), plot.getWidth(), 1.0f);
    g.setColour (alpha (teal, 0x26));
    g.fillRect (plot.getX(), plot.getY() + 11.5f, plot.getWidth(), 1.0f);
    g.setColour (alpha (teal, 0x0d));
    for (int line = 0; line < 7; ++line)
        g.fillRect (left + 10.0f, top + 8.0f + 4.0f * (float) line, screen.getRight() - 4.0f - (left + 10.0f), 1.0f);
}

void BeatScreen::paintMoving (juce::Graphics& g, const State& state) const
{
    if (! shown)
        return;
    const auto teal = HeaderLook::accentTeal;
    const auto orange = HeaderLook::accentOrange;

    const auto waveform = buildWaveform (state);
    const auto row = getWaveformRow();
    // The same path is inked three times, from a wide faint halo through the coloured line to a
    // thin highlight, so the order of the strokes matters.
    const auto stroke = [&] (float thickness)
    { g.strokePath (waveform, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)); };
    g.setColour (alpha (teal, 0x1a));
    stroke (7.0f);
    auto ink = juce::ColourGradient::horizontal (alpha (teal, 0xf2), row.getX(), alpha (orange, 0xf2), row.getRight());
    ink.addColour (0.5, alpha (teal.interpolatedWith (orange, 0.5f), 0xf2));
    g.setGradientFill (ink);
    stroke (1.6f);
    g.setColour (alpha (juce::Colours::white, 0x1f));
    stroke (0.4f);

    // The sweep leaves a fading trail behind its leading edge, on the plot only: at the start of a crossing the trail's
    // older part has not come onto the screen yet.
    const auto plot = getPlot();
    const auto x = plot.getX() + plot.getWidth() * state.sweepPhase;
    g.setGradientFill (juce::ColourGradient::horizontal (alpha (teal, 0x00), x - sweepTrail, alpha (teal, 0x29), x));
    // The gradient spans the full trail while the rectangle is clipped, so the fade is not
    // squashed near the left edge: 18.7 px into the plot, just the newest 18.7 of the 34 px are
    // drawn, and at phase 0 nothing is.
    g.fillRect (juce::Rectangle<float> (x - sweepTrail, plot.getY(), sweepTrail, plot.getHeight()).getIntersection (plot));

    const auto screen = getScreen();
    juce::Path glint;
    glint.startNewSubPath (screen.getX() + 6.0f, screen.getY() + 5.0f);
    glint.quadraticTo (screen.getCentreX(), screen.getY() + 13.0f, screen.getRight() - 6.0f, screen.getY() + 4.0f);
    g.setColour (alpha (juce::Colours::white, 0x0e));
    g.strokePath (glint, juce::PathStrokeType (1.0f));
    outline (g, { left + 3.0f, top + 3.0f, width - 6.0f, 37.0f }, 4.0f, alpha (juce::Colours::black, 0x4c));
}

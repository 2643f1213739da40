/*
 * Paints the surfaces around and over the level bars: the sunken tracks, the texture on a bar, the
 * dark bed, the sheen and the glass. Each draw function stacks faint translucent fills, so the
 * order of its calls decides the result. Nothing is kept between calls, and the random specks
 * start from fixed seeds, so the same area gives the same picture at each repaint. Positions are
 * mostly rounded to whole pixels to keep thin lines sharp.
 */
#include "ui/displays/LevelBarsDrawing.h"

#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace LevelBarsDrawing
{
namespace
{
constexpr float railTicks[] { -60.0f, -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -6.0f, 0.0f, 6.0f };

using juce::Colours::black;
using juce::Colours::white;

// The alpha counts to 255, so 0x1a is about 10 percent.
juce::Colour whiteOf (juce::uint8 alpha)
{
    return white.withAlpha (alpha);
}

juce::Colour blackOf (juce::uint8 alpha)
{
    return black.withAlpha (alpha);
}

/** The rectangle less a pixel on every side, never negative. */
juce::Rectangle<float> lessOnePixel (juce::Rectangle<float> r)
{
    return { r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f), juce::jmax (r.getHeight() - 2.0f, 0.0f) };
}

// Callers that want a sharp 1 px line pass the pixel's middle: x = 10.5 fills exactly the column
// from 10 to 11.
void verticalLine (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour, float thickness = 1.0f)
{
    g.setColour (colour);
    g.drawLine (x, top, x, bottom, thickness);
}

// The distance from centre to edge is the gradient's radius; beyond it the edge colour goes on.
void fillRadial (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour centreColour, juce::Point<float> centre, juce::Colour edgeColour, juce::Point<float> edge)
{
    g.setGradientFill (juce::ColourGradient (centreColour, centre, edgeColour, edge, true));
    g.fillRect (area);
}

void fillVertical (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour topColour, float top, juce::Colour bottomColour, float bottom, float x)
{
    g.setGradientFill (juce::ColourGradient (topColour, x, top, bottomColour, x, bottom, false));
    g.fillRect (area);
}
} // namespace

// The area is widened to whole pixels. The step must be positive, or the loop would not reach the
// right edge. colourOf gets the column's own x, not its index, so a pattern depends on where the
// area lies.
void drawColumnLines (juce::Graphics& g, juce::Rectangle<float> area, int step, const std::function<juce::Colour (int x)>& colourOf)
{
    const auto top = std::floor (area.getY()), bottom = std::ceil (area.getBottom());
    for (auto x = (int) std::floor (area.getX()); (float) x < std::ceil (area.getRight()); x += step)
        verticalLine (g, (float) x + 0.5f, top, bottom, colourOf (x));
}

std::vector<Line> railTickLines (juce::Rectangle<float> inner)
{
    std::vector<Line> lines;
    const auto left = inner.getX() + 1.5f, right = inner.getRight() - 1.5f;
    for (const auto db : railTicks)
    {
        // Rounding first puts both lines on whole pixel rows: 41.3 becomes 41.5, and the light
        // line below it lies at 42.5.
        const auto y = std::round (yForDb (db, inner)) + 0.5f;
        if (db == 0.0f)
            lines.push_back ({ left, right, y, HeaderLook::accentOrange.brighter (0.1f).withAlpha ((juce::uint8) 0x59), 1.2f });
        else
            lines.push_back ({ left, right, y, blackOf (0x1a), 1.0f });
        lines.push_back ({ left, right, y + 1.0f, whiteOf (0x0d), 0.8f });
    }
    return lines;
}

void drawTrack (juce::Graphics& g, juce::Rectangle<float> bar, const LevelBarsLook& look)
{
    // r1 and r2 lie one and two pixels inside the bar. Fills use their rounded forms, and f1 and
    // f2 are those same rounded rectangles as floats, so the edge lines meet the filled pixels.
    const auto r1 = lessOnePixel (bar);
    const auto r2 = lessOnePixel (r1);
    const auto ri = bar.toNearestInt(), r1i = r1.toNearestInt(), r2i = r2.toNearestInt();
    const auto f1 = r1i.toFloat(), f2 = r2i.toFloat();

    g.setColour (Shading::faded (black, look.trackOuterA));
    g.fillRect (ri);
    g.setColour (Shading::faded (black, look.trackInnerA));
    g.fillRect (r1i);
    // Two diagonal halves: a dark one fades from the top left corner to the centre, a light one
    // grows from the centre to the bottom right.
    fillRadial (g, r1i, blackOf (0x0d), f1.getTopLeft(), black.withAlpha ((juce::uint8) 0), f1.getCentre());
    fillRadial (g, r1i, juce::Colours::transparentWhite, f1.getCentre(), whiteOf (0x0a), f1.getBottomRight());

    verticalLine (g, f1.getX() + 0.5f, f1.getY(), f1.getBottom(), whiteOf (0x0d));
    verticalLine (g, f1.getRight() - 0.5f, f1.getY(), f1.getBottom(), blackOf (0x1a));
    g.setColour (whiteOf (0x08));
    g.drawLine (f1.getX(), f1.getY() + 0.5f, f1.getRight(), f1.getY() + 0.5f, 1.0f);
    fillVertical (g, r1i, blackOf (0x12), r1.getY(), blackOf (0x05), r1.getBottom(), r1.getX());

    // The ticks go over the shading but under the white layers that follow, which soften them.
    // They are measured over r1, so the dB range spans the track without its border.
    drawLines (g, railTickLines (r1));

    g.setColour (whiteOf (0x09));
    g.fillRect (r2i);
    verticalLine (g, f2.getX() + 1.0f, f2.getY() + 4.0f, f2.getBottom() - 4.0f, whiteOf (0x0e), 1.2f);
    fillVertical (g, r2i, whiteOf (0x0d), f2.getY(), juce::Colours::transparentWhite, f2.getBottom(), f2.getX());
    // Going 3 px further raises x / 3 by one, so neighbouring lines alternate: x = 12 gives 4 and
    // 0x03, x = 15 gives 5 and 0x04.
    for (int x = r2i.getX(); x < r2i.getRight(); x += 3)
        verticalLine (g, (float) x + 0.5f, f2.getY(), f2.getBottom(), whiteOf ((x / 3) % 2 == 0 ? 0x03 : 0x04));

    g.setColour (whiteOf (0x12));
    g.drawRect (ri, 1);
}

void drawBarTexture (juce::Graphics& g, juce::Rectangle<float> bar)
{
    const auto i = juce::Rectangle<float> (bar.getX() + 2.0f, bar.getY() + 2.0f, juce::jmax (bar.getWidth() - 4.0f, 0.0f), juce::jmax (bar.getHeight() - 4.0f, 0.0f)).toNearestInt();
    // Below this size, as with a very short bar, no texture is drawn.
    if (i.getWidth() < 4 || i.getHeight() < 10)
        return;
    // The clip cuts off specks that start at the edge and reach 1.2 px further. It is undone when
    // the function returns.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (i);
    const auto top = (float) i.getY(), bottom = (float) i.getBottom();

    fillVertical (g, i, whiteOf (0x06), top, whiteOf (0x02), bottom, (float) i.getX());
    for (int x = i.getX(); x < i.getRight(); x += 2)
        verticalLine (g, (float) x + 0.5f, top, bottom, whiteOf (x % 4 == 0 ? 0x05 : 0x03));

    g.setColour (whiteOf (0x04));
    // A new generator with a fixed seed repeats the same 40 fractions at each call. They are
    // scaled by the bar's size, so the specks spread or close up as its height changes.
    juce::Random speckles (0x4D1FF53E);
    for (int n = 0; n < 40; ++n)
    {
        const auto x = (float) i.getX() + speckles.nextFloat() * (float) i.getWidth();
        const auto y = top + speckles.nextFloat() * (float) i.getHeight();
        g.fillEllipse (x, y, 1.2f, 1.2f);
    }

    // The gradient runs from the middle to the left edge; the right half keeps the middle's
    // colour.
    g.setGradientFill (juce::ColourGradient (whiteOf (0x05), (float) (i.getX() + i.getWidth() / 2), top, juce::Colours::transparentWhite, (float) i.getX(), top, false));
    g.fillRect (i);
}

void drawLedBed (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    const auto& area = layout.barsArea;
    const auto radius = layout.wellRadius();
    // With these limits the top is always lighter than the bottom: dark 0.1 and topMul 0.5 give
    // 0.05 at the top and 0.1 at the bottom.
    const auto dark = juce::jlimit (0.05f, 0.14f, look.ledBedDark);
    const auto topMul = juce::jlimit (0.35f, 0.8f, look.ledBedTopMul);

    g.setGradientFill (juce::ColourGradient (Shading::faded (black, dark * topMul), area.getX(), area.getY(), Shading::faded (black, dark), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle (area, radius);

    // An area 50 px wide gets 6 px of shade on each side; narrow and wide ones stop at 4 and 10.
    const auto sideW = juce::jlimit (4.0f, 10.0f, 0.12f * area.getWidth());
    const auto side = Shading::faded (black, 0.18f * dark);
    const auto clear = black.withAlpha ((juce::uint8) 0);
    const auto middle = area.getCentreY();
    g.setGradientFill (juce::ColourGradient (side, area.getX(), middle, clear, area.getX() + sideW, middle, false));
    g.fillRect (area.withWidth (sideW));
    g.setGradientFill (juce::ColourGradient (clear, area.getRight() - sideW, middle, side, area.getRight(), middle, false));
    g.fillRect (area.withLeft (area.getRight() - sideW));

    // The vignette reaches the corners of the bars area.
    juce::ColourGradient vignette (clear, area.getCentre(), Shading::faded (black, 0.12f * dark), area.getTopLeft(), true);
    // Nothing darkens within 72 percent of the way to a corner. In an area of 60 by 80 the corner
    // is 50 px from the centre, so the shade starts at 36 px.
    vignette.addColour (0.72, clear);
    g.setGradientFill (vignette);
    g.fillRoundedRectangle (area, radius);
}

void drawSheen (juce::Graphics& g, const LevelBarsLayout& layout)
{
    const auto& area = layout.barsArea;
    // White fades out by 85 percent of the height, and the rest turns slightly dark towards the
    // bottom.
    juce::ColourGradient sheen (whiteOf (0x12), area.getX(), area.getY(), blackOf (0x08), area.getX(), area.getBottom(), false);
    sheen.addColour (0.35, whiteOf (0x0a));
    sheen.addColour (0.65, whiteOf (0x05));
    sheen.addColour (0.85, juce::Colours::transparentWhite);
    g.setGradientFill (sheen);
    g.fillRect (area);

    // One grain per 140 square pixels: 50 by 300 gives 107.
    const auto grains = juce::jlimit (60, 180, juce::roundToInt (area.getWidth() * area.getHeight() / 140.0f));
    juce::Random dust (0x3B4F1A91);
    for (int n = 0; n < grains; ++n)
    {
        // Each grain takes three numbers in a fixed order: x, y, then opacity. One more draw in
        // this loop would move the grains after it.
        const auto x = area.getX() + dust.nextFloat() * area.getWidth();
        const auto y = area.getY() + dust.nextFloat() * area.getHeight();
        g.setColour (Shading::faded (white, 0.028f + 0.024f * dust.nextFloat()));
        g.fillRect (x, y, 1.0f, 1.0f);
    }

    // A step of 4 flips bit 4 of x each time, so the two alphas alternate from any starting
    // column.
    drawColumnLines (g, area, 4, [] (int x)
                     { return whiteOf ((x & 4) != 0 ? 0x05 : 0x06); });

    const auto cornerRadius = juce::jlimit (10.0f, 26.0f, 0.24f * juce::jmin (area.getWidth(), area.getHeight()));
    for (const auto corner : { area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight() })
    {
        // The fade reaches as far as the area's centre, but the circle shows only its beginning. A
        // quarter of each circle lies within the area.
        g.setGradientFill (juce::ColourGradient (blackOf (0x08), corner, black.withAlpha ((juce::uint8) 0), area.getCentre(), true));
        g.fillEllipse (corner.x - cornerRadius, corner.y - cornerRadius, 2.0f * cornerRadius, 2.0f * cornerRadius);
    }
}

void drawGlass (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    const auto& area = layout.barsArea;
    const auto bx = area.getX(), by = area.getY(), B = area.getWidth(), H = area.getHeight();
    const auto radius = juce::jmin (10.0f, 0.5f * juce::jmin (H, B));
    {
        // The clip ends with this block, because the outline drawn afterwards lies half a pixel
        // outside the area and would be cut.
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (area, radius);
        g.reduceClipRegion (clip);

        const auto topA = 0.6f * juce::jlimit (0.0f, 0.2f, look.glassTopA);
        const auto hTop = 0.28f * H;
        juce::Path band;
        // The band starts at 12 percent of the width on the top edge, bends to 88 percent, drops
        // to 80 percent of hTop and curves back to the left.
        band.startNewSubPath (bx + 0.12f * B, by);
        band.cubicTo (bx + 0.34f * B, by + 0.12f * hTop, bx + 0.68f * B, by + 0.08f * hTop, bx + 0.88f * B, by);
        band.lineTo (bx + 0.84f * B, by + 0.8f * hTop);
        band.cubicTo (bx + 0.66f * B, by + hTop, bx + 0.32f * B, by + 0.94f * hTop, bx + 0.14f * B, by + 0.68f * hTop);
        band.closeSubPath();
        juce::ColourGradient bandFill (Shading::faded (white, topA), bx + B / 2.0f, by, juce::Colours::transparentWhite, bx + B / 2.0f, by + hTop, false);
        // The fade is quick at first: only a fifth of topA is left at 55 percent of the band.
        bandFill.addColour (0.55, Shading::faded (white, 0.2f * topA));
        g.setGradientFill (bandFill);
        g.fillPath (band);

        const auto diagA = 0.55f * juce::jlimit (0.0f, 0.2f, look.glassDiagA);
        const juce::Rectangle<float> streak (bx + 0.1f * B, by + 0.08f * H, 0.72f * B, 0.26f * H);
        // The bright point sits left of and above the ellipse's middle, so the streak looks
        // slanted.
        const juce::Point<float> centre (streak.getX() + 0.25f * streak.getWidth(), streak.getY() + 0.4f * streak.getHeight());
        juce::ColourGradient streakFill (Shading::faded (white, 0.42f * diagA), centre, juce::Colours::transparentWhite, streak.getBottomRight(), true);
        streakFill.addColour (0.46, Shading::faded (white, 0.1f * diagA));
        g.setGradientFill (streakFill);
        g.fillEllipse (streak);
    }
    g.setColour (blackOf (0x33));
    g.drawRoundedRectangle (area, radius, 1.0f);
    g.setColour (whiteOf (0x0f));
    // One pixel further in, the radius is one less, so the two outlines run parallel around the
    // corners.
    g.drawRoundedRectangle (bx + 1.0f, by + 1.0f, juce::jmax (B - 2.0f, 0.0f), juce::jmax (H - 2.0f, 0.0f), radius - 1.0f, 1.0f);
}
} // namespace LevelBarsDrawing

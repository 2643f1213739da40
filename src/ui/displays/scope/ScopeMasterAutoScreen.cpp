#include "ui/displays/scope/ScopeMasterAutoScreen.h"

#include "ui/render/ClearedImage.h"

#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

namespace ScopeMasterAutoScreen
{
namespace
{
using juce::Colour;
using juce::Rectangle;
using Shading::faded;

constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float screenRadius = 14.0f;

const Colour black { 0xff000000 };
const Colour white { 0xffffffff };
const Colour clear { 0x00000000 };

// Worked out once: each goes through hue, saturation and brightness, and a frame asks for them hundreds of times.
Colour teal()
{
    static const auto colour = HeaderLook::accentTeal.withSaturation (0.98f).withBrightness (0.98f);
    return colour;
}
Colour orange()
{
    static const auto colour = HeaderLook::accentOrange.withSaturation (0.9f).withBrightness (1.0f);
    return colour;
}

double fract (double v) { return v - std::floor (v); }

/** The screen's pseudo-random placement: the fraction of a scaled sine. */
float scatter (double scale, double phase) { return (float) fract (scale * std::sin (phase)); }

/** A gradient between two points through the stops in the order given (two stops at one position both stay). */
juce::ColourGradient gradient (juce::Point<float> from, juce::Point<float> to, bool radial, std::initializer_list<std::pair<double, Colour>> stops)
{
    juce::ColourGradient result;
    result.point1 = from;
    result.point2 = to;
    result.isRadial = radial;
    for (const auto& [position, colour] : stops)
        result.addColour (position, colour);
    return result;
}

/** An ellipse filled from its centre outward, reaching the last stop, transparent, at a point given relative to its
    box (beyond which the glow leaves pixels as they are). That point lies a few pixels from the centre of a box many
    times larger: the fill is held to the square around that circle, where alone it changes anything. Where the
    ellipse covers the whole square, a pixel clear of its edge, the square itself is filled (the same pixels, without
    the ellipse's outline made into an edge table at every fill). */
void glowEllipse (juce::Graphics& g, Rectangle<float> box, juce::Point<float> edge, std::initializer_list<std::pair<double, Colour>> stops)
{
    const auto centre = box.getCentre(), reach = box.getRelativePoint (edge.x, edge.y);
    const auto radius = centre.getDistanceFrom (reach);
    const auto square = Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre).getSmallestIntegerContainer().expanded (1);
    const auto a = 0.5f * box.getWidth() - 1.0f, b = 0.5f * box.getHeight() - 1.0f;
    const auto insideEllipse = [&] (juce::Point<int> corner)
    {
        const auto d = corner.toFloat() - centre;
        return (d.x * d.x) / (a * a) + (d.y * d.y) / (b * b) < 1.0f;
    };
    g.setGradientFill (gradient (centre, reach, true, stops));
    if (a > 0.0f && b > 0.0f && insideEllipse (square.getTopLeft()) && insideEllipse (square.getTopRight()) && insideEllipse (square.getBottomLeft())
        && insideEllipse (square.getBottomRight()))
    {
        g.fillRect (square);
        return;
    }
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (square);
    g.fillEllipse (box);
}

/** Boxes around the centre, within the area's height, that together fill most of the circle of that radius. */
juce::RectangleList<int> boxesWithin (juce::Point<float> centre, float radius, float height)
{
    juce::RectangleList<int> boxes;
    for (const auto across : { 0.3f, 0.55f, 0.75f, 0.9f })
    {
        const auto halfHeight = std::min (0.5f * height, radius * across);
        const auto halfWidth = std::sqrt (std::max (radius * radius - halfHeight * halfHeight, 0.0f));
        boxes.add (Rectangle<float> (2.0f * halfWidth, 2.0f * halfHeight).withCentre (centre).reduced (2.0f).toNearestIntEdges());
    }
    return boxes;
}

/** Where the clip lets anything through, to leave out the many small fills that would draw nothing at all (at the
    screen's corners, most of them): each would cost the renderer's walk through the clip. */
Rectangle<float> reachOf (const juce::Graphics& g) { return g.getClipBounds().toFloat(); }

Rectangle<int> pixelsAround (float left, float top, float right, float bottom)
{
    const auto x0 = (int) std::floor (left), y0 = (int) std::floor (top);
    return { x0, y0, (int) std::ceil (right) - x0, (int) std::ceil (bottom) - y0 };
}

/** The backdrop and its vignette, darkening towards the corners. */
void drawBackdrop (juce::Graphics& g, Rectangle<float> a, float fade)
{
    const Rectangle<float> inner (a.getX() + 1.0f, a.getY() + 1.0f, std::max (a.getWidth() - 2.0f, 0.0f), std::max (a.getHeight() - 2.0f, 0.0f));
    g.setColour (faded (black, 0.82f * fade));
    g.fillRoundedRectangle (inner, 12.0f);

    // The vignette is clear to 0.42 of the way to the corners: the pixels within are left out.
    const juce::Graphics::ScopedSaveState saved (g);
    for (const auto& box : boxesWithin (a.getCentre(), 0.42f * a.getCentre().getDistanceFrom (a.getBottomRight()), a.getHeight()))
        g.excludeClipRegion (box);
    g.setGradientFill (gradient (a.getCentre(), a.getBottomRight(), true,
                                 { { 0.0, clear }, { 0.42, clear }, { 1.0, faded (black, 0.46f * fade) }, { 1.0, faded (black, 0.48f * fade) } }));
    g.fillRoundedRectangle (inner, 12.0f);
}

/** The core glow, the drifting grid and the sweep band, over the backdrop. */
void drawBackground (juce::Graphics& g, Rectangle<float> a, const Frame& f)
{
    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    const auto I = f.intensity;
    const auto t = f.t;
    const auto reach = reachOf (g);

    for (int step = 5; step >= 0; --step)
    {
        const auto k = 0.2f * (float) step;
        const auto glowAlpha = (0.026f + 0.05f * (1.0f - k)) * I;
        const auto box = Rectangle<float> (w * (0.5f + 0.55f * k), h * (0.38f + 0.62f * k)).withCentre ({ x + w / 2.0f, y + h / 2.0f + f.drift });
        glowEllipse (g, box, { 0.52f, 0.52f }, { { 0.0, faded (teal(), glowAlpha) }, { 0.62, faded (teal(), 0.28f * glowAlpha) }, { 1.0, clear } });
    }

    const auto step = juce::jlimit (5.0f, 8.0f, h / 32.0f);
    const auto columnsFrom = x + (float) std::fmod (8.0 * t, (double) step);
    g.setColour (faded (teal(), 0.04f * I));
    for (int n = 0; columnsFrom + (float) n * step < x + w; ++n)
        if (const Rectangle<float> column ((float) juce::roundToInt (columnsFrom + (float) n * step), y, 1.0f, h); reach.intersects (column))
            g.fillRect (column);
    const auto rowsFrom = y + (float) std::fmod (4.0 * t, (double) step);
    g.setColour (faded (teal(), 0.028f * I));
    for (int n = 0; rowsFrom + (float) n * step < y + h; ++n)
        if (const Rectangle<float> row (x, (float) juce::roundToInt (rowsFrom + (float) n * step), w, 1.0f); reach.intersects (row))
            g.fillRect (row);

    const auto sweepLine = y + h * (float) std::fmod (0.075 * t, 1.0);
    const auto bandTop = sweepLine - 0.11f * h;
    // Below the sweep line the band is clear: its rows are left out (each path fill and gradient costs by the rows
    // it spans).
    const juce::Graphics::ScopedSaveState band (g);
    g.reduceClipRegion (Rectangle<float> (x, bandTop, w, 0.22f * h).withBottom ((float) std::floor (sweepLine) + 2.0f).getSmallestIntegerContainer());
    g.setGradientFill (gradient ({ x + w / 2.0f, bandTop }, { x + w / 2.0f, sweepLine }, false, { { 0.0, clear }, { 1.0, faded (black, 0.115f * I) }, { 1.0, clear } }));
    g.fillRect (Rectangle<float> (x, bandTop, w, 0.22f * h));
}

void drawInterference (juce::Graphics& g, Rectangle<float> a, const Frame& f, const Dashes& dashes)
{
    const auto x = a.getX(), y = a.getY(), w = a.getWidth(), h = a.getHeight();
    const auto I = f.intensity;
    const auto t = f.t;
    const auto reach = reachOf (g);

    for (size_t i = 0; i < dashes.count; ++i)
        if (const auto& dash = dashes.dashes[i]; reach.intersects (dash.box))
        {
            g.setColour (dash.colour);
            g.fillRect (dash.box);
        }

    constexpr std::array<float, 5> streakTop { 0.08f, 0.18f, 0.28f, 0.08f, 0.18f };
    constexpr std::array<float, 5> streakLength { 0.38f, 0.5f, 0.38f, 0.5f, 0.38f };
    for (int i = 0; i < 5; ++i)
    {
        const auto b = 0.5f + 0.5f * (float) std::sin ((0.72 + 0.13 * i) * t + 2.41 * i);
        if (b < 0.42f)
            continue;
        g.setColour (faded (i % 2 == 0 ? teal() : orange(), 0.02f * b * I));
        const auto x1 = x + w * scatter (17842.912, 19.191 * f.q2 + 31.731 * i);
        const auto y1 = y + h * streakTop[(size_t) i];
        const auto y2 = std::min (y1 + h * streakLength[(size_t) i], y + h);
        const auto x2 = x1 + 2.0f * (float) std::sin (0.91 * t + i);
        if (reach.intersects (Rectangle<float>::leftTopRightBottom (std::min (x1, x2), y1, std::max (x1, x2), y2).expanded (1.0f)))
            g.drawLine (x1, y1, x2, y2, 1.0f);
    }

    g.setColour (faded (white, 0.02f * I));
    for (int j = 0; j < 10; ++j)
    {
        const auto diameter = 0.45f + 0.7f * (0.5f + 0.5f * (float) std::sin (5.11 * j + 1.7 * t));
        const Rectangle<float> speck (x + w * scatter (31415.9, 9.17 * j + 47.23 * f.q2), y + h * scatter (27182.8, 4.71 * j + 13.57 * f.q2), diameter, diameter);
        if (reach.intersects (speck))
            g.fillEllipse (speck);
    }
}

/** The word's layers, its shapes laid out at the origin and drawn moved to the box's top-left corner. With kept
    layers given, those that keep their shape and offset from frame to frame come from their pictures (`shapes` tells
    which word they were made from). */
void drawWord (juce::Graphics& g, ScopeMasterAutoShapes::Word& word, juce::Point<float> boxOrigin, const Frame& f, ScopeMasterAutoWordLayers* layers,
               int shapes)
{
    const auto B = word.outline.getBounds() + boxOrigin;
    const auto bx = B.getX(), by = B.getY(), bw = B.getWidth(), bh = B.getHeight();
    const auto W = f.wordIntensity;
    const auto t = f.t;
    const auto big = f.big;
    const auto fillMoving = [&g, &word, boxOrigin] (Colour colour, float alpha, juce::Point<float> offset)
    {
        g.setColour (faded (colour, alpha));
        g.fillPath (word.outline, juce::AffineTransform::translation (boxOrigin + offset));
    };
    // The layers that stay put relative to the word are numbered in the order they are drawn.
    int layer = 0;
    const auto lay = [&] (const juce::Path& shape, Colour colour, float alpha, juce::Point<float> offset)
    {
        if (layers == nullptr)
        {
            g.setColour (faded (colour, alpha));
            g.fillPath (shape, juce::AffineTransform::translation (boxOrigin + offset));
        }
        else if (alpha > 0.0f)
        {
            layers->lay (g, layer, shapes, shape, boxOrigin, offset, colour, alpha);
        }
        ++layer;
    };
    const auto fill = [&] (Colour colour, float alpha, juce::Point<float> offset = {})
    { lay (word.outline, colour, alpha, offset); };
    // The strokes in the order of ScopeMasterAutoShapes::strokeThicknesses: 10, 6, 3, 1.4 and 1.1 pixels.
    const auto stroke = [&] (size_t thickness, Colour colour, float alpha, juce::Point<float> offset = {})
    { lay (word.strokes[thickness], colour, alpha, offset); };

    for (int step = 5; step >= 0; --step)
    {
        const auto k = 0.2f * (float) step;
        const auto box = Rectangle<float> (bw * (1.08f + 0.96f * k), bh * (1.02f + 0.92f * k)).withCentre (B.getCentre());
        glowEllipse (g, box, { 0.52f, 0.54f }, { { 0.0, faded (teal(), (0.022f + 0.04f * (1.0f - k)) * W) }, { 0.62, faded (teal(), 0.012f * W) }, { 1.0, clear } });
    }

    fill (black, 0.42f * W, { 0.0f, 2.5f });
    for (const auto& [spread, strength] : { std::pair { 1.0f, 1.0f }, std::pair { 0.6f, 1.5f }, std::pair { 0.32f, 2.25f } })
    {
        fill (teal().darker (0.15f), 0.04f * strength * W, { -1.9f * spread, 0.9f * spread });
        fill (orange().darker (0.05f), 0.022f * strength * W, { 1.7f * spread, 1.1f * spread });
    }

    const auto glow = teal().brighter (0.32f);
    stroke (0, glow, 0.055f * W);
    stroke (1, glow, 0.11f * W);
    stroke (2, glow, 0.22f * W);
    stroke (3, teal().brighter (0.45f), (0.075f + 0.03f * f.ease) * W, { -0.6f, 0.0f });
    stroke (4, orange().brighter (0.12f), 0.045f * W, { 0.8f, 0.6f });

    fill (teal().brighter (0.24f), 0.22f * W, { -1.6f, 0.0f });
    fill (orange().brighter (0.1f), 0.09f * W, { 1.4f, 0.8f });

    for (int i = 0; i < 4; ++i)
    {
        const auto v = by + bh * (float) std::fmod (0.055 * t + 0.17 + 0.21 * i, 1.0);
        const auto sliceHeight = std::max ((0.024f + 0.006f * (float) (i % 2)) * big, 1.6f);
        const juce::Graphics::ScopedSaveState slice (g);
        g.reduceClipRegion (pixelsAround (bx - 2.0f, v, bx + bw + 2.0f, v + sliceHeight));
        const auto d = (0.55f + 0.24f * (float) i) * (float) std::sin ((2.7 + 0.43 * i) * t + 1.91 * i);
        fillMoving (teal().brighter (0.28f), 0.06f * W, { d, 0.0f });
        fillMoving (orange().brighter (0.08f), 0.032f * W, { -0.65f * d, 0.5f });
    }

    if (f.glitch > 0.01f)
    {
        const auto J = f.glitchShift;
        fillMoving (orange().brighter (0.05f), 0.24f * f.glitch * W, { -J, 1.0f });
        fillMoving (teal().brighter (0.55f), 0.24f * f.glitch * W, { J, -1.0f });
        const auto u = by + bh * (0.32f + 0.18f * (float) std::sin (19.0 * t));
        const juce::Graphics::ScopedSaveState band (g);
        g.reduceClipRegion (pixelsAround (bx, u, bx + bw, u + std::max (0.075f * big, 2.0f)));
        fillMoving (white, 0.25f * f.glitch * W, { 1.6f * J, 0.0f });
    }

    fill (teal().brighter (0.34f), (0.92f + 0.08f * f.ease) * W);
    fill (white, (0.1f + 0.05f * f.ease) * W, { 0.0f, -1.0f });

    {
        const juce::Graphics::ScopedSaveState lines (g);
        g.reduceClipRegion (B.expanded (3.0f).getSmallestIntegerContainer());
        const auto step = std::max (0.08f * big, 3.0f);
        const auto rowsFrom = by + (float) std::fmod (2.0 * t, (double) step);
        g.setColour (faded (black, 0.085f * W));
        for (int n = 0; rowsFrom + (float) n * step < by + bh; ++n)
            g.fillRect (Rectangle<float> (bx, (float) juce::roundToInt (rowsFrom + (float) n * step), bw, 1.0f));
    }

    const auto glint = teal().brighter (0.45f);
    const auto c = 0.075f * (0.5f + 0.5f * (float) std::sin (8.7 * t));
    for (int i = 0; i < 4; ++i)
    {
        const auto gw = (0.28f + 0.1f * (float) i) * bw;
        const auto gx = bx + bw / 2.0f - gw / 2.0f + 5.0f * (float) std::sin ((2.1 + i) * t);
        const auto gy = by + bh * (float) std::fmod (0.19 * i + c + 0.035 * t, 1.0);
        g.setGradientFill (gradient ({ gx, gy }, { gx + 0.52f * gw, gy }, false,
                                     { { 0.0, teal().withAlpha ((juce::uint8) 0) }, { 1.0, faded (glint, 0.045f * W) }, { 1.0, teal().withAlpha ((juce::uint8) 0) } }));
        g.fillRect (Rectangle<float> (gx, gy, gw, 1.0f));
    }

    for (int k = 4; k >= 1; --k)
    {
        const auto row = (float) juce::roundToInt (by + bh / 2.0f + 0.018f * (float) k * big);
        g.setColour (faded (glint, (0.05f / (float) k) * W));
        g.fillRect (Rectangle<float> (bx - 0.05f * big, row, bw + 0.1f * big, 1.0f));
    }
}

/** The caption's glow, from the picture kept of it when one is given. Its box stays put and its colours (whole
    bytes of alpha) take a few values over a pass, so the picture is painted again only every few frames; an image of
    one gradient fill, laid at whole pixels, gives the pixels of the fill itself. */
void drawCaptionGlow (juce::Graphics& g, const CaptionGlow& glow, KeptCaptionGlow* kept)
{
    const auto fill = [&glow] (juce::Graphics& target)
    {
        target.setGradientFill (gradient (glow.box.getCentre(), glow.box.getBottomRight(), true, { { 0.0, glow.centre }, { 0.65, glow.middle }, { 1.0, clear } }));
        target.fillEllipse (glow.box);
    };
    if (kept == nullptr)
    {
        fill (g);
        return;
    }
    if (! (kept->shown == glow))
        kept->picture.invalidate();
    kept->shown = glow;
    const auto pixels = glow.box.getSmallestIntegerContainer().expanded (1);
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (pixels.getPosition().toFloat()));
    kept->picture.draw (g, pixels.getWidth(), pixels.getHeight(), [&] (juce::Graphics& picture)
                        {
                            ++kept->builds;
                            picture.addTransform (juce::AffineTransform::translation (-pixels.getPosition().toFloat()));
                            fill (picture); });
}

/** The caption's glyphs. */
struct Caption
{
    const juce::GlyphArrangement& glyphs;

    void draw (juce::Graphics& g, juce::Point<float> offset, Colour colour) const
    {
        g.setColour (colour);
        glyphs.draw (g, juce::AffineTransform::translation (offset));
    }
};

/** The caption's fifteen copies (the faint ones around it, the text and its highlight) at that intensity. */
void drawCaptionCopies (juce::Graphics& g, Rectangle<float> box, const Caption& caption, float intensity)
{
    const auto ink = orange().interpolatedWith (teal(), 0.32f);
    const auto A = 0.92f * intensity;
    struct Copy
    {
        float dx, dy;
        Colour colour;
        float alpha;
    };
    const Copy copies[] = {
        { -2.42f, 0.0f, ink, 0.065f },
        { 2.42f, 0.0f, ink, 0.065f },
        { 0.0f, -1.98f, ink, 0.065f },
        { 0.0f, 1.98f, ink, 0.065f },
        { -1.32f, 0.0f, ink, 0.13f },
        { 1.32f, 0.0f, ink, 0.13f },
        { 0.0f, -1.08f, ink, 0.13f },
        { 0.0f, 1.08f, ink, 0.13f },
        { -0.55f, 0.0f, ink, 0.24f },
        { 0.55f, 0.0f, ink, 0.24f },
        { 0.0f, -0.45f, ink, 0.24f },
        { 0.0f, 0.45f, ink, 0.24f },
        { 2.0f, 2.0f, ink, 0.24f },
        { 0.0f, 0.0f, ink, 0.95f },
        { 0.0f, -1.0f, white, 0.11f }
    };
    for (const auto& copy : copies)
        caption.draw (g, { box.getX() + copy.dx, box.getY() + copy.dy }, faded (copy.colour, copy.alpha * A));
}

void drawCaptionAndBar (juce::Graphics& g, const TextBlock& block, const Caption& caption, const Frame& f, float progress, KeptCaptionGlow* keptGlow,
                        KeptCaptionCopies* keptCopies)
{
    const auto I = f.intensity;
    const auto t = f.t;
    const auto box = block.captionBox;

    const auto pulse = 0.72f + 0.28f * (0.5f + 0.5f * (float) std::sin (3.1 * t));
    const auto glowBox = box.withSizeKeepingCentre (std::max (box.getWidth() * 1.2f, 0.0f), std::max (box.getHeight() * 2.1f, 0.0f));
    drawCaptionGlow (g, { glowBox, faded (orange(), 0.05f * I * pulse), faded (teal(), 0.014f * I) }, keptGlow);

    // Faded in, the intensity stays between 0.78 and 1: the copies come from the picture of them at the nearest
    // 128th, which is within a level of them at the frame's own.
    const auto level = juce::roundToInt (I * captionLevelsPerUnit) - firstCaptionLevel;
    if (keptCopies != nullptr && f.fade >= 1.0f && level >= 0 && level < (int) keptCopies->size())
        (*keptCopies)[(size_t) level].draw (
            g, box, [box]
            { return box.expanded (6.0f).getSmallestIntegerContainer(); },
            [&] (juce::Graphics& canvas)
            { drawCaptionCopies (canvas, box, caption, (float) (level + firstCaptionLevel) / captionLevelsPerUnit); });
    else
        drawCaptionCopies (g, box, caption, I);
    const auto A = 0.92f * I;

    const auto barX = block.barX, barY = block.barY, barW = block.barWidth;
    g.setColour (faded (teal(), 0.14f * I));
    g.fillRoundedRectangle (Rectangle<float> (barX - 1.0f, barY - 1.0f, std::max (barW + 2.0f, 0.0f), 4.0f), 2.0f);

    const auto fillWidth = std::max (juce::jlimit (0.0f, 1.0f, progress), 0.035f) * barW;
    g.setGradientFill (juce::ColourGradient (faded (orange(), 0.9f * I), barX, barY + 1.0f, faded (teal(), A), barX + fillWidth, barY + 1.0f, false));
    g.fillRoundedRectangle (Rectangle<float> (barX, barY, fillWidth, 2.0f), 1.0f);

    g.setColour (faded (teal().brighter (0.35f), 0.34f * I));
    g.fillEllipse (Rectangle<float> (5.0f, 5.0f).withCentre ({ barX + f.sweep * barW, barY }));
}

void drawScanlines (juce::Graphics& g, Rectangle<float> a, const Frame& f)
{
    const auto strong = faded (black, 0.036f * f.intensity), weak = faded (black, 0.022f * f.intensity);
    const auto reach = reachOf (g);
    for (auto yl = a.getY() + 1.0f; yl < a.getBottom(); yl += 4.0f)
        if (const Rectangle<float> row (a.getX(), (float) juce::roundToInt (yl), a.getWidth(), 1.0f); reach.intersects (row))
        {
            g.setColour ((long) std::floor (yl) % 8 == 0 ? strong : weak);
            g.fillRect (row);
        }
}
/** Everything over the backdrop, in order. */
void drawLayers (juce::Graphics& g, Rectangle<float> area, const Frame& f, const Dashes& dashes, float progress, WordFont font, Kept* keptAll)
{
    auto* kept = keptAll != nullptr ? &keptAll->shapes : nullptr;
    auto* keptGlow = keptAll != nullptr ? &keptAll->captionGlow : nullptr;
    drawBackground (g, area, f);
    drawInterference (g, area, f, dashes);
    const auto block = textBlockFor (area, f);
    const juce::Point<float> wordSize { block.wordBox.getWidth(), block.wordBox.getHeight() };
    const juce::Point<float> captionSize { block.captionBox.getWidth(), block.captionBox.getHeight() };
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    std::optional<ScopeMasterAutoShapes::Word> madeWord;
    auto& word = kept != nullptr ? kept->word (wordSize, f.big, font, pixelScale)
                                 : madeWord.emplace (ScopeMasterAutoShapes::wordFor (wordSize, f.big, font, pixelScale));
    // The word and the caption are left out where the clip does not reach what they draw (a corner of the screen).
    const auto wordPlace = ScopeMasterAutoWordLayers::wordPlace (block.wordBox.getPosition(), pixelScale);
    const auto wordBounds = word.outline.getBounds() + wordPlace;
    const auto wordReach = wordBounds.expanded (12.0f + 0.05f * f.big); // strokes, offsets, halo, glints and grille
    if (! wordBounds.isEmpty() && g.clipRegionIntersects (wordReach.getSmallestIntegerContainer()))
    {
        // Held to what the word reaches: the renderer makes every fill's edge table as tall as the clip.
        const juce::Graphics::ScopedSaveState reach (g);
        g.reduceClipRegion (wordReach.getSmallestIntegerContainer());
        drawWord (g, word, wordPlace, f, keptAll != nullptr ? &keptAll->wordLayers : nullptr, kept != nullptr ? kept->wordBuilds() : 0);
    }
    const auto captionReach = block.captionBox.withSizeKeepingCentre (1.2f * block.captionBox.getWidth(), 2.1f * block.captionBox.getHeight())
                                  .getUnion ({ block.barX - 4.0f, block.barY - 4.0f, block.barWidth + 8.0f, 10.0f })
                                  .expanded (3.0f);
    if (g.clipRegionIntersects (captionReach.getSmallestIntegerContainer()))
    {
        std::optional<juce::GlyphArrangement> madeCaption;
        const auto& glyphs = kept != nullptr ? kept->caption (captionSize, f.mid) : madeCaption.emplace (ScopeMasterAutoShapes::captionFor (captionSize, f.mid));
        drawCaptionAndBar (g, block, { glyphs }, f, progress, keptGlow, keptAll != nullptr ? &keptAll->captionCopies : nullptr);
    }
    drawScanlines (g, area, f);
}

/** The screen's outline, rounded by screenRadius, and its area split where the rounded corners cut it: the rectangles
    they leave whole and the four corner squares, as large as the rounding and grown to whole pixels, each less those
    before it (on a screen smaller than two roundings they would overlap). */
Outline outlineOf (Rectangle<float> area)
{
    Outline outline { area, {}, juce::RectangleList<int> (area.getSmallestIntegerContainer()), {} };
    outline.shape.addRoundedRectangle (area, screenRadius);
    const auto cornerAt = [] (float x, float y)
    { return Rectangle<float> (x, y, screenRadius, screenRadius).getSmallestIntegerContainer(); };
    const auto right = area.getRight() - screenRadius, bottom = area.getBottom() - screenRadius;
    const std::array<Rectangle<int>, 4> squares { cornerAt (area.getX(), area.getY()), cornerAt (right, area.getY()), cornerAt (area.getX(), bottom),
                                                  cornerAt (right, bottom) };
    for (size_t i = 0; i < squares.size(); ++i)
    {
        outline.corners[i] = juce::RectangleList<int> (squares[i]);
        for (size_t before = 0; before < i; ++before)
            outline.corners[i].subtract (squares[before]);
        outline.whole.subtract (squares[i]);
    }
    return outline;
}

/** The whole screen: the backdrop, from the kept picture once faded in, and everything over it. */
void drawScreen (juce::Graphics& g, Rectangle<float> area, const Frame& f, const Dashes& dashes, float progress, WordFont font, Kept* kept)
{
    if (kept != nullptr && f.fade >= 1.0f)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation (area.getX(), area.getY()));
        kept->backdrop.draw (g, juce::roundToInt (area.getWidth()), juce::roundToInt (area.getHeight()), [&] (juce::Graphics& picture)
                             {
                                 ++kept->backdropBuilds;
                                 drawBackdrop (picture, area.withZeroOrigin(), 1.0f); });
    }
    else
    {
        drawBackdrop (g, area, f.fade);
    }
    drawLayers (g, area, f, dashes, progress, font, kept);
}

/** One corner of the screen: the screen drawn into an image of the corner square and laid through the rounded
    outline, so that the renderer's costly outline clip covers a few pixels instead of every fill of the frame. */
void drawCorner (juce::Graphics& g, const Outline& outline, const juce::RectangleList<int>& cornerPixels, juce::Image& image, const Frame& f,
                 const Dashes& dashes, float progress, WordFont font, Kept* kept)
{
    const auto area = outline.area;
    const auto corner = cornerPixels.getBounds();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto toImage = juce::AffineTransform::translation ((float) -corner.getX(), (float) -corner.getY()).scaled (scale);
    clearedImage (image, juce::Image::ARGB, std::max (1, (int) std::ceil ((float) corner.getWidth() * scale)), std::max (1, (int) std::ceil ((float) corner.getHeight() * scale)));
    {
        juce::Graphics picture (image);
        picture.addTransform (toImage);
        drawScreen (picture, area, f, dashes, progress, font, kept);
    }
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cornerPixels);
    g.reduceClipRegion (outline.shape);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, toImage.inverted());
}
} // namespace

Frame frameAt (double secondsSinceStart, float areaHeight) noexcept
{
    Frame f;
    const auto t = std::max (secondsSinceStart, 0.0);
    const auto h = areaHeight;
    f.t = t;
    f.fade = (float) juce::jlimit (0.0, 1.0, t / 0.22);
    f.intensity = f.fade * (float) (0.78 + 0.22 * (0.5 + 0.5 * std::sin (twoPi * 0.44 * t)));
    const auto u = 0.5 + 0.5 * std::sin (twoPi * 0.155 * t - juce::MathConstants<double>::halfPi);
    f.ease = (float) (u * u * (3.0 - 2.0 * u));
    f.wordIntensity = f.intensity * (0.24f + 0.76f * f.ease);
    const auto v = std::fmod (t + 0.43 * std::sin (0.71 * t), 7.4);
    f.glitch = v > 7.12 ? (float) juce::jlimit (0.0, 1.0, (7.4 - v) / 0.28) : 0.0f;
    f.glitchShift = (float) (1.4 + 1.2 * std::sin (41.0 * t)) * f.glitch;
    f.wobbleX = (float) (0.55 * std::sin (1.17 * t) + 0.22 * std::sin (3.91 * t));
    f.wobbleY = (float) (0.38 * std::sin (0.83 * t + 1.4));
    f.sweep = (float) std::fmod (0.145 * t, 1.0);
    f.drift = h * (float) (-0.01 + 0.006 * std::sin (0.52 * t));
    f.big = juce::jlimit (44.0f, 80.0f, 0.36f * h);
    f.mid = juce::jlimit (13.0f, 22.0f, 0.105f * h);
    f.small = juce::jlimit (5.0f, 11.0f, 0.035f * h);
    f.q = std::floor (18.0 * t);
    f.q2 = std::floor (2.0 * t);
    return f;
}

Dashes dashesFor (juce::Rectangle<float> area, const Frame& f) noexcept
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    Dashes result;
    for (int i = 0; i < (int) result.dashes.size(); ++i)
    {
        const auto b = 0.5f + 0.5f * (float) std::sin (6.127 * i + 3.37 * f.q);
        const auto px = x + w * scatter (43758.547, 12.9898 * i + 78.233 * f.q);
        const auto end = std::min (px + 2.0f + 14.0f * b, x + w);
        if (end <= px)
            continue;
        const auto py = (float) juce::roundToInt (y + h * scatter (24634.635, 39.3467 * i + 11.135 * f.q));
        result.dashes[result.count++] = { { px, py, end - px, 1.0f }, faded (i % 7 == 0 ? orange() : teal(), (0.012f + 0.02f * b) * f.intensity) };
    }
    return result;
}

TextBlock textBlockFor (juce::Rectangle<float> area, const Frame& f) noexcept
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    TextBlock b;
    b.total = f.small + 1.06f * f.big + 1.42f * f.mid + 15.0f;
    b.top = y + 0.48f * (h - b.total);
    b.wordBox = { x + 0.196f * w + f.wobbleX, b.top + f.wobbleY, std::max (0.608f * w, 0.0f), std::max (1.06f * f.big, 0.0f) };
    b.captionBox = { x + 0.18f * w, b.top + 1.06f * f.big + f.small, 0.64f * w, 1.42f * f.mid };
    b.barX = x + 0.28f * w;
    b.barWidth = 0.44f * w;
    b.barY = b.captionBox.getY() + 1.42f * f.mid + 9.0f;
    return b;
}

void draw (juce::Graphics& g, juce::Rectangle<float> area, const Frame& f, float progress, WordFont font, Kept* kept)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    // Within the rectangles that the screen's rounding leaves whole the frame is drawn under a plain clip, which the
    // renderer fills far faster than under the rounded outline and to the same pixels; each corner goes through the
    // outline as one small picture.
    // The dashes lie the same in every pass: placed once.
    const auto dashes = dashesFor (area, f);
    std::optional<Outline> madeOutline;
    auto& outline = kept != nullptr ? kept->outline : madeOutline;
    if (! outline.has_value() || outline->area != area)
        outline = outlineOf (area);
    {
        const juce::Graphics::ScopedSaveState within (g);
        g.reduceClipRegion (outline->whole);
        drawScreen (g, area, f, dashes, progress, font, kept);
    }
    std::array<juce::Image, 4> madeCorners;
    auto& cornerImages = kept != nullptr ? kept->corners : madeCorners;
    for (size_t i = 0; i < outline->corners.size(); ++i)
        if (const auto& corner = outline->corners[i]; ! corner.isEmpty() && g.clipRegionIntersects (corner.getBounds()))
            drawCorner (g, *outline, corner, cornerImages[i], f, dashes, progress, font, kept);
}
} // namespace ScopeMasterAutoScreen

/*
 * Paints the still layers of the scope's picture with JUCE fills, strokes and gradients: the case
 * from back to front, the grid with its labels, and the glass. Small helpers at the top build the
 * rectangles, strokes, gradients and rounded clips that the painters share. Each painter sets its
 * own colour or fill before it draws, and those that narrow the clip do so inside a saved state,
 * so the clip ends with the block. FaceCorners alone keeps anything between paints: four corner
 * pictures that are tied to a key.
 */
#include "ui/displays/scope/ScopeScreen.h"

#include "ui/displays/scope/ScopeGrid.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
using juce::Colours::black;
using juce::Colours::white;
using Shading::tone;

/** A rectangle whose size is never below 0. */
juce::Rectangle<float> box (float x, float y, float w, float h) { return { x, y, std::max (w, 0.0f), std::max (h, 0.0f) }; }

juce::Rectangle<float> box (juce::Rectangle<int> r) { return r.toFloat(); }

// The stroke is centred on the rectangle's edge, so half the thickness falls outside it. That is
// why callers inset by half pixels: a 1 px stroke on an edge at 0.5 covers exactly the pixel from
// 0 to 1.
void outline (juce::Graphics& g, juce::Rectangle<float> r, float radius, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRoundedRectangle (r, radius, thickness);
}

void line (juce::Graphics& g, float x1, float y, float x2, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (x1, y, x2, y, thickness);
}

// Narrows the clip and does not restore it, so the caller must hold a ScopedSaveState around the
// call and the drawing that needs it.
void clipToRounded (juce::Graphics& g, juce::Rectangle<float> r, float radius)
{
    juce::Path shape;
    shape.addRoundedRectangle (r, radius);
    g.reduceClipRegion (shape);
}

// Both end points share one x, so the colour changes with y alone, from the rectangle's top to its
// bottom.
juce::ColourGradient vertical (juce::Colour top, juce::Colour bottom, juce::Rectangle<float> r)
{
    return { top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false };
}

juce::ColourGradient horizontal (juce::Colour left, juce::Colour right, juce::Rectangle<float> r)
{
    return { left, r.getX(), r.getY(), right, r.getRight(), r.getY(), false };
}

void paintBody (juce::Graphics& g, float w, float h)
{
    const auto r = box (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    g.setGradientFill ({ HeaderLook::metalBaseTop, 0.5f, 0.5f, HeaderLook::metalBaseBot, 0.5f, h - 0.5f, false });
    g.fillRoundedRectangle (r, 12.0f);
    outline (g, r, 12.0f, 1.0f, tone (black, 0x1c));
    // Sits one pixel further in than the dark outline: that one covers the pixel from 0 to 1, this
    // one the pixel from 1 to 2, so the two never mix.
    outline (g, box (1.5f, 1.5f, w - 3.0f, h - 3.0f), 11.5f, 1.0f, tone (white, 0x17));
    // The body starts at 0.5 and its corners have radius 12, so its straight top edge begins at
    // 12.5; the highlight stays off the rounding.
    line (g, 12.5f, 1.0f, w - 12.5f, 1.2f, tone (white, 0x42));
}

void paintRecess (juce::Graphics& g, float w, float h)
{
    const auto r = box (8.5f, 8.5f, w - 17.0f, h - 17.0f);
    g.setGradientFill (vertical (tone (HeaderLook::inkDark, 0x47), tone (HeaderLook::inkDark, 0x24), r));
    g.fillRoundedRectangle (r, 6.0f);
    // Inset by 9.0 with a 1 px stroke, this covers 8.5 to 9.5, so its outer side meets the edge of
    // the fill; the radius shrinks by the same half pixel.
    outline (g, box (9.0f, 9.0f, w - 18.0f, h - 18.0f), 5.5f, 1.0f, tone (black, 0x1a));
    outline (g, box (9.1f, 9.1f, w - 18.2f, h - 18.2f), 5.4f, 1.0f, tone (white, 0x1a));
}

void paintTopBar (juce::Graphics& g, juce::Rectangle<int> t)
{
    // Clamping in box is not enough for an empty bar: at width 0 the lines below would still run
    // between x + 12 and x - 4.
    if (t.getWidth() <= 0 || t.getHeight() <= 0)
        return;
    const auto b = box ((float) t.getX() + 4.0f, (float) t.getY() + 2.0f, (float) t.getWidth() - 8.0f, (float) t.getHeight() - 4.0f);
    g.setGradientFill (vertical (tone (black, 0x4c), tone (black, 0x2e), b));
    g.fillRoundedRectangle (b, 8.0f);
    // The lines stop 8 px short of each end, which is the corner radius, so they follow only the
    // straight part of the edges.
    const auto x1 = b.getX() + 8.0f, x2 = b.getRight() - 8.0f;
    line (g, x1, b.getY() + 0.8f, x2, 1.5f, tone (black, 0x40));
    line (g, x1, b.getY() + 2.0f, x2, 1.0f, tone (black, 0x1a));
    line (g, x1, b.getBottom() - 0.5f, x2, 1.0f, tone (white, 0x1a));
    outline (g, b, 8.0f, 0.8f, tone (black, 0x1f));
}

// Fills the whole plate, middle included; paintWell and paintFace must come later, as they paint
// over it.
void paintBezel (juce::Graphics& g, juce::Rectangle<int> screen)
{
    const auto s = box ((float) screen.getX() + 0.5f, (float) screen.getY() + 0.5f, (float) screen.getWidth() - 1.0f, (float) screen.getHeight() - 1.0f);
    juce::ColourGradient metal (HeaderLook::metalBaseTop.brighter (0.16f), s.getTopLeft(), HeaderLook::metalShadow.darker (0.14f), s.getBottomRight(), false);
    metal.addColour (0.38, HeaderLook::metalBaseTop);
    metal.addColour (0.72, HeaderLook::metalBaseBot.darker (0.08f));
    g.setGradientFill (metal);
    g.fillRoundedRectangle (s, 14.0f);

    const auto bevel = box (s.getX() + 3.0f, s.getY() + 2.8f, s.getWidth() - 6.0f, s.getHeight() - 5.6f);
    // Light at the top left and dark at the bottom right, clear halfway, so the edge looks raised
    // without tinting the metal in between.
    juce::ColourGradient bevelShade (tone (white, 0x21), bevel.getTopLeft(), tone (black, 0x1c), bevel.getBottomRight(), false);
    bevelShade.addColour (0.5, juce::Colours::transparentBlack);
    g.setGradientFill (bevelShade);
    g.drawRoundedRectangle (bevel, 12.0f, 1.2f);

    outline (g, s.reduced (0.8f), 13.2f, 1.1f, tone (white, 0x29));
    outline (g, s.reduced (0.2f), 13.8f, 1.0f, tone (black, 0x29));
    outline (g, s.reduced (2.0f), 12.0f, 1.0f, tone (white, 0x12));
}

// Fills the plot and 2 px around it; once paintFace has covered the plot, only the rim remains
// visible. Each radius is the face's 14 plus the expansion (2 gives 16, 0.9 gives 14.9), which
// keeps all the curves concentric. A change to the face's radius has to be carried through here.
void paintWell (juce::Graphics& g, juce::Rectangle<float> p, juce::Colour accent)
{
    const juce::Graphics::ScopedSaveState saved (g);
    clipToRounded (g, p.expanded (3.0f), 17.0f);
    const auto well = p.expanded (2.0f);
    juce::ColourGradient shade (tone (black, 0x4c), well.getTopLeft(), tone (black, 0x7a), well.getBottomRight(), false);
    shade.addColour (0.38, tone (black, 0x2e));
    g.setGradientFill (shade);
    g.fillRoundedRectangle (well, 16.0f);
    outline (g, well.reduced (0.8f), 15.2f, 1.0f, tone (white, 0x09));
    outline (g, p.expanded (0.9f), 14.9f, 1.3f, tone (black, 0x57));
    outline (g, p.expanded (1.8f), 15.8f, 1.2f, tone (accent, 0x13));
}

void paintFace (juce::Graphics& g, juce::Rectangle<float> p)
{
    g.setGradientFill (vertical (HeaderLook::screenBase, HeaderLook::screenInner, p));
    g.fillRoundedRectangle (p, 14.0f);
    {
        // The edge shades below are square strips, so without this clip they would spill past the
        // rounded corners. The block ends the clip before the outlines are drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        clipToRounded (g, p, 14.0f);
        const auto top = box (p.getX(), p.getY(), p.getWidth(), 14.0f);
        g.setGradientFill (vertical (tone (black, 0x29), juce::Colours::transparentBlack, top));
        g.fillRect (top);
        const auto left = box (p.getX(), p.getY(), 14.0f, p.getHeight());
        g.setGradientFill (horizontal (tone (black, 0x1f), juce::Colours::transparentBlack, left));
        g.fillRect (left);
        // Runs the other way from the top strip, clear first and dark last, so the darkest row
        // lies on the face's edge.
        const auto bottom = box (p.getX(), p.getBottom() - 12.0f, p.getWidth(), 12.0f);
        g.setGradientFill (vertical (juce::Colours::transparentBlack, tone (black, 0x1a), bottom));
        g.fillRect (bottom);
    }
    outline (g, box (p.getX() + 0.5f, p.getY() + 0.5f, p.getWidth() - 1.0f, p.getHeight() - 1.0f), 13.5f, 1.0f, tone (black, 0x61));
    outline (g, box (p.getX() + 1.4f, p.getY() + 1.4f, p.getWidth() - 2.8f, p.getHeight() - 2.8f), 12.6f, 0.8f, tone (white, 0x0e));
}

// Three rings that grow wider and fainter outward. The innermost starts 1.5 px outside the plot,
// so none touches the face, and the outermost ends at 8 px, inside the 9 px clip.
void paintOuterGlow (juce::Graphics& g, juce::Rectangle<float> p, juce::Colour accent)
{
    const juce::Graphics::ScopedSaveState saved (g);
    clipToRounded (g, p.expanded (9.0f), 23.0f);
    outline (g, p.expanded (2.0f), 16.0f, 1.0f, tone (accent, 0x1a));
    outline (g, p.expanded (4.5f), 18.5f, 1.6f, tone (accent, 0x0e));
    outline (g, p.expanded (7.0f), 21.0f, 2.0f, tone (accent, 0x07));
}

/** The label in fourteen passes (a drop shadow, two rings of glow, the face), each fitted into the box on one line. */
void drawGlowLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification, juce::Colour colour)
{
    // Moves the box and not the text: every pass fits the same string into the same size, so all
    // of them break and scale alike and stay aligned.
    const auto pass = [&] (juce::Colour c, int dx, int dy)
    {
        g.setColour (c);
        g.drawFittedText (text, area.translated (dx, dy), justification, 1);
    };
    // The order matters: the shadow lies under everything, the fainter wide ring under the
    // stronger narrow one, and the nearly opaque face comes last so the glow cannot blur it.
    pass (tone (black, 0x8c), 0, 1);
    constexpr juce::Point<int> outerRing[] = { { 2, 0 }, { -2, 0 }, { 0, 2 }, { 0, -2 }, { 2, 2 }, { 2, -2 }, { -2, 2 }, { -2, -2 } };
    constexpr juce::Point<int> innerRing[] = { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } };
    for (const auto offset : outerRing)
        pass (tone (colour, 0x1a), offset.x, offset.y);
    for (const auto offset : innerRing)
        pass (tone (colour, 0x2e), offset.x, offset.y);
    pass (tone (colour.brighter (0.45f), 0xf2), 0, 0);
}

/** Where the glass's parts lie: the two reflections (ellipses), the shades along the bottom and right edges and the
    inner outline. */
struct GlassParts
{
    // glassParts fills these by position, so their order must match its return list.
    juce::Rectangle<float> topReflection, innerReflection, bottomShade, rightShade, rim;
};

// The top reflection begins 0.45 glass heights above the plot and is 1.45 high, so it ends exactly
// one glass height below the plot's top. For a plot 300 px high, 0.18 gives 54, limited to 52: the
// ellipse runs from 23.4 px above the top to 52 px below it.
GlassParts glassParts (juce::Rectangle<int> plot)
{
    const auto p = box (plot);
    const auto glassHeight = juce::jlimit (24.0f, 52.0f, 0.18f * p.getHeight());
    return { box (p.getX() + 0.02f * p.getWidth(), p.getY() - 0.45f * glassHeight, 0.76f * p.getWidth(), 1.45f * glassHeight),
             box (p.getX() + 0.05f * p.getWidth(), p.getY() + 0.05f * p.getHeight(), 0.5f * p.getWidth(), 0.18f * p.getHeight()),
             box (p.getX() + 14.0f, p.getBottom() - 24.0f, p.getWidth() - 28.0f, 24.0f),
             box (p.getRight() - 22.0f, p.getY() + 14.0f, 22.0f, p.getHeight() - 28.0f),
             box (p.getX() + 1.0f, p.getY() + 1.0f, p.getWidth() - 2.0f, p.getHeight() - 2.0f) };
}

// One less than screenRadius because the rim is inset by 1 px, which keeps the two curves
// concentric.
constexpr float rimRadius = 13.0f;
// paintFace writes the same 14 as a literal; the two must change together, or the screen's clip no
// longer follows the face.
constexpr float screenRadius = 14.0f;
} // namespace

namespace ScopeScreen
{
// Strictly back to front, as each part paints over the middle of earlier ones. The glow comes last
// because it lies on the bezel around the finished face.
void paintCase (juce::Graphics& g, const Frame& frame, juce::Colour accent)
{
    const auto w = (float) frame.width, h = (float) frame.height;
    const auto p = box (frame.plot);
    paintBody (g, w, h);
    paintRecess (g, w, h);
    paintTopBar (g, frame.topBar);
    paintBezel (g, frame.screen);
    paintWell (g, p, accent);
    paintFace (g, p);
    paintOuterGlow (g, p, accent);
}

void paintGrid (juce::Graphics& g, juce::Rectangle<int> plot, double sampleRate, bool eqView, juce::Colour accent)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plot);
    const auto span = ScopeGrid::gridSpanHz (sampleRate);
    for (const auto& mark : ScopeGrid::frequencyLines (sampleRate))
    {
        g.setColour (tone (accent, mark.alpha));
        g.fillRect (ScopeGrid::frequencyToX (mark.value, span, plot), plot.getY(), 1, plot.getHeight());
    }
    for (const auto& mark : ScopeGrid::levelLines (eqView))
    {
        g.setColour (tone (accent, mark.alpha));
        // The mark's value is a share of the plot's height counted from the bottom: 0.5 in a plot
        // from y 100 to 300 gives row 200. Rounding puts the line on one whole pixel row, so it is
        // not smeared over two.
        g.fillRect (plot.getX(), juce::roundToInt ((float) plot.getBottom() - mark.value * (float) plot.getHeight()), plot.getWidth(), 1);
    }
    const auto p = box (plot);
    outline (g, box (p.getX() + 0.5f, p.getY() + 0.5f, p.getWidth() - 1.0f, p.getHeight() - 1.0f), 11.5f, 1.0f, tone (accent, 0x2b));
}

void paintGridLabels (juce::Graphics& g, juce::Rectangle<int> plot, double sampleRate, bool eqView, juce::Colour accent)
{
    // Set once for all labels; drawGlowLabel sets only colours and relies on this font.
    g.setFont (ScopeTextPlaces::gridLabelFont());
    for (const auto& label : ScopeGrid::frequencyLabels (sampleRate))
        drawGlowLabel (g, label.text, ScopeGrid::frequencyLabelBox (label.value, sampleRate, plot), juce::Justification::centred, accent);
    // In the EQ view the level labels turn orange whatever the mode, while the frequency labels
    // keep the accent.
    const auto levelColour = eqView ? HeaderLook::accentOrange : accent;
    for (const auto& label : ScopeGrid::levelLabels (eqView))
        drawGlowLabel (g, label.text, ScopeGrid::levelLabelBox (label.db, eqView, plot), juce::Justification::centredLeft, levelColour);
}

void paintGlass (juce::Graphics& g, juce::Rectangle<int> plot, juce::Colour accent)
{
    const auto parts = glassParts (plot);
    // A radial gradient centred at the shares cx and cy of the ellipse's box, with its radius
    // reaching the box's bottom right corner, where it is clear. No clip is set here, so the part
    // of the top reflection above the plot shows unless the caller clips it.
    const auto reflection = [&] (juce::Rectangle<float> e, float cx, float cy, juce::uint8 centreAlpha, double middle, juce::uint8 middleAlpha)
    {
        juce::ColourGradient shine (tone (white, centreAlpha), e.getX() + cx * e.getWidth(), e.getY() + cy * e.getHeight(),
                                    juce::Colours::transparentWhite, e.getRight(), e.getBottom(), true);
        shine.addColour (middle, tone (white, middleAlpha));
        g.setGradientFill (shine);
        g.fillEllipse (e);
    };
    reflection (parts.topReflection, 0.24f, 0.58f, 0x07, 0.44, 0x02);
    reflection (parts.innerReflection, 0.22f, 0.42f, 0x03, 0.46, 0x01);

    g.setGradientFill (vertical (juce::Colours::transparentBlack, tone (black, 0x1f), parts.bottomShade));
    g.fillRoundedRectangle (parts.bottomShade, 8.0f);
    g.setGradientFill (horizontal (juce::Colours::transparentBlack, tone (black, 0x14), parts.rightShade));
    g.fillRoundedRectangle (parts.rightShade, 8.0f);
    outline (g, parts.rim, rimRadius, 0.8f, tone (accent, 0x11));
}

std::optional<float> bootStaticAmount (double seconds) noexcept
{
    if (seconds >= 0.55)
        return std::nullopt;
    if (seconds < 0.18)
        return 0.18f;
    // The 0.37 is 0.55 - 0.18, so the three numbers must change together. At 0.365 s half the fall
    // is over: 0.18 * (1 - 0.185 / 0.37) = 0.09.
    return 0.18f * (float) juce::jlimit (0.0, 1.0, 1.0 - (seconds - 0.18) / 0.37);
}

juce::Path screenShape (juce::Rectangle<int> plot)
{
    juce::Path shape;
    shape.addRoundedRectangle (plot.toFloat(), screenRadius);
    return shape;
}

void FaceCorners::lay (juce::Graphics& g, juce::Rectangle<int> plot, int facePaints, const std::function<void (juce::Graphics&)>& drawFace)
{
    // A corner of radius 14 leaves the plot's edges 14 px from its tip, so a square of this side
    // holds the whole rounding.
    const auto side = (int) std::ceil (screenRadius);
    // drawFace cannot be compared, so the count stands in for what it draws: a change to the face
    // that does not change facePaints leaves old corners on the screen.
    const Key key { plot, facePaints };
    // Advances once per position below, so each corner meets its own kept picture at every call.
    // The list of positions and the array must both stay at four.
    auto corner = corners.begin();
    for (const auto& at : { plot.getTopLeft(), plot.getTopRight().translated (-side, 0), plot.getBottomLeft().translated (0, -side),
                            plot.getBottomRight().translated (-side, -side) })
    {
        // In a plot narrower or lower than the square, the square would reach past the opposite
        // edge; the intersection keeps it inside.
        const auto box = juce::Rectangle<int> (at.x, at.y, side, side).getIntersection (plot);
        (corner++)->draw (
            g, key, [&]
            { return box; },
            [&] (juce::Graphics& picture)
            {
                auto outside = screenShape (plot); // filled even-odd with the plot's rectangle: the plot outside the shape
                outside.addRectangle (plot);
                // A point inside the shape lies in both outlines, an even count, and drops out; a
                // point in the corner lies in the rectangle alone and stays.
                outside.setUsingNonZeroWinding (false);
                picture.reduceClipRegion (outside);
                drawFace (picture); });
    }
}

int FaceCorners::builds() const noexcept
{
    int made = 0;
    for (const auto& corner : corners)
        made += corner.builds;
    return made;
}
} // namespace ScopeScreen

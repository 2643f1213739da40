/*
 * Paints the EQ view over the scope's plot and words the readout for a node. drawEqOverlay works
 * from back to front: 0 dB line, cleanup columns, automatic markers, response curve, colour
 * picture, cleanup nodes, band handles, and last the chip for a node being dragged. It changes
 * nothing in the state it reads, and it takes the curve as a ready path from eqEditing, leaving it
 * out while that is empty.
 */
#include "ui/displays/scope/ScopeEqOverlay.h"

#include "ui/displays/scope/ScopeEqColour.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeEqPlot.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeReadoutChip.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <cmath>

namespace
{
using Node = ScopePanel::DraggedNode;

const juce::Colour curveColour { 0xffffc864 };
const juce::Colour bandColour { 0xff78dcff };
const juce::Colour markerColour { 0xff64dcff };
// Up to this gain, either way, a band counts as flat: a fixed band's handle turns smaller and
// fainter, and a parametric band's isn't drawn.
constexpr float visibleGainDb = 0.5f;

bool isCut (int type)
{
    return type == ScopeFeed::lowCut || type == ScopeFeed::highCut;
}

/** A full-height column between two frequencies, its edges on whole pixels. */
void fillColumn (juce::Graphics& g, const ScopeEqPlot& plot, float loHz, float hiHz, juce::Colour colour)
{
    const auto left = (float) (int) plot.xForHz (loHz);
    const auto right = (float) (int) plot.xForHz (hiHz);
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (left, plot.area.getY(), right - left, plot.area.getHeight()));
}

// The fade s scales each opacity, so column, line and label come and go together. The column
// reaches about half an octave to either side: 210 to 420 Hz for a marker at 300 Hz.
void drawAutoMarker (juce::Graphics& g, const ScopeEqPlot& plot, float hz, float s)
{
    fillColumn (g, plot, 0.7f * hz, 1.4f * hz, Shading::faded (markerColour, 0.12f * s));
    const auto& r = plot.area;
    const auto column = (float) (int) plot.xForHz (hz);
    g.setColour (Shading::faded (markerColour, 0.55f * s));
    g.fillRect (juce::Rectangle<float> (column, r.getY(), 1.0f, r.getHeight()));

    auto x0 = column - 24.0f;
    // Keeps the 48 pixel chip 2 pixels inside the plot's edges, hence the 50. In a plot from x =
    // 10 to 410, a marker at 400 would start its chip at 376; it is moved to 360 and ends at 408.
    x0 = x0 < r.getX() + 2.0f ? r.getX() + 2.0f : std::min (x0, r.getX() + r.getWidth() - 50.0f);
    const juce::Rectangle<float> chip { x0, r.getY() + 6.0f, 48.0f, 16.0f };
    g.setColour (Shading::faded (juce::Colours::black, 0.45f * s));
    g.fillRoundedRectangle (chip, 4.0f);
    g.setColour (Shading::faded (markerColour, 0.95f * s));
    g.setFont (CvFonts::systemUi (11.3f, true).withHorizontalScale (0.98f));
    g.drawText (juce::String ((int) hz) + " Hz", chip, juce::Justification::centred, true);
}

// What drawHandle needs for one band: the centre and radius are in pixels, the type picks the
// shape and label, and strong picks the bright look with a glow over the dim one.
struct Handle
{
    juce::Point<float> centre;
    float radius;
    int type;
    bool strong;
    juce::Colour colour;
};

// The shape tells the type: a triangle for a cut, a square for a shelf and a disc for the rest.
void drawHandle (juce::Graphics& g, const Handle& h)
{
    const auto c = h.colour;
    const auto r = h.radius;
    const auto cx = h.centre.x, cy = h.centre.y;
    const auto outline = Shading::tone (juce::Colours::black, 0x59);

    if (h.strong)
    {
        juce::ColourGradient glow (Shading::tone (c, 0x52), h.centre, Shading::tone (c, 0), h.centre.translated (3.8f * r, 0.0f), true);
        glow.addColour (0.4, Shading::tone (c, 0x2e));
        glow.addColour (0.72, Shading::tone (c, 0x0f));
        g.setGradientFill (glow);
        // The disc is twice the gradient's radius of 3.8 r across, so the glow runs out exactly at
        // its edge instead of being cut off.
        g.fillEllipse (juce::Rectangle<float> (7.6f * r, 7.6f * r).withCentre (h.centre));
    }

    if (isCut (h.type))
    {
        // The triangle points towards the side that is cut, left for a low cut and right for a
        // high cut. With r = 5 around x = 100, a low cut's tip is at 94 and its back at 105.
        const auto tip = h.type == ScopeFeed::lowCut ? -1.2f * r : 1.2f * r;
        const auto back = h.type == ScopeFeed::lowCut ? r : -r;
        juce::Path triangle;
        triangle.addTriangle (cx + tip, cy, cx + back, cy - r, cx + back, cy + r);
        g.setColour (Shading::tone (c, h.strong ? 0xe6 : 0x73));
        g.fillPath (triangle);
        g.setColour (outline);
        g.strokePath (triangle, juce::PathStrokeType (1.0f));
    }
    else
    {
        const auto shape = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (h.centre);
        const auto shelf = h.type == ScopeFeed::lowShelf || h.type == ScopeFeed::highShelf;
        g.setGradientFill (juce::ColourGradient (Shading::faded (c.brighter (0.3f), h.strong ? 1.0f : 0.55f), cx - 0.38f * r, cy - 0.48f * r,
                                                 Shading::tone (c.darker (0.18f), h.strong ? 0xe0 : 0x6b), cx + 0.38f * r, cy + 0.48f * r, false));
        if (shelf)
            g.fillRect (shape);
        else
            g.fillEllipse (shape);
        g.setColour (outline);
        if (shelf)
            g.drawRect (shape, 1.0f);
        else
        {
            g.drawEllipse (shape, 1.0f);
            g.setColour (Shading::tone (juce::Colours::white, 0x2e));
            g.drawEllipse (shape.reduced (0.8f), 0.6f);
        }
        // Relies on bell and the two shelves being neighbours in the type numbering. A type
        // outside the known ones still gets a plain disc, without this highlight.
        if (h.type >= ScopeFeed::bell && h.type <= ScopeFeed::highShelf)
        {
            g.setColour (Shading::tone (juce::Colours::white, h.strong ? 0x6b : 0x2e));
            g.fillEllipse (cx - 0.58f * r, cy - 0.7f * r, 0.88f * r, 0.62f * r);
        }
    }

    g.setColour (Shading::tone (c, 0xa6));
    g.setFont (CvFonts::mono (8.0f, true));
    g.drawText (ScopeEqReadout::handleLabel (h.type), juce::Rectangle<int> ((int) (cx - 8.0f), (int) (cy + r + 1.0f), 16, 10), juce::Justification::centred, false);
}

// The amount only strengthens the stem, from 0.18 to 0.28 opacity as it goes from 0 to 1; the disc
// looks the same at any amount, so the node can be found and moved while its cleanup is at zero.
// The stem comes first so that the disc covers its end.
void drawCleanupNode (juce::Graphics& g, juce::Point<float> p, float zeroY, const char* label, juce::Colour colour, float amount, bool dragged)
{
    g.setColour (Shading::faded (colour, 0.18f + 0.1f * amount));
    g.drawLine (p.x, zeroY, p.x, p.y, dragged ? 2.0f : 1.2f);
    const auto disc = juce::Rectangle<float> (38.0f, 38.0f).withCentre (p);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff25313a).brighter (dragged ? 0.16f : 0.05f), disc.getTopLeft(), juce::Colour (0xff101820), disc.getBottomRight(), false));
    g.fillEllipse (disc);
    g.setColour (Shading::faded (colour, dragged ? 1.0f : 0.82f));
    g.drawEllipse (disc, dragged ? 1.8f : 1.2f);
    g.setColour (Shading::tone (juce::Colours::white, dragged ? 0xfa : 0xdb));
    g.setFont (CvFonts::mono (8.5f, true));
    g.drawFittedText (label, juce::Rectangle<float> (32.0f, 32.0f).withCentre (p).toNearestInt(), juce::Justification::centred, 1, 0.9f);
}
} // namespace

namespace ScopeEqReadout
{
const char* handleLabel (int type) noexcept
{
    static const char* const typeLabels[] = { "B", "LS", "HS", "LC", "HC" };
    // Clamped so that an unknown type can't read outside the table: a negative one is labelled B,
    // one above 4 HC.
    return typeLabels[juce::jlimit (0, 4, type)];
}

// Filters and cleanup centres leave the gain unset, and their second line is then the note name
// alone. Whatever isn't named here is taken as a parametric band, its index held to the eight
// there are.
Texts forNode (const ScopeFeed::EqOverlayState& s, Node node)
{
    if (node == Node::none)
        return {};
    float hz = 0.0f;
    std::optional<float> gainDb;
    if (node == Node::highPass || node == Node::lowPass)
        hz = node == Node::highPass ? s.hpfHz : s.lpfHz;
    else if (node == Node::mudCentre || node == Node::boxCentre)
        hz = node == Node::mudCentre ? s.mudHz : s.boxHz;
    else if (node == Node::body)
        hz = s.bodyHz, gainDb = s.bodyGainDb;
    else if (node == Node::clarity)
        hz = s.clarityHz, gainDb = s.clarityGainDb;
    else if (node == Node::air)
        hz = s.airHz, gainDb = s.airGainDb;
    else
    {
        const auto& band = s.bands[(size_t) juce::jlimit (0, 7, (int) node - (int) Node::band1)];
        hz = band.hz, gainDb = band.gainDb;
    }
    auto sub = ScopeReadouts::noteNameForHz (hz);
    // The plus is added by hand, as a number's text carries only a minus: 3 reads +3.0 dB and -2.5
    // reads -2.5 dB.
    if (gainDb)
        sub << "    " << (*gainDb >= 0.0f ? "+" : "") << juce::String (*gainDb, 1) << " dB";
    return { ScopeReadouts::formatHzReadout (hz), sub };
}
} // namespace ScopeEqReadout

// Both must hold: leaving the colour view ends the picture at once, however high the smoothed
// level still is.
bool ScopePanel::eqColourPictureLive() const noexcept
{
    return eqEditing->eqState.colourView && overlays->colourLiveSmooth > 0.06f;
}

void ScopePanel::drawEqOverlay (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const auto& s = eqEditing->eqState;
    if (! s.enabled || area.isEmpty())
        return;

    // The clip lasts until the function returns, so glows and wide strokes are cut at the area's
    // edge while later painting isn't affected.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    const ScopeEqPlot plot (area, sampleRate);
    const auto& r = plot.area;
    // 0 dB is taken as the plot's mid-height; the line, the curve's fill, the cleanup stems and
    // the cut handles all stand on it.
    const auto zeroY = r.getBottom() - r.getHeight() * 0.5f;

    g.setColour (Shading::tone (curveColour, 0x1f));
    g.fillRect (juce::Rectangle<float> (r.getX(), (float) (int) zeroY, r.getWidth(), 1.0f));

    if (s.cleanupView)
    {
        // The column shades 0.6 to 1.6 times the centre, so 150 to 400 Hz around 250 Hz, and grows
        // stronger with the amount.
        if (s.mudAmount > 0.01f)
            fillColumn (g, plot, 0.6f * s.mudHz, 1.6f * s.mudHz, Shading::faded (juce::Colour (0xffffb464), 0.08f * s.mudAmount));
        if (s.boxAmount > 0.01f)
            fillColumn (g, plot, 0.6f * s.boxHz, 1.6f * s.boxHz, Shading::faded (juce::Colour (0xffffc896), 0.08f * s.boxAmount));
    }

    // One fade serves both markers; a frequency of 0 or less stands for no marker.
    if (s.autoMarkerFade > 0.01f)
        for (const auto hz : { s.autoMudHz, s.autoBoxHz })
            if (hz > 0.0f)
                drawAutoMarker (g, plot, hz, s.autoMarkerFade);

    if (const auto& curve = eqEditing->eqCurvePath; ! curve.isEmpty())
    {
        // The copy is closed back along the 0 dB line from right to left, which takes the path to
        // run from left to right. The strokes use the open original, so they don't draw that line
        // too.
        auto fill = curve;
        fill.lineTo (r.getRight(), zeroY);
        fill.lineTo (r.getX(), zeroY);
        fill.closeSubPath();
        g.setColour (Shading::tone (curveColour, 0x0f));
        g.fillPath (fill);
        const juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::curved;
        g.setColour (juce::Colour (0xa6ffc864));
        g.strokePath (curve, { 1.5f, joints, juce::PathStrokeType::rounded });
        g.setColour (juce::Colour (0x1fffc864));
        g.strokePath (curve, { 4.0f, joints, juce::PathStrokeType::rounded });
    }

    // The colour picture divides by the logarithm of fmax over lowestHz, which is zero when the
    // two are equal, so a plot without a frequency span must not get that far.
    if (eqColourPictureLive() && plot.fmax > ScopeEqPlot::lowestHz)
        if (const ScopeEqColour colour (overlays->colourReadingsSmooth); colour.strongest() > 0.05f)
            colour.draw (g, plot, overlays->eqPulsePhase);

    if (s.cleanupView)
    {
        // The position comes from getEqNodePosition, so a dragged centre follows the pointer while
        // its shaded column keeps to the centre in the state.
        drawCleanupNode (g, getEqNodePosition (Node::mudCentre), zeroY, "MUD", HeaderLook::accentOrange, s.mudAmount, draggedNode == Node::mudCentre);
        drawCleanupNode (g, getEqNodePosition (Node::boxCentre), zeroY, "BOX", HeaderLook::accentTeal, s.boxAmount, draggedNode == Node::boxCentre);
    }

    // The three fixed bands are drawn whatever their gain. A cut is always strong and sits on the
    // 0 dB line, as its gain says nothing about how much it does.
    const auto fixed = [&] (float hz, float gainDb, int type)
    {
        if (isCut (type))
            drawHandle (g, { { plot.xForHz (hz), zeroY }, 5.0f, type, true, curveColour });
        else
        {
            const auto strong = std::abs (gainDb) > visibleGainDb;
            drawHandle (g, { { plot.xForHz (hz), plot.yForDb (gainDb) }, strong ? 5.0f : 4.0f, type, strong, curveColour });
        }
    };
    fixed (s.bodyHz, s.bodyGainDb, s.bodyType);
    fixed (s.clarityHz, s.clarityGainDb, s.clarityType);
    fixed (s.airHz, s.airGainDb, s.airType);

    for (const auto& band : s.bands)
        if (band.on && (isCut (band.type) || std::abs (band.gainDb) > visibleGainDb))
            drawHandle (g, { { plot.xForHz (band.hz), isCut (band.type) ? zeroY : plot.yForDb (band.gainDb) }, 5.5f, band.type, true, bandColour });

    // Drawn last so that the chip lies over the curve and the handles.
    if (draggedNode != Node::none)
    {
        const auto texts = ScopeEqReadout::forNode (s, draggedNode);
        drawReadoutChip (g, area, getEqNodePosition (draggedNode), texts.main, texts.sub, HeaderLook::accentOrange, 1.0f);
    }
}

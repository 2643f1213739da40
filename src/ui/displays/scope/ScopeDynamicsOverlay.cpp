/*
 * Draws the two compressor stages over the scope: a still part (grid, transfer panel, curves,
 * legend, bar wells) kept as a picture, and over it the operating points, history traces, value
 * chips, bars and top glow, made from the smoothed values in ScopeDynamicsHistory.
 * layDynamicsBackdrop can copy the kept picture straight into a layer; otherwise DynamicsPainter
 * draws it through the backdrop before the moving parts. frameOf and addMovedParts describe the
 * same picture for repainting, so a change to where or when a moving part is drawn has to be made
 * there too.
 */
#include "ui/displays/scope/ScopeDynamicsOverlay.h"

#include "dsp/common/Clamp01.h"
#include "ui/common/OneDecimalText.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeDynamicsStrip.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"
#include "ui/displays/scope/ScopeOverlayLayer.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/render/PixelRows.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <array>
#include <cmath>

namespace
{
/** A line of that thickness from (x1, y1) to (x2, y2), as Graphics::drawLine fills it. */
juce::Path lineOutline (float x1, float y1, float x2, float y2, float thickness)
{
    juce::Path outline;
    outline.addLineSegment ({ x1, y1, x2, y2 }, thickness);
    return outline;
}

/** A circle of that diameter in the square from the origin. */
juce::Path disc (float diameter)
{
    juce::Path outline;
    outline.addEllipse (0.0f, 0.0f, diameter, diameter);
    return outline;
}

// From the widest to the smallest, in the order drawOperatingPoint lists its colours.
// addMovedParts sizes its repaint box by the first, so that one has to stay the widest.
const std::array<float, 3> discDiameters { 16.0f, 8.0f, 3.0f };

/** The value chips: each this wide and high, a row this far below the last, up to three rows. */

/** Whether a stage's operating point shows at that reduction, and the top glow at that total reduction: above a
    thousandth and above 0.005 of the 24 dB scale. */
bool pointShows (float grDb) noexcept { return clamp01 (grDb / 24.0f) > 0.001f; }
bool glowShows (float totalDb) noexcept { return clamp01 (totalDb / 24.0f) > 0.005f; }
} // namespace

namespace ScopeDynamicsOverlay
{
// The static curve in three pieces: unchanged below the knee, a parabola inside it, a line of
// slope 1 / ratio above. With threshold -20, ratio 4 and knee 10, an input of -20 gives about
// -20.9 and an input of -10 gives -17.5. A knee of 0 never reaches the division by 2k, since the
// first test takes inputs up to the threshold and the second fails above it.
float outputDb (const Stage& s, float u) noexcept
{
    const auto t = s.thresholdDb, r = s.ratio, k = s.kneeDb;
    if (u <= t - 0.5f * k || r <= 1.0f)
        return u;
    if (u - t < 0.5f * k)
    {
        const auto into = u - t + 0.5f * k;
        return u + (1.0f / r - 1.0f) * into * into / (2.0f * k);
    }
    return t + (u - t) / r;
}

// The margin above 1 also keeps the ratio - 1 that operatingPoint divides by away from zero.
bool hasCurve (const Stage& s) noexcept
{
    return s.ratio > 1.01f;
}

std::optional<juce::Point<float>> operatingPoint (const Stage& s, float grDb, bool show) noexcept
{
    const auto reduction = std::abs (grDb);
    // The negated comparison turns away a NaN reduction as well as one below 0.05 dB.
    if (! show || ! (reduction >= 0.05f))
        return std::nullopt;
    // Works back from the reduction to the input that causes it on the straight part of the curve,
    // where the reduction is (input - threshold) * (1 - 1 / ratio). At threshold -20 and ratio 4,
    // a reduction of 6 dB means an input of -12 and, with a knee of up to 16 dB, an output of -18.
    // Without a curve the point stands at the threshold.
    const auto input = hasCurve (s) ? s.thresholdDb + reduction * s.ratio / (s.ratio - 1.0f) : s.thresholdDb;
    const auto held = [] (float db)
    { return juce::jlimit (-48.0f, 0.0f, db); };
    return juce::Point<float> { held (input), held (outputDb (s, input)) };
}

// The traces leave the right 23 px to the bars, and the transfer panel takes 35 % of what remains:
// a plot 723 px wide has traces over 700 px and a panel of 245 px. Some members are computed from
// others, so their declaration order matters.
Layout::Layout (juce::Rectangle<int> area) noexcept
    : x ((float) area.getX()), y ((float) area.getY()), w ((float) area.getWidth()), h ((float) area.getHeight()), bottom (y + h), traceWidth (w - 23.0f), panelWidth (0.35f * traceWidth)
{
}

juce::Point<float> Layout::inPanel (float inputDb, float outputDb) const noexcept
{
    // Both axes cover -48..0 dB inside a margin of 2 px, and values beyond are held at the edge.
    // An input and output of -24 dB lie in the middle of the panel.
    const auto u = juce::jlimit (-48.0f, 0.0f, inputDb), o = juce::jlimit (-48.0f, 0.0f, outputDb);
    return { x + 2.0f + (panelWidth - 4.0f) * (u + 48.0f) / 48.0f, bottom - 2.0f - (h - 4.0f) * (o + 48.0f) / 48.0f };
}

MovingParts::MovingParts()
    : discs { disc (discDiameters[0]), disc (discDiameters[1]), disc (discDiameters[2]) },
      holdTick (lineOutline (0.0f, 0.0f, 5.0f, 0.0f, 1.4f)),
      texts (CvFonts::mono (9.0f, true))
{
}

// Sums how often the kept chips, lines and texts were built. The discs and the hold tick are left
// out, since the constructor makes them once.
int MovingParts::builds() const noexcept
{
    auto count = 0;
    const auto add = [&count] (const auto& kept)
    {
        for (const auto& part : kept)
            count += part.builds;
    };
    add (chips);
    add (lines);
    return count + texts.builds();
}

// Lays a cubic curve through the points. The direction at each point follows from its two
// neighbours, so a segment depends on four points, and a changed point can bend the curve up to
// two points away on either side. Indices past the ends are held to the first and last point; a
// single point gives a start without a segment.
void addSmoothCurve (juce::Path& path, const juce::Point<float>* p, int count)
{
    if (count <= 0)
        return;
    const auto at = [p, count] (int j)
    { return p[juce::jlimit (0, count - 1, j)]; };
    path.startNewSubPath (p[0]);
    for (int j = 0; j + 1 < count; ++j)
        path.cubicTo (at (j) + (at (j + 1) - at (j - 1)) / 6.0f, at (j + 1) - (at (j + 2) - at (j)) / 6.0f, at (j + 1));
}
} // namespace ScopeDynamicsOverlay

namespace
{
using namespace ScopeDynamicsOverlay;
using Shading::faded;
using Shading::tone;

const juce::Colour totalColour { 0xffff6b35 };
const auto peakColour = HeaderLook::accentOrange;
const auto levelColour = HeaderLook::accentTeal;

juce::PathStrokeType softStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void strokeLine (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (x1, y1, x2, y2, thickness);
}

/** As strokeLine, from the shape kept of the line. */
void strokeKeptLine (juce::Graphics& g, KeptShape& kept, float x1, float y1, float x2, float y2, float thickness, juce::Colour colour)
{
    // The key holds every number the outline is made from, so a kept shape cannot stay behind when
    // the line moves. The colour is not part of the shape and is set at each draw.
    kept.at ({ x1, y1, x2, y2, thickness }, [&]
             { return lineOutline (x1, y1, x2, y2, thickness); });
    g.setColour (colour);
    g.fillPath (kept.made);
}

using View = ScopeDynamicsHistory::View;

/** A stage is on while its amount is above a thousandth. */
bool stageOn (float amount) noexcept { return amount > 0.001f; }
Stage peakStageOf (const View& v) noexcept { return { v.peakThresholdDb, v.peakRatio, v.peakKneeDb }; }
Stage levelStageOf (const View& v) noexcept { return { v.levelThresholdDb, v.levelRatio, v.levelKneeDb }; }
/** Whether the layer shows anything: the view is live and a stage is on. */
bool layerShows (const View& v) noexcept { return v.dynLive && (stageOn (v.peakAmount) || stageOn (v.levelAmount)); }
/** What the layer's still part shows over the area. */
BackdropKey backdropKeyOf (juce::Rectangle<int> area, const View& v) noexcept
{
    // Everything drawStill reads from the view has to be in this key. A setting drawn there but
    // left out here would keep showing its old state, because the kept picture is matched by this
    // key alone.
    return { area, stageOn (v.peakAmount), stageOn (v.levelAmount), peakStageOf (v), levelStageOf (v) };
}

} // namespace

namespace ScopeDynamicsOverlay
{
// Fills the traces in the order layTraces draws them: level, total reduction, then the stages that
// are on. With both stages on, the peak stage is trace 2 and the level stage trace 3; with one on,
// that one is trace 2.
void tracesOf (const ScopeDynamicsHistory& d, juce::Rectangle<int> area, Traces& traces) noexcept
{
    constexpr auto n = ScopeDynamicsHistory::historySize;
    const Layout a (area);
    traces.count = 0;
    const auto add = [&] (ScopeDynamicsHistory::Ring ring, auto&& heightOf)
    {
        const auto& values = d.dynamicsHistory[(size_t) ring];
        auto& heights = traces.heights[(size_t) traces.count++];
        // The next write position holds the oldest entry, so reading from there and wrapping round
        // gives the entries from oldest to newest.
        for (int k = 0; k < n; ++k)
            heights[(size_t) k] = heightOf (values[(size_t) ((d.dynamicsHistoryIndex + k) % n)]);
    };
    // Turns the stored 0..1 back into -60..0 dB and shows the top 24 dB of it over the plot's
    // height. A value of 0.8 is -12 dB and lies halfway down; 0.6 and below lie on the bottom
    // edge.
    add (ScopeDynamicsHistory::levelRing, [&a] (float l)
         { return a.y + a.h * (-juce::jlimit (-24.0f, 0.0f, 60.0f * l - 60.0f) / 24.0f); });
    // Reductions hang from the top: 6 dB is stored as 0.25 and lies a quarter of the way down.
    const auto reductionHeight = [&a] (float value)
    { return a.y + a.h * value; };
    add (ScopeDynamicsHistory::totalRing, reductionHeight);
    const auto& v = d.dynamicsView;
    const auto pOn = stageOn (v.peakAmount), lOn = stageOn (v.levelAmount);
    if (pOn)
        add (ScopeDynamicsHistory::peakRing, reductionHeight);
    // With neither stage on, the level stage's trace is still added, so there is always a trace 2
    // for the last branch of layTraces.
    if (lOn || ! pOn)
        add (ScopeDynamicsHistory::levelGrRing, reductionHeight);
}

// Takes the values one frame is drawn from, to be compared with another frame's. The readings are
// filled in even while the layer is hidden, but the traces only while it shows, with a count of 0
// otherwise.
void frameOf (const ScopeDynamicsHistory& d, juce::Rectangle<int> area, bool drawn, Frame& frame) noexcept
{
    const auto& v = d.dynamicsView;
    frame.shows = drawn && layerShows (v) && ! area.isEmpty();
    frame.still = backdropKeyOf (area, v);
    frame.peakGrDb = d.dynPeakGrSmooth;
    frame.levelGrDb = d.dynLevelGrSmooth;
    frame.totalGrDb = d.dynTotalGrSmooth;
    frame.holds = { d.dynamicsPeakHolds[0].value, d.dynamicsPeakHolds[1].value };
    frame.written = d.dynamicsHistoryWritten;
    if (frame.shows)
        tracesOf (d, area, frame.traces);
    else
        frame.traces.count = 0;
}

// Adds the boxes where the parts other than the traces can differ between two frames. Both frames
// need the same still part: the area, the stages and their on states are taken from the later one
// for both.
void addMovedParts (const Frame& before, const Frame& now, juce::RectangleList<int>& changed)
{
    const auto area = now.still.area;
    const Layout a (area);
    const auto add = [&] (juce::Rectangle<float> box)
    {
        changed.addWithoutMerging (box.getSmallestIntegerContainer().getIntersection (area));
    };
    // A disc is laid around its point at a quarter pixel, its glow the widest of it.
    const auto addDiscs = [&] (const Stage& stage, float beforeDb, float nowDb)
    {
        // Both the old and the new place are added, so that the disc is wiped where it was as well
        // as drawn where it is.
        for (const auto grDb : { beforeDb, nowDb })
            if (const auto point = operatingPoint (stage, grDb, pointShows (grDb)))
                add (juce::Rectangle<float> (discDiameters[0] + 4.0f, discDiameters[0] + 4.0f).withCentre (a.inPanel (point->x, point->y)));
    };
    const auto peakMoved = before.peakGrDb != now.peakGrDb, levelMoved = before.levelGrDb != now.levelGrDb;
    const auto totalMoved = before.totalGrDb != now.totalGrDb;
    if (peakMoved && now.still.peakOn)
        addDiscs (now.still.peak, before.peakGrDb, now.peakGrDb);
    if (levelMoved && now.still.levelOn)
        addDiscs (now.still.level, before.levelGrDb, now.levelGrDb);
    // All the chip rows are taken together because a chip can change rows: when the peak reading
    // falls below 0.05 dB, the level chip moves up into the first row.
    if (peakMoved || levelMoved || totalMoved)
        add (ScopeTextPlaces::dynamicsChip (area, 0).getUnion (ScopeTextPlaces::dynamicsChip (area, ScopeTextPlaces::dynamicsChipRows - 1)).expanded (1).toFloat());
    if (peakMoved || levelMoved || before.holds != now.holds)
        add (juce::Rectangle<float>::leftTopRightBottom (a.peakBarX() - 2.0f, a.y, a.levelBarX() + 8.0f, a.bottom));
    // The earlier reading counts too, since a glow that has just gone out still has to be cleared.
    if (totalMoved && (glowShows (before.totalGrDb) || glowShows (now.totalGrDb)))
        add ({ a.x, a.y - 1.0f, a.w, a.glowDepth() + 3.0f });
}

// Lays the traces from back to front, each stage as a wide faint stroke under a thin strong core.
// The on flags have to be those tracesOf was called with, as they decide which of the traces 2 and
// 3 exist and what colour they get.
void layTraces (ScopeHistoryStrokes::Layer& strokes, const Spread& spread, bool peakOn, bool levelOn)
{
    using ScopeHistoryStrokes::Edge;
    using ScopeHistoryStrokes::Stroke;
    const auto trace = [&] (int t)
    { return ScopeHistoryStrokes::Trace { spread.left, spread.step * (float) (spread.count - 1), spread.heights[(size_t) t], spread.count }; };
    strokes.fill (trace (0), Edge::bottom, tone (HeaderLook::inkLight, 0x0d), tone (HeaderLook::inkLight, 0x04));
    strokes.stroke (trace (0), { Stroke { 0.8f, tone (HeaderLook::inkLight, 0x1a) } });
    strokes.fill (trace (1), Edge::top, juce::Colour (0x08ff6b35), juce::Colour (0x33ff6b35));
    strokes.stroke (trace (1), { Stroke { widestTraceStroke, tone (totalColour, 0x1f) }, Stroke { 1.6f, tone (totalColour, 0xd9) } });
    const auto stage = [&] (int i, juce::Colour c, int wideAlpha, float wide, int coreAlpha, float core)
    { strokes.stroke (trace (i), { Stroke { wide, tone (c, wideAlpha) }, Stroke { core, tone (c, coreAlpha) } }); };
    if (peakOn && levelOn)
    {
        // With both stages shown, each is thinner and fainter than one shown alone.
        stage (2, peakColour, 0x14, 3.0f, 0x73, 1.0f);
        stage (3, levelColour, 0x14, 3.0f, 0x66, 1.0f);
    }
    else if (peakOn)
        stage (2, peakColour, 0x1a, 3.5f, 0x8c, 1.2f);
    else
        stage (2, levelColour, 0x1a, 3.5f, 0x8c, 1.2f);
}
} // namespace ScopeDynamicsOverlay

namespace
{
/** Draws the dynamics layer in the order it lies from back to front; every part works on the same area values. */
class DynamicsPainter
{
public:
    // The later members are computed from d and v, so these have to stay declared ahead of them.
    // The reductions are scaled so that 24 dB is 1.
    DynamicsPainter (juce::Graphics& graphics, juce::Rectangle<int> plotArea, const ScopeDynamicsHistory& history)
        : g (graphics), area (plotArea), a (plotArea), d (history), v (history.dynamicsView), pOn (stageOn (v.peakAmount)), lOn (stageOn (v.levelAmount)), pn (clamp01 (d.dynPeakGrSmooth / 24.0f)), vn (clamp01 (d.dynLevelGrSmooth / 24.0f)), tn (clamp01 (d.dynTotalGrSmooth / 24.0f))
    {
    }

    bool shows() const noexcept { return layerShows (v); }

    /** The still part from the backdrop's picture (painted first when the settings it shows changed), then what
        moves. */
    void draw (Backdrop& backdrop, bool backdropLaid, ScopeHistoryStrokes::Layer& strokes, ScopeDynamicsStrip& strip, MovingParts& moving)
    {
        // Set here because the moving parts draw from the kept shapes. The painter made below for
        // the backdrop's picture has none, so nothing drawStill calls may use them.
        kept = &moving;
        // Skipped when the still part is already in the target; its translucent colours would come
        // out stronger if laid twice.
        if (! backdropLaid)
            backdrop.draw (
                g, backdropKeyOf (area, v), [&]
                { return area; },
                [&] (juce::Graphics& picture)
                { DynamicsPainter (picture, area, d).drawStill(); });
        if (pOn)
            drawOperatingPoint (peakStage(), d.dynPeakGrSmooth, peakColour, pointShows (d.dynPeakGrSmooth));
        if (lOn)
            drawOperatingPoint (levelStage(), d.dynLevelGrSmooth, levelColour, pointShows (d.dynLevelGrSmooth));
        drawTraces (strokes, strip);
        drawValueChips();
        drawBars();
        drawTopGlow();
    }

private:
    void drawStill()
    {
        drawGrid();
        drawTransferPanel();
        drawStaticCurve (levelStage(), levelColour, 0.7f, lOn);
        drawStaticCurve (peakStage(), peakColour, 0.9f, pOn);
        drawLegend();
        if (pOn)
            drawThresholdMarker (v.peakThresholdDb, peakColour);
        if (lOn)
            drawThresholdMarker (v.levelThresholdDb, levelColour);
        drawBarWells();
    }

    Stage peakStage() const noexcept { return peakStageOf (v); }
    Stage levelStage() const noexcept { return levelStageOf (v); }

    void drawGrid()
    {
        g.setFont (CvFonts::mono (13.8f, true));
        const auto right = a.x + a.traceWidth;
        for (const auto db : { 0, -6, -12, -18, -24, -36, -48 })
        {
            // The grid spreads 80 dB over the height, with 0 dB at the top: -24 dB lies 56 / 80,
            // or 70 %, of the way up from the bottom.
            const auto yG = a.bottom - a.h * ((float) std::min (db, 0) + 80.0f) / 80.0f;
            if (yG < a.y || yG > a.bottom)
                continue;
            const bool solid = db == 0 || db == -6 || db == -12 || db == -24;
            if (solid)
                strokeLine (g, a.x, yG, right, yG, db == 0 ? 0.8f : 0.5f, tone (HeaderLook::inkLight, 0x14));
            else
            {
                g.setColour (tone (HeaderLook::inkLight, 0x0a));
                for (auto xs = a.x; xs < right; xs += 7.0f)
                    g.drawLine (xs, yG, std::min (xs + 4.0f, right), yG, 0.4f);
            }
            if (const auto label = ScopeTextPlaces::dynamicsLevelLabel (yG, area))
            {
                g.setColour (tone (HeaderLook::inkLight, solid ? 0x59 : 0x33));
                g.drawText (juce::String (db), *label, juce::Justification::centredRight, false);
            }
        }
    }

    void drawTransferPanel()
    {
        const auto width = a.panelWidth + 10.0f;
        g.setGradientFill (juce::ColourGradient (tone (juce::Colours::black, 0x4c), a.x, a.y, tone (juce::Colours::black, 0), a.x + width, a.y, false));
        g.fillRect (juce::Rectangle<float> (a.x, a.y, width, a.h));
        // The diagonal where output equals input. Its ends are the points inPanel gives for -48
        // and 0 dB, so a curve lies on it where its stage does not reduce.
        strokeLine (g, a.x + 2.0f, a.bottom - 2.0f, a.x + a.panelWidth - 2.0f, a.y + 2.0f, 0.8f, tone (HeaderLook::inkLight, 0x1f));
    }

    void drawStaticCurve (const Stage& stage, juce::Colour c, float strength, bool on)
    {
        if (! on || ! hasCurve (stage))
            return;
        juce::Path curve;
        curve.preallocateSpace (3 * 101);
        // 101 points, 0.48 dB apart, across the panel's whole input range.
        for (int i = 0; i <= 100; ++i)
        {
            const auto u = -48.0f + 48.0f * (float) i / 100.0f;
            const auto p = a.inPanel (u, outputDb (stage, u));
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }
        g.setColour (faded (c, 0.18f * strength));
        g.strokePath (curve, softStroke (4.0f));
        g.setColour (faded (c, 0.9f * strength));
        g.strokePath (curve, softStroke (1.8f));

        const auto t = stage.thresholdDb, k = stage.kneeDb;
        const auto xT = a.inPanel (t, t).x;
        const auto lowest = a.bottom - 2.0f;
        g.setColour (tone (c, 0x38));
        for (auto ys = a.y + 2.0f; ys < lowest; ys += 5.5f)
            g.drawLine (xT, ys, xT, std::min (ys + 3.0f, lowest), 0.5f);

        if (k > 0.5f)
        {
            const auto yK = a.inPanel (t, t).y;
            // The two marks bound the knee, half its width on either side of the threshold: -25
            // and -15 dB for a threshold of -20 and a knee of 10.
            const auto xFrom = a.inPanel (t - 0.5f * k, t).x, xTo = a.inPanel (t + 0.5f * k, t).x;
            g.setColour (tone (c, 0x33));
            g.drawLine (xFrom, yK - 3.0f, xFrom, yK + 3.0f, 0.8f);
            g.drawLine (xTo, yK - 3.0f, xTo, yK + 3.0f, 0.8f);
            g.drawLine (xFrom, yK, xTo, yK, 0.5f);
        }
    }

    void drawOperatingPoint (const Stage& stage, float grDb, juce::Colour c, bool show)
    {
        const auto point = operatingPoint (stage, grDb, show);
        if (! point.has_value())
            return;
        const auto centre = a.inPanel (point->x, point->y);
        const std::array<juce::Colour, 3> colours { tone (c, 0x26), tone (c, 0xd9), c.brighter (0.5f) };
        for (size_t i = 0; i < colours.size(); ++i)
        {
            g.setColour (colours[i]);
            // The kept discs start at the origin, so each is moved by the centre less half its own
            // diameter, which makes the three concentric.
            g.fillPath (kept->discs[i], juce::AffineTransform::translation (centre - juce::Point<float> (0.5f, 0.5f) * discDiameters[i]));
        }
    }

    void drawLegend()
    {
        g.setFont (CvFonts::mono (8.0f, true));
        const auto legend = ScopeTextPlaces::dynamicsLegend (area, pOn, lOn);
        if (legend.peak)
        {
            g.setColour (tone (peakColour, 0xa6));
            g.drawText ("PEAK", *legend.peak, juce::Justification::centredLeft, false);
        }
        if (legend.level)
        {
            g.setColour (tone (levelColour, 0xa6));
            g.drawText ("LEVEL", *legend.level, juce::Justification::centredLeft, false);
        }
    }

    void drawThresholdMarker (float thresholdDb, juce::Colour c)
    {
        // Thresholds from 0 to -48 dB span 15 % to 85 % of the plot's height, so -24 dB lies in
        // the middle. This scale is the marker's own and differs from the grid's.
        const auto yT = a.y + 0.15f * a.h + 0.7f * a.h * (-thresholdDb / 48.0f);
        const auto xe = a.x + a.traceWidth - 30.0f;
        g.setColour (tone (c, 0x2e));
        for (auto xs = a.x + a.panelWidth; xs < xe; xs += 8.0f)
            g.drawLine (xs, yT, std::min (xs + 5.0f, xe), yT, 0.6f);
    }

    /** The traces from the strip they are kept on, where it takes the target; else drawn here, whole. */
    void drawTraces (ScopeHistoryStrokes::Layer& strokes, ScopeDynamicsStrip& strip)
    {
        Traces traces;
        tracesOf (d, area, traces);
        if (strip.lay (g, area, traces, pOn, lOn, d.dynamicsHistoryWritten))
            return;
        // Entries beyond the count stay null. layTraces reads a fourth trace only with both stages
        // on, which is when tracesOf makes one.
        std::array<const float*, 4> heights {};
        for (int t = 0; t < traces.count; ++t)
            heights[(size_t) t] = traces.heights[(size_t) t].data();
        strokes.begin (g, area);
        layTraces (strokes, { a.x, a.traceStep(), heights, ScopeDynamicsHistory::historySize }, pOn, lOn);
        strokes.end (g);
    }

    void drawValueChips()
    {
        size_t row = 0;
        const auto drawValueChip = [&] (const char* label, float value, juce::Colour c)
        {
            if (std::abs (value) < 0.05f)
                return;
            // The row is taken before the clip test, so a chip outside the clip still holds its
            // place and the later chips do not move up during a partial repaint. A value under
            // 0.05 dB takes no row.
            const auto index = row++;
            const auto chip = ScopeTextPlaces::dynamicsChip (area, (int) index);
            if (! g.clipRegionIntersects (chip))
                return; // laying out its text costs, where nothing of it would show
            const auto box = chip.toFloat();
            const auto& outline = kept->chips[index].at ({ box.getX(), box.getY(), box.getWidth(), box.getHeight(), 4.0f }, [&]
                                                         {
                                                           juce::Path made;
                                                           made.addRoundedRectangle (box, 4.0f);
                                                           return made; });
            g.setColour (tone (juce::Colours::black, 0x66));
            g.fillPath (outline);

            std::array<char, 24> text {};
            OneDecimalText::write (text, label, value, " dB");
            kept->texts.draw (g, text.data(), chip, c);
        };
        if (pOn)
            drawValueChip ("P ", d.dynPeakGrSmooth, peakColour);
        if (lOn)
            drawValueChip ("L ", d.dynLevelGrSmooth, levelColour);
        // With a single stage on, no total is shown beside that stage's own chip.
        if (pOn && lOn && std::abs (d.dynTotalGrSmooth) > 0.05f)
            drawValueChip ("GR ", d.dynTotalGrSmooth, totalColour);
    }

    /** The bars' wells and their "P" and "L" below them, which lie clear of everything drawn before the bars. */
    void drawBarWells()
    {
        const auto well = [&] (float column)
        {
            g.setColour (tone (juce::Colours::black, 0x4c));
            g.fillRoundedRectangle (column, a.barTop(), 5.0f, a.barHeight(), 2.0f);
        };
        well (a.peakBarX());
        well (a.levelBarX());

        g.setFont (CvFonts::mono (7.0f, true));
        const auto label = [&] (const char* text, float column, juce::Colour c, bool on)
        {
            g.setColour (tone (c, on ? 0x99 : 0x26));
            g.drawText (text, ScopeTextPlaces::dynamicsBarLabel (column, area), juce::Justification::centred, false);
        };
        label ("P", a.peakBarX(), peakColour, pOn);
        label ("L", a.levelBarX(), levelColour, lOn);
    }

    /** The separator, the bars' fills and hold ticks over their wells, and the scale ticks across them. */
    void drawBars()
    {
        const auto separatorX = a.x + a.w - 24.0f;
        strokeKeptLine (g, kept->lines[0], separatorX, a.y + 2.0f, separatorX, a.bottom - 2.0f, 0.5f, tone (HeaderLook::inkLight, 0x0f));
        const auto top = a.barTop(), height = a.barHeight();
        const auto drawBar = [&] (float column, float amount, float hold, juce::Colour c, bool on)
        {
            // A fill of half a pixel or less is left out. The amount is a share of the well's
            // height, so 6 dB fills a quarter of it.
            if (const auto length = amount * height; length > 0.5f)
            {
                g.setGradientFill (juce::ColourGradient::vertical (tone (c, on ? 0x80 : 0x1f), top, tone (c, on ? 0xe6 : 0x33), top + length));
                g.fillRoundedRectangle (column, top, 5.0f, length, 2.0f);
            }
            if (hold > 0.01f)
            {
                g.setColour (tone (c, on ? 0xf2 : 0x33));
                // The tick is kept at the origin and only moved. The hold is capped at 1 so that
                // the tick stays within the well.
                g.fillPath (kept->holdTick, juce::AffineTransform::translation (column, top + std::min (1.0f, hold) * height));
            }
        };
        drawBar (a.peakBarX(), pn, d.dynamicsPeakHolds[0].value, peakColour, pOn);
        drawBar (a.levelBarX(), vn, d.dynamicsPeakHolds[1].value, levelColour, lOn);

        for (const auto tick : { 1, 2 })
        {
            // A quarter and half of the way down the wells, which is 6 and 12 dB on the bars' 24
            // dB scale. Each line has a slot of its own among the kept ones (0 the separator, 3
            // the top glow), so that no two replace each other's shape in every frame.
            const auto yTick = top + 0.25f * (float) tick * height;
            strokeKeptLine (g, kept->lines[(size_t) tick], a.x + a.w - 23.0f, yTick, a.x + a.w - 6.0f, yTick, 0.4f, tone (HeaderLook::inkLight, 0x1f));
        }
    }

    void drawTopGlow()
    {
        if (! glowShows (d.dynTotalGrSmooth))
            return;
        // Full strength is reached at half the scale, a total reduction of 12 dB.
        const auto k = std::min (1.0f, 2.0f * tn);
        strokeKeptLine (g, kept->lines[3], a.x, a.y + 0.5f, a.x + a.w, a.y + 0.5f, 1.5f, faded (totalColour, 0.4f * k));
        // The glow fades out down to its depth: each pixel row in one colour, the gradient's at the row's top edge, as
        // the renderer samples a vertical gradient (a gradient fill costs several times as much).
        const auto depth = a.glowDepth();
        for (auto row = 0.0f; row < depth; row += 1.0f)
        {
            g.setColour (faded (totalColour, 0.07f * k * (1.0f - row / depth)));
            // The last row is cut to what remains of the depth: for a depth of 10.5 px it is half
            // a pixel high.
            g.fillRect (juce::Rectangle<float> (a.x, a.y + row, a.w, std::min (1.0f, depth - row)));
        }
    }

    juce::Graphics& g;
    const juce::Rectangle<int> area;
    const Layout a;
    const ScopeDynamicsHistory& d;
    const ScopeDynamicsHistory::View& v;
    const bool pOn, lOn;
    const float pn, vn, tn;
    MovingParts* kept = nullptr; ///< set while a frame draws
};
} // namespace

void ScopePanel::drawDynamicsOverlay (juce::Graphics& g, juce::Rectangle<int> area, bool backdropLaid) const
{
    DynamicsPainter painter (g, area, *dynamicsHistory);
    if (painter.shows())
        painter.draw (paintCaches->dynamicsBackdrop, backdropLaid, paintCaches->historyStrokes, paintCaches->dynamicsStrip, paintCaches->dynamicsParts);
}

// Passes on two steps: one that copies the kept still part into the layer, and one that draws the
// rest. The flag given to the second tells the painter whether the still part is already there.
void ScopePanel::drawDynamicsAtEmphasis (juce::Graphics& g, juce::Image& layer, juce::Rectangle<int> area, float emphasis) const
{
    ScopeOverlayLayer::drawOnBase (
        g, layer, area, emphasis, [&] (juce::Image& onLayer, const juce::RectangleList<int>* within)
        { return layDynamicsBackdrop (onLayer, area, within); },
        [&] (juce::Graphics& target, bool backdropLaid)
        { drawDynamicsOverlay (target, area, backdropLaid); });
}

// Returns false, leaving the layer untouched, unless the kept picture was painted for exactly
// these settings and has the layer's size and a pixel format with alpha. The painter then has to
// draw the still part itself. The picture is never painted here.
bool ScopePanel::layDynamicsBackdrop (juce::Image& layer, juce::Rectangle<int> area, const juce::RectangleList<int>* within) const
{
    const auto& view = dynamicsHistory->dynamicsView;
    const auto& backdrop = paintCaches->dynamicsBackdrop;
    const auto& picture = backdrop.picture.getImage();
    if (! layerShows (view) || backdrop.box.key != backdropKeyOf (area, view) || ! picture.isValid() || picture.getFormat() != juce::Image::ARGB
        || picture.getBounds() != layer.getBounds())
        return false;
    // Laid over a clear layer, the picture's premultiplied pixels are the layer's: a copy, row by row.
    const auto copy = [&] (juce::Rectangle<int> part)
    {
        if (part.isEmpty())
            return;
        const juce::Image::BitmapData from (picture, part.getX(), part.getY(), part.getWidth(), part.getHeight());
        const juce::Image::BitmapData to (layer, part.getX(), part.getY(), part.getWidth(), part.getHeight(), juce::Image::BitmapData::writeOnly);
        PixelRows::copyPixels (from, to);
    };
    if (within == nullptr)
        copy (layer.getBounds());
    else
        for (const auto& part : *within)
            copy (part.getIntersection (layer.getBounds()));
    return true;
}

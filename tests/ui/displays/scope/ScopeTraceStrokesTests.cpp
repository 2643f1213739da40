/*
 * Draws traces with ScopeTraceStrokes::draw and judges the resulting pixels. They are compared
 * loosely with juce's own path strokes, and to within one level with a plain per-pixel model of
 * the five strokes. Further tests cover empty input, very thin plots and the Scratch, which keeps
 * its layer from one draw to the next: a frame drawn with a used Scratch must equal one drawn with
 * a new one. The TEST_P tests run once for each parameter the lane-width fixture supplies, so the
 * same demands hold for all of them.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeScene.h"
#include "ui/displays/scope/ScopeTraceStrokes.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/EachLaneWidth.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
using ScopeScene::plot;

/** A voice-like trace, one point per column: a tilted floor with a ripple, harmonics of 220 Hz standing out as sharp
    peaks, and a few columns that drop to the bottom edge. */
juce::Path voiceTrace()
{
    juce::Path path;
    for (int i = 0; i < plot.getWidth(); ++i)
    {
        // Runs from 0 at the first column to 1 at the last, so hz climbs logarithmically from 20
        // to 20000; halfway it is about 632.
        const auto t = (double) i / (plot.getWidth() - 1);
        const auto hz = 20.0 * std::pow (1000.0, t);
        // std::remainder gives the signed distance to the nearest multiple of 220, so a peak
        // covers 15 Hz on either side. At 440 Hz it rises 70 / 1.22, about 57 px. As hz starts at
        // 20, the multiple 0 raises no peak.
        const auto harmonic = std::abs (std::remainder (hz, 220.0)) < 15.0 ? 70.0 / (1.0 + hz / 2000.0) : 0.0;
        // y grows downwards, so what is subtracted lifts the trace: the floor lies 80 px above the
        // bottom at the left and 30 px at the right, give or take the 6 px ripple.
        auto y = (float) (plot.getBottom() - 30.0 - 50.0 * (1.0 - t) - harmonic - 6.0 * std::sin (i * 0.9));
        if (i % 97 == 50)
            y = (float) plot.getBottom();
        const juce::Point<float> p { (float) plot.getX() + (float) i, y };
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

/** The five strokes as the renderer strokes them. */
void strokedByTheRenderer (juce::Graphics& g, const juce::Path& path, juce::Colour accent)
{
    // Restores the clip and the transform on return, so that the caller's context is left as it
    // was.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plot);
    const auto y = (float) plot.getCentreY();
    // The gradient is set before the opacity because setting a fill replaces the former one
    // together with its opacity.
    g.setGradientFill ({ HeaderLook::accentTeal.withSaturation (1.0f), (float) plot.getX(), y, HeaderLook::accentOrange.withSaturation (1.0f),
                         (float) plot.getRight(), y, false });
    g.setOpacity (0.13f);
    g.strokePath (path, { 6.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    // From wide and faint to narrow and strong, all on the same path; the order matters, as later
    // strokes are blended over earlier ones.
    for (const auto& [thickness, alpha] : { std::pair { 6.6f, 0.18f * 0.62f }, std::pair { 4.29f, 0.28f * 0.62f }, std::pair { 1.65f, 0.62f } })
    {
        g.setColour (accent.withAlpha (alpha));
        g.strokePath (path, { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });
    }
    // Shifts only the last stroke, the ghost. The clip was set before this and stays on the plot.
    g.addTransform (juce::AffineTransform::translation (0.6f, 0.4f));
    g.setColour (accent.withAlpha ((juce::uint8) 0x59));
    g.strokePath (path, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

// Two measures that complement each other: the mean shows a slight shift of tone over the whole
// plot, the share shows a few pixels that are badly wrong and would vanish in the mean.
struct Difference
{
    double mean = 0.0;        ///< per channel, over the plot
    double shareOver24 = 0.0; ///< of the plot's pixels with a channel off by more than 24
};

// Both paintings must have the same size and scale, because the pixel area is taken from the first
// and used for both. Over 1000 pixels, a summed difference of 1500 gives a mean of 0.5, and 15
// pixels beyond 24 give a share of 0.015. Alpha is not compared.
Difference differenceOf (const Painting& a, const Painting& b)
{
    const auto area = a.pixelsOf (plot.toFloat());
    double total = 0.0;
    int over = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.image.getPixelAt (x, y), q = b.image.getPixelAt (x, y);
            total += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            over += colourDistance (p, q) > 24 ? 1 : 0;
        }
    const auto pixels = (double) area.getWidth() * area.getHeight();
    return { total / (3.0 * pixels), over / pixels };
}
} // namespace

// Adds nothing to its base but a suite name. The plain TEST below already uses the suite
// ScopeTraceStrokes, and googletest allows one fixture class per suite.
class ScopeTraceStrokesLanes : public EachLaneWidth
{
};
INSTANTIATE_FOR_EACH_LANE_WIDTH (ScopeTraceStrokesLanes);

TEST_P (ScopeTraceStrokesLanes, LookAsTheRenderersStrokesOfTheTraceDo)
{
    const auto trace = voiceTrace();
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto accent : { HeaderLook::accentOrange, HeaderLook::accentTeal })
        {
            // New for each scale and colour, so that this comparison does not depend on the reuse
            // of a kept layer.
            ScopeTraceStrokes::Scratch scratch;
            const auto ours = drawing (
                568, 250, [&] (juce::Graphics& g)
                { ScopeTraceStrokes::draw (g, trace, plot, accent, scratch); },
                HeaderLook::screenInner, scale);
            const auto theirs = drawing (
                568, 250, [&] (juce::Graphics& g)
                { strokedByTheRenderer (g, trace, accent); },
                HeaderLook::screenInner, scale);
            const auto d = differenceOf (ours, theirs);
            // Where the renderer's mitered joints end in a point (the tips of sharp peaks) these strokes are round.
            EXPECT_LT (d.mean, 1.0) << "scale " << scale;
            // A small share is allowed for the differing joints at the peaks; a stroke that is
            // missing or misplaced along the trace would exceed it.
            EXPECT_LT (d.shareOver24, 0.015) << "scale " << scale;
            EXPECT_TRUE (nothingOutside (ours, plot.toFloat()));
            // 528 pixels at scale 1 and 1056 at scale 2: a layer kept at scale 1 and stretched
            // would fail here.
            EXPECT_EQ (scratch.layer.getWidth(), juce::roundToInt (528 * scale)) << "drawn at the context's pixel density";
        }
}

TEST (ScopeTraceStrokes, NothingForAnEmptyTraceOrPlot)
{
    // Both calls share this scratch: the first has a plot but no points, the second has points but
    // an empty plot.
    ScopeTraceStrokes::Scratch scratch;
    const auto trace = voiceTrace();
    EXPECT_TRUE (isBlank (drawing (568, 250, [&] (juce::Graphics& g)
                                   { ScopeTraceStrokes::draw (g, {}, plot, HeaderLook::accentOrange, scratch); })));
    EXPECT_TRUE (isBlank (drawing (568, 250, [&] (juce::Graphics& g)
                                   { ScopeTraceStrokes::draw (g, trace, {}, HeaderLook::accentOrange, scratch); })));
}

namespace
{
/** The trace with the points of some columns moved by dy. */
juce::Path withColumnsMoved (const juce::Path& trace, std::initializer_list<int> columns, float dy)
{
    juce::Path moved;
    int column = 0;
    // The count goes by path elements, so it equals the column only for a single run of line
    // points such as voiceTrace makes, where x1 and y1 are the element's own point. A negative dy
    // raises the point.
    for (juce::Path::Iterator i (trace); i.next(); ++column)
    {
        const auto lifted = std::find (columns.begin(), columns.end(), column) != columns.end();
        const juce::Point<float> p { i.x1, i.y1 + (lifted ? dy : 0.0f) };
        if (column == 0)
            moved.startNewSubPath (p);
        else
            moved.lineTo (p);
    }
    return moved;
}
} // namespace

TEST_P (ScopeTraceStrokesLanes, AFrameShowsItsOwnTraceAloneWhateverTheFrameBeforeDrew)
{
    // The layer is kept between frames and drawn anew only near the points that moved: every next frame must still
    // look as if drawn on its own.
    const auto trace = voiceTrace();
    juce::Path elsewhere (trace);
    elsewhere.applyTransform (juce::AffineTransform::translation (0.0f, -60.0f));
    // Three points instead of one per column, so the kept layer meets a trace whose points cannot
    // be matched one to one with those before.
    juce::Path shorter;
    shorter.startNewSubPath ((float) plot.getX(), 100.0f);
    shorter.lineTo ((float) plot.getCentreX(), 60.0f);
    shorter.lineTo ((float) plot.getRight() - 1.0f, 120.0f);
    struct Next
    {
        const char* what;
        juce::Path trace;
        juce::Colour accent;
    };
    // The changes range from all points to none: a single column, separate groups, both ends of
    // the trace, the colour alone, another number of points, and an unchanged frame.
    const Next nexts[] = {
        { "the whole trace moved", elsewhere, HeaderLook::accentOrange },
        { "one peak rose", withColumnsMoved (trace, { 120 }, -40.0f), HeaderLook::accentOrange },
        { "a few points fell", withColumnsMoved (trace, { 3, 4, 300, 301, 302 }, 25.0f), HeaderLook::accentOrange },
        { "the two ends moved", withColumnsMoved (trace, { 0, plot.getWidth() - 1 }, -30.0f), HeaderLook::accentOrange },
        { "the same trace in the other colour", trace, HeaderLook::accentTeal },
        { "fewer points", shorter, HeaderLook::accentOrange },
        { "the same trace again", trace, HeaderLook::accentOrange },
    };
    // At 1.5 the columns lie one and a half pixels apart, so points also fall between whole
    // pixels.
    for (const auto scale : { 1.0f, 1.5f })
        for (const auto& next : nexts)
        {
            const auto drawn = [&] (const juce::Path& path, juce::Colour accent, ScopeTraceStrokes::Scratch& scratch)
            {
                return drawing (
                    568, 250, [&] (juce::Graphics& g)
                    { ScopeTraceStrokes::draw (g, path, plot, accent, scratch); },
                    HeaderLook::screenInner, scale);
            };
            ScopeTraceStrokes::Scratch kept, fresh;
            // The returned painting is dropped; the call is there to leave the trace in the kept
            // scratch.
            drawn (trace, HeaderLook::accentOrange, kept);
            // The frame drawn second with the kept scratch must match the first frame of a new one
            // exactly, without tolerance. The two calls use different scratches, so the order in
            // which the arguments are evaluated does not matter.
            EXPECT_TRUE (samePixels (drawn (next.trace, next.accent, kept).image, drawn (next.trace, next.accent, fresh).image))
                << next.what << " at scale " << scale;
            // Goes back to the first trace as a third frame, which shows that anything the changed
            // frame left in the layer is removed as well.
            ScopeTraceStrokes::Scratch again;
            EXPECT_TRUE (samePixels (drawn (trace, HeaderLook::accentOrange, kept).image, drawn (trace, HeaderLook::accentOrange, again).image))
                << "back from " << next.what << " at scale " << scale;
        }
}

TEST_P (ScopeTraceStrokesLanes, EveryPixelIsWhatItsDistancesToTheWholeTraceMake)
{
    // The strokes worked out plainly, pixel by pixel: the distance (in doubles) to the nearest of the segments near
    // its column and to the nearest of the ghost's, the share each stroke covers, the five laid over each other. The
    // rasteriser measures only the rows near each segment; a pixel it left out or measured against too few segments
    // would be off by far more than a level of rounding.
    struct Stroke
    {
        double halfWidth, alpha;
        bool ghost, glow;
    };
    // The half widths are halves of the thicknesses in strokedByTheRenderer, such as 3.1 for 6.2,
    // with the same alphas. Keep the two in step and in this order, since the blending below
    // follows it.
    const Stroke strokes[] { { 3.1, 0.13, false, true }, { 3.3, 0.18 * 0.62, false, false }, { 2.145, 0.28 * 0.62, false, false }, { 0.825, 0.62, false, false }, { 1.5, 0x59 / 255.0, true, false } };
    const auto trace = voiceTrace();
    const auto accent = HeaderLook::accentOrange;
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        // Starts out transparent and gets no background, so the pixels hold the strokes alone and
        // their alpha can be checked too.
        juce::Image target (juce::Image::ARGB, juce::roundToInt (568 * scale), juce::roundToInt (250 * scale), true);
        {
            // The block ends the Graphics before the image's pixels are read.
            ScopeTraceStrokes::Scratch scratch;
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (scale));
            ScopeTraceStrokes::draw (g, trace, plot, accent, scratch);
        }
        std::vector<juce::Point<double>> points;
        // Points are moved into the target's pixels, counted from the plot's corner, to match the
        // column and row loops below.
        for (juce::Path::Iterator i (trace); i.next();)
            points.push_back ({ (i.x1 - plot.getX()) * (double) scale, (i.y1 - plot.getY()) * (double) scale });
        const auto distance = [] (juce::Point<double> p, juce::Point<double> a, juce::Point<double> b)
        {
            const auto v = b - a, w = p - a;
            // Projects p on the segment and clamps to its ends: from (0, 0) to (10, 0), the point
            // (13, 4) gives 1.3, clamped to 1, and a distance of 5. The 1.0e-12 keeps two
            // coincident points from dividing by zero.
            const auto t = juce::jlimit (0.0, 1.0, (w.x * v.x + w.y * v.y) / juce::jmax (1.0e-12, v.x * v.x + v.y * v.y));
            return p.getDistanceFrom (a + v * t);
        };
        const juce::Point<double> shift (0.6 * scale, 0.4 * scale);
        const auto width = juce::roundToInt (plot.getWidth() * scale), height = juce::roundToInt (plot.getHeight() * scale);
        const juce::Image::BitmapData drawn (target, juce::Image::BitmapData::readOnly);
        int worst = 0;
        for (int column = 0; column < width; ++column)
        {
            // The glow's gradient runs across the plot, so its colour depends on the column alone
            // and is taken at the pixel's centre.
            const auto glow = HeaderLook::accentTeal.withSaturation (1.0f).interpolatedWith (HeaderLook::accentOrange.withSaturation (1.0f), (float) ((column + 0.5) / width));
            for (int row = 0; row < height; ++row)
            {
                const juce::Point<double> centre (column + 0.5, row + 0.5);
                // Far beyond any stroke's reach: a column without near segments gets a coverage of
                // 0.
                auto nearest = 1.0e9, nearestGhost = 1.0e9;
                for (size_t k = 0; k + 1 < points.size(); ++k)
                    if (std::abs (points[k].x - centre.x) < 12.0 * scale)
                    {
                        nearest = std::min (nearest, distance (centre, points[k], points[k + 1]));
                        nearestGhost = std::min (nearestGhost, distance (centre, points[k] + shift, points[k + 1] + shift));
                    }
                double a = 0, r = 0, g = 0, b = 0;
                for (const auto& stroke : strokes)
                {
                    const auto colour = stroke.glow ? glow : accent;
                    // Coverage falls from 1 to 0 over one pixel around the stroke's edge. At scale
                    // 1 the 0.825 stroke is full up to a distance of 0.325, gone from 1.325, and
                    // at 0.5 covers 0.825, giving an alpha of 0.62 * 0.825, about 0.51.
                    const auto alpha = stroke.alpha * juce::jlimit (0.0, 1.0, stroke.halfWidth * scale - (stroke.ghost ? nearestGhost : nearest) + 0.5);
                    // Lays the stroke over what is there, with colours premultiplied by alpha. A
                    // full 0.1116 over a full 0.13 gives 0.1116 + 0.13 * 0.8884, about 0.227.
                    a = alpha + a * (1 - alpha);
                    r = alpha * colour.getFloatRed() + r * (1 - alpha);
                    g = alpha * colour.getFloatGreen() + g * (1 - alpha);
                    b = alpha * colour.getFloatBlue() + b * (1 - alpha);
                }
                // An ARGB image in juce stores premultiplied channels, so they compare directly
                // with r, g and b above. The plot's scaled corner is added because column and row
                // count from it.
                const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (drawn.getPixelPointer (juce::roundToInt (plot.getX() * scale) + column, juce::roundToInt (plot.getY() * scale) + row));
                for (const auto& [ours, expected] : { std::pair { pixel->getAlpha(), a }, std::pair { pixel->getRed(), r }, std::pair { pixel->getGreen(), g }, std::pair { pixel->getBlue(), b } })
                    worst = std::max (worst, std::abs ((int) ours - juce::roundToInt (255.0 * expected)));
            }
        }
        // Holds for the worst channel of the worst pixel, so even a single stray pixel fails.
        EXPECT_LE (worst, 1);
    }
}

TEST_P (ScopeTraceStrokesLanes, APlotUnderFourRowsShowsTheTraceWithinItAlone)
{
    for (const auto rows : { 1, 2, 3 })
    {
        // The plot covers y from 44 to 44 + rows, while the trace below swings between 44 and 46.
        // With one row, most of its points therefore lie on or under the bottom edge and their
        // strokes must be cut off.
        const juce::Rectangle<int> thin (20, 44, 200, rows);
        juce::Path trace;
        trace.startNewSubPath (20.0f, 44.0f);
        for (int i = 1; i <= 200; i += 2)
            trace.lineTo ((float) (20 + i), 44.0f + (float) (i % 3));
        ScopeTraceStrokes::Scratch scratch;
        const auto painted = drawing (568, 250, [&] (juce::Graphics& g)
                                      { ScopeTraceStrokes::draw (g, trace, thin, HeaderLook::accentOrange, scratch); });
        // This check alone would also pass if nothing were drawn, so the next one asks for ink in
        // the accent colour inside the plot.
        EXPECT_TRUE (nothingOutside (painted, thin.toFloat())) << rows;
        EXPECT_TRUE (holdsInk (painted, thin.toFloat(), HeaderLook::accentOrange, 120)) << rows;
    }
}

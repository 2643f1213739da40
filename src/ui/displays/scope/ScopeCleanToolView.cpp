/*
 * Draws the scope's view of the active Clean tool: a threshold picture for the gate, a history
 * trace with a dB scale for the reducing tools, click markers for the click tool, and a meter at
 * the right edge. ScopePanel::drawCleanToolView reads the animation state, picks the tool's
 * reading and hands both to a CleanPainter made for that one paint. The painter only reads the
 * state; what it changes are the panel's paint caches, which hold the still parts as pictures. The
 * ScopeCleanView functions supply the positions and captions it uses, and lookOf gathers the
 * values a picture depends on.
 */
#include "ui/displays/scope/ScopeCleanToolView.h"

#include "dsp/common/Clamp01.h"
#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeTextBox.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"
#include "ui/theme/TextEllipsis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using HeaderLook::accentTeal;
using Shading::faded;

// The range shared by the dB scale, the weighting bars and the meter. The gate's own shading uses
// 40 dB instead.
constexpr float fullScaleDb = 24.0f;

/** A float as text in the general format: six significant digits, no trailing zeros (-70, -47.3). */
juce::String generalNumber (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) value);
    return text;
}

/** The reading and peak of a tool, in dB of reduction, and its history ring. */
struct ToolReading
{
    float reductionDb = 0.0f; ///< 0 or negative
    float peakDb = 0.0f;      ///< 0..24
    // -1 stands for no history; such a tool must not reach trace(), which uses the number as an
    // index.
    int ring = -1;
    const char* title = "";
};

// The slots do not follow the order of the cases: cleanSmoothed holds the gate's reduction at 0,
// its opening at 1, then deNoise, deRoom and deBreath at 2 to 4, while cleanPeaks runs deNoise,
// deRoom, deBreath. A mix-up here would show one tool's figures under another's title. An unlisted
// tool gets the empty reading.
ToolReading readingOf (int tool, const ScopeOverlayAnimation& o)
{
    const auto ring = ScopeCleanView::historyRingOf (tool);
    switch (tool)
    {
        case ScopeCleanView::gate: return { o.cleanSmoothed[0], o.cleanPeak.value, ring, "" };
        case ScopeCleanView::deRoom: return { o.cleanSmoothed[3], o.cleanPeaks[1].value, ring, "DEROOM" };
        case ScopeCleanView::deNoise: return { o.cleanSmoothed[2], o.cleanPeaks[0].value, ring, "DENOISE" };
        // The zeros are placeholders for the meter, which takes this tool's level from
        // cleanLevelCopy.
        case ScopeCleanView::deClick: return { 0.0f, 0.0f, ring, "DECLICK" };
        case ScopeCleanView::deBreath: return { o.cleanSmoothed[4], o.cleanPeaks[2].value, ring, "DEBREATH" };
        default: return {};
    }
}

/** How much of the plot's width a reducing tool weights, from t = 0 at its left edge to 1 at its right. */
float weighting (int tool, float t)
{
    // Nothing up to t = 0.35, then a smooth rise to full weight at the right edge: t = 0.675 gives
    // s = 0.5 and a weight of 0.5.
    if (tool == ScopeCleanView::deNoise)
    {
        const auto s = clamp01 ((t - 0.35f) / 0.65f);
        return s * s * (3.0f - 2.0f * s);
    }
    // A triangle with its top at 0.55, reaching zero at 0.1 and at the right edge.
    if (tool == ScopeCleanView::deBreath)
        return clamp01 (1.0f - std::abs (t - 0.55f) / 0.45f);
    // A triangle with its top at 0.35, reaching zero at the left edge and at 0.7.
    return clamp01 (1.0f - std::abs (t - 0.35f) / 0.35f);
}

/** Draws one Clean tool's view over the plot at alpha a. */
struct CleanPainter
{
    juce::Graphics& g;
    juce::Rectangle<int> plot;
    const ScopeOverlayAnimation& o;
    float a;
    // These four are the panel's caches, held by reference, so the const methods can still update
    // them and their pictures outlive this painter.
    ScopeHistoryStrokes::Layer& strokes;
    ScopeCleanView::KeptScale& keptScale;
    ScopeCleanView::KeptCaption& keptCaption;
    ScopeCleanView::KeptMeter& keptMeter;

    float px() const { return (float) plot.getX(); }
    float py() const { return (float) plot.getY(); }
    float pw() const { return (float) plot.getWidth(); }
    float ph() const { return (float) plot.getHeight(); }
    float right() const { return (float) plot.getRight(); }
    float bottom() const { return (float) plot.getBottom(); }
    // Leaves 20 px at the right for the meter, whose ticks begin 19 px from the edge.
    float traceWidth() const { return pw() - 20.0f; }
    /** The reduction meter's well runs from 14 px below the plot's top down to its base, 2 px above its value. */
    float meterBase() const { return (float) ScopeTextPlaces::cleanMeterValue (plot).getY() - 2.0f; }
    // Held at zero, so a very low plot gives an empty meter rather than a negative height.
    float meterHeight() const { return std::max (meterBase() - py() - 14.0f, 0.0f); }

    void line (float x1, float y1, float x2, float y2, juce::Colour colour, float alpha, float thickness) const
    {
        g.setColour (faded (colour, alpha));
        g.drawLine (x1, y1, x2, y2, thickness);
    }

    void caption (const juce::String& text) const { ScopeCleanView::drawKeptCaptionChip (g, keptCaption, plot, text, ScopeTextPlaces::captionCorner (plot), a); }

    // Paints from back to front: the shading below the threshold, the reduction band rising from
    // the bottom, the threshold line, the opening bar at the left, then the pointer and caption.
    void gate() const
    {
        const auto threshold = o.cleanView.gateThresholdDb;
        const auto lineY = ScopeCleanView::gateLineY (plot, threshold);
        const auto open = o.cleanSmoothed[1];

        // At -80 dB or lower the line lies exactly 12 px above the bottom; skipping that case also
        // keeps the depth below from being a zero divisor.
        if (lineY < bottom() - 12.0f)
        {
            const auto y0 = (int) lineY, y1 = (int) (bottom() - 12.0f);
            const auto depth = bottom() - 12.0f - lineY;
            // Strips of 2 px. With the gate closed their alpha climbs from 0.015 at the line
            // towards 0.04 at the bottom; fully open it stays at 0.015.
            for (int k = 0; y0 + k < y1; k += 2)
            {
                g.setColour (faded (accentTeal, ((float) k / depth * 0.025f * (1.0f - open) + 0.015f) * a));
                g.fillRect (juce::Rectangle<int> (plot.getX() + 1, y0 + k, plot.getWidth() - 2, 2).toFloat());
            }
        }

        // 40 dB of reduction fills the plot: -10 dB gives r = 0.25 and a band a quarter of the
        // plot high. Positive values clamp to none.
        const auto r = clamp01 (o.cleanSmoothed[0] / -40.0f);
        if (const auto h = juce::roundToInt (ph() * r); h > 0)
        {
            const auto band = plot.withTop (plot.getBottom() - h);
            g.setColour (faded (accentTeal, (0.055f * r + 0.035f) * a));
            g.fillRect (band.toFloat());
            g.setColour (faded (accentTeal, 0.12f * a));
            g.drawRect (band, 1);
        }

        // One line drawn three times, from a wide faint glow to a thin bright core. The glow is
        // strongest with the gate closed, at 0.14 against 0.08 when open.
        line (px() + 4.0f, lineY, right() - 4.0f, lineY, accentTeal, ((1.0f - open) * 0.06f + 0.08f) * a, 4.5f);
        line (px() + 4.0f, lineY, right() - 4.0f, lineY, accentTeal, 0.5f * a, 2.0f);
        line (px() + 4.0f, lineY, right() - 4.0f, lineY, accentTeal, 0.85f * a, 1.0f);

        const juce::Rectangle<float> well { px() + 8.0f, py() + 12.0f, 6.0f, ph() - 24.0f };
        g.setColour (faded (juce::Colours::black, 0.35f * a));
        g.fillRoundedRectangle (well, 2.0f);
        // Grows upwards from the well's base: half open in a plot 124 px high gives 50 px. Above
        // 0.9 it turns green.
        if (const auto ho = juce::roundToInt (open * (ph() - 24.0f)); ho > 0)
        {
            g.setColour (faded (open > 0.9f ? juce::Colour (0xff4ade80) : accentTeal, 0.85f * a));
            g.fillRoundedRectangle ({ px() + 8.0f, bottom() - 12.0f - (float) ho, 6.0f, (float) ho }, 2.0f);
        }
        g.setColour (faded (HeaderLook::seamDark, 0.25f * a));
        // Half a pixel in from the well, so the 1 px stroke covers whole pixels inside it.
        g.drawRoundedRectangle ({ px() + 8.5f, py() + 12.5f, 5.0f, ph() - 25.0f }, 2.0f, 1.0f);

        juce::Path pointer;
        pointer.addTriangle (right() - 4.0f, lineY, right() - 10.0f, lineY - 4.0f, right() - 10.0f, lineY + 4.0f);
        g.setColour (faded (accentTeal, 0.7f * a));
        g.fillPath (pointer);

        caption (ScopeCleanView::gateCaption (o.cleanSmoothed[0], threshold));
    }

    void scale() const
    {
        const auto w = traceWidth();
        g.setFont (CvFonts::mono (8.0f, false));
        for (const auto db : { 0, -6, -12, -18, -24 })
        {
            // 0 dB is at the top and -24 at the bottom, so -6 dB in a plot 200 px high lies 50 px
            // down.
            const auto y = py() + ((float) db / -fullScaleDb) * ph();
            // 0, -12 and -24 get solid lines; -6 and -18 get fainter dashes, 4 px drawn and 3 px
            // left open.
            const auto solid = db % 12 == 0;
            if (solid)
            {
                line (px() + 2.0f, y, px() + w, y, HeaderLook::inkLight, 0.07f * a, 0.6f);
            }
            else
            {
                g.setColour (faded (HeaderLook::inkLight, 0.035f * a));
                for (auto x = px() + 2.0f; x < px() + w; x += 7.0f)
                    g.drawLine (x, y, std::min (x + 4.0f, px() + w), y, 0.35f);
            }
            g.setColour (faded (HeaderLook::inkLight, (solid ? 0.3f : 0.18f) * a));
            g.drawText (juce::String (db), juce::Rectangle<float> ((float) (ScopeTextPlaces::metersColumnLeft (plot) - 25), (float) (int) (y - 5.0f), 24.0f, 10.0f), juce::Justification::centredRight, false);
        }
    }

    /** The scale from its kept picture, painted first when the plot or the view's alpha changed. */
    void scaleFromPicture() const
    {
        // The painter's g is a reference and cannot be pointed elsewhere, so a second painter is
        // built around the picture's Graphics. scale() may depend only on the plot and alpha, as
        // these are all the key holds.
        keptScale.draw (
            g, { plot, a }, [&]
            { return plot; },
            [&] (juce::Graphics& picture)
            { CleanPainter { picture, plot, o, a, strokes, keptScale, keptCaption, keptMeter }.scale(); });
    }

    // Tints the plot in columns 4 px wide, by the tool's weight at each column times the reduction
    // f. With no reduction the product is 0 and no column is drawn.
    void weightingBars (int tool, float f) const
    {
        const auto w = traceWidth();
        for (float offset = 0.0f; offset < w; offset += 4.0f)
        {
            const auto weight = weighting (tool, offset / w);
            if (weight * f > 0.001f)
            {
                g.setColour (faded (accentTeal, (weight * f * 0.025f + 0.008f) * a));
                g.fillRect (juce::Rectangle<float> (px() + offset, py(), 4.0f, ph()));
            }
        }
    }

    /** The history trace with its fill down from the plot's top and its two strokes (both through the scope's own
        stroking); gives the trace's newest point. */
    juce::Point<float> trace (int ring, float fillTop, float fillBottom, float glowWidth, float glowAlpha, float lineWidth, float lineAlpha) const
    {
        // The caller must pass a ring of 0 or more, as it is used as an index unchecked.
        const auto& values = o.cleanHistory[(size_t) ring];
        constexpr auto n = ScopeOverlayAnimation::historySize;
        std::array<float, n> heights;
        // Only the heights are collected, oldest first; the trace gets the left edge, width and
        // count to set them across the plot.
        for (int i = 0; i < n; ++i)
            heights[(size_t) i] = ScopeCleanView::historyPoint (values, o.cleanHistoryIndex, plot, traceWidth(), i).y;
        const ScopeHistoryStrokes::Trace trace { px(), traceWidth(), heights.data(), n };
        // The fill goes before the strokes so that the line lies over it, and both belong between
        // begin and end.
        strokes.begin (g, plot);
        strokes.fill (trace, ScopeHistoryStrokes::Edge::top, faded (accentTeal, fillTop * a), faded (accentTeal, fillBottom * a));
        strokes.stroke (trace, { { glowWidth, faded (accentTeal, glowAlpha * a) }, { lineWidth, faded (accentTeal, lineAlpha * a) } });
        strokes.end (g);
        return ScopeCleanView::historyPoint (values, o.cleanHistoryIndex, plot, traceWidth(), n - 1);
    }

    void reducingTool (int tool, const ToolReading& reading) const
    {
        // Reduction as a share of 24 dB: -12 dB gives 0.5, and anything beyond -24 dB stays at 1.
        const auto f = clamp01 (reading.reductionDb / -fullScaleDb);
        scaleFromPicture();
        weightingBars (tool, f);
        const auto newest = trace (reading.ring, 0.12f, 0.02f, 4.0f, 0.1f, 1.5f, 0.7f);
        // Below about 0.12 dB the tool counts as idle and the newest point gets no dot.
        if (f > 0.005f)
        {
            const auto dot = [&] (float diameter, juce::Colour colour, float alpha)
            {
                g.setColour (faded (colour, alpha * a));
                g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (newest));
            };
            dot (12.0f, accentTeal, 0.12f);
            dot (6.0f, accentTeal, 0.8f);
            dot (2.4f, accentTeal.brighter (0.5f), 0.95f);
        }
        // The figure appears only above 0.24 dB, with its own leading spaces so that it can be
        // joined to either caption.
        const auto reduction = f > 0.01f ? "  " + juce::String (std::abs (reading.reductionDb), 1) + " dB" : juce::String();
        caption (tool == ScopeCleanView::deBreath ? ScopeCleanView::deBreathCaption (o.cleanView, reduction) : juce::String (reading.title) + reduction);
    }

    void deClick() const
    {
        // 3 is the ring that historyRingOf gives for this tool; the two must stay the same.
        trace (3, 0.1f, 0.01f, 3.5f, 0.08f, 1.2f, 0.65f);

        // In seconds, as the markers' ages are taken from it directly; marker times have to come
        // from the same clock.
        const auto now = UiClock::current().highResolutionMs() * 0.001;
        const auto w = traceWidth();
        for (const auto& marker : o.clickMarkers.items())
        {
            const auto age = now - marker.time;
            // Passes over markers from the future and those older than 1.2 s. They stay in the
            // list, since painting does not change the state.
            if (age < 0.0 || age > 1.2)
                continue;
            // Squared, so a marker fades fast at first: halfway, at 0.6 s, it has a quarter of its
            // strength.
            const auto k = (float) std::pow (1.0 - age / 1.2, 2.0);
            const auto x = px() + marker.x * w;
            line (x, py(), x, bottom(), accentTeal, 0.06f * k * a, 6.0f);
            line (x, py(), x, bottom(), accentTeal, 0.25f * k * a, 1.5f);
            // Half the diamond's height: a level of 1 gives 5 px, and a level of 0 still leaves 3
            // px to see.
            const auto s = marker.level * 2.0f + 3.0f, yc = py() + 8.0f;
            juce::Path diamond;
            diamond.addTriangle (x, yc - s, x - 0.6f * s, yc, x + 0.6f * s, yc);
            diamond.addTriangle (x, yc + s, x - 0.6f * s, yc, x + 0.6f * s, yc);
            g.setColour (faded (accentTeal.brighter (0.3f), 0.8f * k * a));
            g.fillPath (diamond);
        }

        // The activity bar along the bottom. Its length stops at the trace's width even if the
        // value passes 1, while its alpha is worked out from the value as it is.
        if (const auto u = o.cleanSmoothed[5]; u > 0.01f)
        {
            g.setColour (faded (accentTeal, 0.12f * u * a));
            g.fillRect (juce::Rectangle<float> (px(), bottom() - 6.0f, w, 4.0f));
            g.setColour (faded (accentTeal, (0.45f * u + 0.35f) * a));
            g.fillRect (juce::Rectangle<float> (px(), bottom() - 6.0f, (float) (int) (w * std::min (u, 1.0f)), 4.0f));
        }

        caption (ScopeCleanView::deClickCaption (o.clickHits));
    }

    /** The reduction meter's well, ticks and label, which stay with the plot, the view's alpha and the tool. */
    void meterStill (const juce::String& label) const
    {
        const auto height = meterHeight();
        const auto base = meterBase();
        const juce::Rectangle<float> well { right() - 14.0f, py() + 14.0f, 8.0f, height };
        g.setColour (faded (juce::Colours::black, 0.42f * a));
        g.fillRoundedRectangle (well, 1.5f);
        g.setColour (faded (juce::Colours::white, 0.05f * a));
        g.drawRoundedRectangle ({ right() - 13.0f, py() + 15.0f, 6.0f, std::max (height - 2.0f, 0.0f) }, 1.0f, 1.0f);
        g.setColour (faded (juce::Colours::black, 0.4f * a));
        g.drawRoundedRectangle (well, 1.5f, 1.0f);

        // Quarter marks counted up from the base, which stand for 0, 6, 12 and 18 dB.
        for (const auto k : { 0.0f, 0.25f, 0.5f, 0.75f })
        {
            const auto y = base - (float) juce::roundToInt (k * height);
            line (right() - 19.0f, y, right() - 15.0f, y, HeaderLook::inkLight, 0.35f * a, 1.0f);
        }
        // The 24 dB mark is cut to a whole pixel rather than rounded, so it cannot land above the
        // well's top.
        const auto yTop = base - (float) (int) height;
        line (right() - 19.0f, yTop, right() - 15.0f, yTop, HeaderLook::inkLight, 0.35f * a, 1.0f);

        g.setColour (faded (HeaderLook::inkLight, 0.55f * a));
        g.setFont (CvFonts::mono (9.0f, true));
        TextEllipsis::draw (g, label, ScopeTextPlaces::cleanMeterLabel (plot).toFloat(), juce::Justification::centred);
    }

    void reductionMeter (int tool, const ToolReading& reading) const
    {
        const auto clicks = tool == ScopeCleanView::deClick;
        const auto reducing = tool == ScopeCleanView::gate || tool == ScopeCleanView::deRoom || tool == ScopeCleanView::deNoise || tool == ScopeCleanView::deBreath;
        // Turns each tool's value into 0 to 24, upwards for more: a reduction of -6 dB becomes 6.
        // A tool that is neither reducing nor the click tool stays at 0.
        const auto v = clicks ? juce::jlimit (0.0f, fullScaleDb, o.cleanLevelCopy) : (reducing ? juce::jlimit (0.0f, fullScaleDb, -reading.reductionDb) : 0.0f);
        // The click tool has no peak of its own here, so its mark sits at the top of the bar.
        const auto peak = clicks ? v : reading.peakDb;
        const auto height = meterHeight();
        const auto base = meterBase();

        // The bar, the peak and the value lie apart from the ticks and the label, and over the well: the still part
        // goes first.
        const auto label = ScopeCleanView::meterLabel (tool);
        // The 18 px strip must hold all that meterStill draws, from the ticks 19 px left of the
        // edge to the well's end at 6 px. Cutting it to the plot matters when the plot is narrower
        // than the strip.
        keptMeter.draw (
            g, { { plot, a }, label }, [&]
            { return juce::Rectangle<int> (plot.getRight() - 21, plot.getY(), 18, plot.getHeight()).getIntersection (plot); },
            [&] (juce::Graphics& picture)
            { CleanPainter { picture, plot, o, a, strokes, keptScale, keptCaption, keptMeter }.meterStill (label); });

        // A value of 6 in a well 100 px high gives a bar of 25 px; a single pixel is left out.
        if (const auto hv = juce::roundToInt (v / fullScaleDb * height); hv > 1)
        {
            const auto top = base - (float) hv;
            g.setGradientFill (juce::ColourGradient (faded (accentTeal, 0.95f * a), 0.0f, top, faded (accentTeal.darker (0.3f), 0.7f * a), 0.0f, base, false));
            g.fillRect (juce::Rectangle<float> (right() - 14.0f, top, 8.0f, (float) hv));
        }

        if (const auto p = clamp01 (peak / fullScaleDb); p > 0.005f)
        {
            const auto yp = base - (float) juce::roundToInt (p * height);
            line (right() - 15.0f, yp, right() - 5.0f, yp, accentTeal.brighter (0.3f), 0.92f * a, 1.4f);
        }

        if (v > 0.1f)
        {
            g.setColour (faded (HeaderLook::inkLight, 0.45f * a));
            g.setFont (CvFonts::mono (8.0f, false));
            TextEllipsis::draw (g, juce::String (v, 1), ScopeTextPlaces::cleanMeterValue (plot).toFloat(), juce::Justification::centred);
        }
        // Applies to any tool and is drawn last, over the middle of the finished view.
        if (o.cleanView.postOnly)
        {
            g.setColour (faded (HeaderLook::inkLight, 0.35f * a));
            g.setFont (CvFonts::mono (12.0f, true));
            TextEllipsis::draw (g, "POST ONLY", plot.reduced (8).toFloat(), juce::Justification::centred);
        }
    }
};
} // namespace

namespace ScopeCleanView
{
// Maps 0 dB to 12 px below the top and -80 dB to 12 px above the bottom: -40 dB in a plot 200 px
// high lies 100 px down. Thresholds outside this range stay on its ends.
float gateLineY (juce::Rectangle<int> plot, float thresholdDb) noexcept
{
    const auto threshold = juce::jlimit (-80.0f, 0.0f, thresholdDb);
    return (float) plot.getY() + 12.0f + (float) (plot.getHeight() - 24) * threshold / -80.0f;
}

juce::String gateCaption (float reductionDb, float thresholdDb)
{
    // The gate reads as OPEN until its reduction passes 0.8 dB, which is 0.02 of 40.
    const auto working = clamp01 (reductionDb / -40.0f) > 0.02f;
    // The middle dot is two UTF-8 bytes, and a plain char pointer would not be read as UTF-8,
    // hence the explicit pointer type.
    return juce::String ("GATE ") + (working ? "GR " + juce::String (std::abs (reductionDb), 1) + " dB" : juce::String ("OPEN"))
           + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  THR ")) + generalNumber (thresholdDb) + " dB";
}

// The reduction comes already formatted with its leading spaces, or empty, and is added after
// either form.
juce::String deBreathCaption (const ScopeOverlayAnimation::CleanView& view, const juce::String& reduction)
{
    juce::String text ("DEBREATH");
    if (view.breathMapInUse)
        text << " [A] n=" << view.breathMapCount << " st=" << view.breathMapStatus << "/" << view.breathMapCount
             << " pk=" << juce::String (view.breathMapPeak, 3) << " t=" << juce::String (view.breathMapTime);
    else
        text << " [RT]";
    return text + reduction;
}

juce::String deClickCaption (int hits)
{
    return hits > 0 ? "DECLICK  hits: " + juce::String (hits) : juce::String ("DECLICK");
}

// The index into cleanHistory, used both for drawing and for lookOf. The gate and unlisted tools
// give -1, which callers must test for before indexing.
int historyRingOf (int tool) noexcept
{
    switch (tool)
    {
        case deRoom: return 1;
        case deNoise: return 0;
        case deClick: return 3;
        case deBreath: return 4;
        default: return -1;
    }
}

// Gives no Look while any click marker is in the list, because markers fade with the clock and the
// picture then changes though no value does.
std::optional<Look> lookOf (const ScopeOverlayAnimation& o)
{
    if (! o.clickMarkers.items().empty())
        return std::nullopt;
    const auto& view = o.cleanView;
    // Filled by position, so the order must follow the fields of Look.
    Look look { view.tool, view.gateThresholdDb, view.postOnly, view.breathMapInUse, view.breathMapTime, view.breathMapCount, view.breathMapStatus, view.breathMapPeak, o.cleanSmoothed, o.cleanLevelCopy, o.cleanFade, { o.cleanPeak.value, o.cleanPeaks[0].value, o.cleanPeaks[1].value, o.cleanPeaks[2].value }, o.clickHits, {} };
    if (const auto ring = historyRingOf (view.tool); ring >= 0)
    {
        const auto& values = o.cleanHistory[(size_t) ring];
        const auto n = values.size();
        // Unrolled so that the oldest value comes first: the same trace gives the same history
        // wherever the ring's next index stands. Only the active tool's ring is copied, as the
        // others are not drawn.
        for (size_t i = 0; i < n; ++i)
            look.history[i] = values[((size_t) o.cleanHistoryIndex + i) % n];
    }
    return look;
}

juce::String meterLabel (int tool)
{
    switch (tool)
    {
        case gate:
        case deRoom:
        case deNoise:
        case deBreath: return "GR";
        case deClick: return "ACT";
        default: return "WORK";
    }
}

// Position i counts from the oldest value: with next = 3, i = 0 reads slot 3 and i = n - 1 reads
// slot 2, the newest. An i outside the ring is clamped. A value of 0 lies at the plot's top and 1
// at its bottom.
juce::Point<float> historyPoint (const std::array<float, ScopeOverlayAnimation::historySize>& ring, int next, juce::Rectangle<int> plot, float width, int i)
{
    constexpr int n = ScopeOverlayAnimation::historySize;
    i = juce::jlimit (0, n - 1, i);
    const auto value = clamp01 (ring[(size_t) ((next + i) % n)]);
    return { (float) plot.getX() + (float) i / (float) (n - 1) * width, (float) plot.getY() + value * (float) plot.getHeight() };
}

namespace
{
// Measuring and drawing share this font; if they differed, the box would no longer fit its text.
juce::Font captionFont()
{
    return CvFonts::interfaceText (12.43f, true);
}
} // namespace

juce::Rectangle<float> captionBox (juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner)
{
    return ScopeTextBox::place (CvFonts::lineWidth (captionFont(), text), corner, true, { 12.0f, 56.0f, 17.0f, 23.0f }, plot);
}

void drawCaptionChip (juce::Graphics& g, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a)
{
    if (text.isEmpty())
        return;
    const auto font = captionFont();
    const auto box = captionBox (plot, text, corner);
    g.setColour (faded (juce::Colours::black, 0.22f * a));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (faded (HeaderLook::seamDark, 0.1f * a));
    // The half-pixel offset and the height of 16 keep the 1 px border within the 17 px text row.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, std::max (box.getWidth() - 1.0f, 0.0f), 16.0f, 6.0f, 1.0f);
    g.setColour (faded (HeaderLook::inkLight, 0.95f * a));
    g.setFont (font);
    TextEllipsis::draw (g, text, juce::Rectangle<float> (box.getX() + 6.0f, box.getY(), std::max (box.getWidth() - 12.0f, 0.0f), 17.0f), juce::Justification::centredLeft);
}
void drawKeptCaptionChip (juce::Graphics& g, KeptCaption& kept, juce::Rectangle<int> plot, const juce::String& text, juce::Point<float> corner, float a)
{
    if (text.isEmpty())
        return;
    // The key holds everything drawCaptionChip is given, so a change in any of it paints the
    // picture anew. The bounds are rounded outwards and widened by 1 px so that soft edges are not
    // cut off.
    kept.draw (
        g, { { plot, a }, text, corner }, [&]
        { return captionBox (plot, text, corner).getSmallestIntegerContainer().expanded (1); },
        [&] (juce::Graphics& picture)
        { drawCaptionChip (picture, plot, text, corner, a); });
}
} // namespace ScopeCleanView

void ScopePanel::drawCleanToolView (juce::Graphics& g, juce::Rectangle<int> area, float alpha) const
{
    if (area.isEmpty())
        return;
    const auto& o = *overlays;
    const auto tool = o.cleanView.tool;
    const auto reading = readingOf (tool, o);
    // The method is const, but the caches are reached through a pointer and may change during a
    // paint.
    auto& caches = *paintCaches;
    const CleanPainter painter { g, area, o, alpha, caches.historyStrokes, caches.cleanScale, caches.cleanCaption, caches.cleanMeter };
    // The click tool has a history ring too, so it must be tested before the general ring case. A
    // tool without a ring, other than the gate, gets the meter alone.
    if (tool == ScopeCleanView::gate)
        painter.gate();
    else if (tool == ScopeCleanView::deClick)
        painter.deClick();
    else if (reading.ring >= 0)
        painter.reducingTool (tool, reading);
    painter.reductionMeter (tool, reading);
}

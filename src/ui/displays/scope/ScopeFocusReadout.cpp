/*
 * Shows a short-lived readout over the scope for the current focus report: a filter cut-off, a
 * frequency band, a gate strip or a labelled box. ScopePanel::drawFocusReadout takes a target
 * opacity from envelope, lets follow ease the stored opacity toward it, and hands report and
 * opacity to a temporary FocusPainter, whose draw picks the shapes by report kind. The helpers in
 * ScopeFocusReadout work out opacity, text, band limits and colours without drawing. The panel
 * keeps the report, its opacity and the time of the last step between paints, and drops the report
 * once it has faded.
 */
#include "ui/displays/scope/ScopeFocusReadout.h"

#include "ui/common/UiClock.h"
#include "ui/common/UiSmoothing.h"
#include "ui/displays/scope/ScopeGrid.h"
#include "ui/displays/scope/ScopeTextBox.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/GraphicsHelpers.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"
#include "ui/theme/TextEllipsis.h"

#include <algorithm>
#include <cmath>

namespace ScopeFocusReadout
{
// Target opacity by the report's age in seconds: a squared rise over 0.12 s, full until 1.15 s,
// then a fall that starts gently and ends at 1.5 s. At 0.06 s it is 0.25, at 1.325 s it is 0.75.
float envelope (double age) noexcept
{
    if (age <= 0.0 || age > 1.5)
        return 0.0f;
    const auto rise = std::min (age / 0.12, 1.0);
    const auto fall = age <= 1.15 ? 1.0 : 1.0 - std::pow (std::clamp ((age - 1.15) / 0.35, 0.0, 1.0), 2.0);
    return (float) (rise * rise * fall);
}

void follow (float& alpha, double& alphaTime, float target, double now) noexcept
{
    // A stored time of zero means no earlier step, so one 60 Hz frame is assumed. The clamp limits
    // a long pause between paints to a 50 ms step, which stops the opacity from jumping, and holds
    // a repeated or backward time to 1/240 s.
    const auto dt = std::clamp (alphaTime != 0.0 ? now - alphaTime : 1.0 / 60.0, 1.0 / 240.0, 0.05);
    UiSmoothing::approach (alpha, target, UiSmoothing::atRate (14.0, dt));
    alphaTime = now;
}

juce::String formatCutoff (float hz)
{
    if (hz <= 0.0f)
        return {};
    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";
    const auto khz = hz / 1000.0f;
    // Two decimals under 10 kHz and one from there on: 2500 gives "2.50 kHz", 12500 gives "12.5
    // kHz".
    return juce::String (khz, khz < 10.0f ? 2 : 1) + " kHz";
}

juce::String cutoffTagText (const juce::String& label, bool highPass, float hz)
{
    // A label that already names the filter or carries a unit is kept as it is; the lower-case
    // copy lets "Hz" and "kHz" both match. With "Cutoff" and 80 Hz the high-pass tag becomes "HPF
    // 80 Hz".
    const auto lower = label.toLowerCase();
    if (lower.contains (highPass ? "hpf" : "lpf") || lower.contains ("hz"))
        return label;
    return juce::String (highPass ? "HPF " : "LPF ") + formatCutoff (hz);
}

std::optional<Band> bandOf (const ScopeFeed::FocusEvent& report, float fmaxHz) noexcept
{
    auto a = report.loHz, b = report.hiHz;
    // Centre and width stand in when neither edge is given: 1000 Hz with a width of 400 Hz becomes
    // 800 to 1200 Hz.
    if (a <= 0.0f && b <= 0.0f && report.centreHz > 0.0f && report.widthHz > 0.0f)
    {
        a = report.centreHz - 0.5f * report.widthHz;
        b = report.centreHz + 0.5f * report.widthHz;
    }
    const auto lo = std::clamp (std::min (a, b), 0.0f, fmaxHz);
    const auto hi = std::min (std::max (std::max (a, b), 0.0f), fmaxHz);
    // A band is refused when its lower edge is clamped to zero or both edges meet, as they do when
    // the whole band lies above fmaxHz. A centre of 100 Hz with a width of 300 Hz starts at -50 Hz
    // and so gives none.
    if (! (lo > 0.0f && hi > lo))
        return std::nullopt;
    return Band { lo, hi };
}

juce::Colour dynamicsStripColour (const juce::String& label)
{
    const auto upper = label.toUpperCase();
    if (upper.startsWith ("PEAK") || upper.startsWith ("P "))
        return HeaderLook::accentOrange;
    if (upper.startsWith ("LEVEL") || upper.startsWith ("L "))
        return HeaderLook::accentTeal;
    return HeaderLook::accentTeal.interpolatedWith (HeaderLook::accentOrange, 0.5f);
}

int gateBandHeight (int plotHeight) noexcept
{
    const auto h = juce::roundToInt (0.24f * (float) plotHeight);
    // Small plots keep a strip of 18 pixels: a height of 60 gives 14 from the 24 % share and is
    // raised, a height of 200 gives 48.
    return h < 19 ? 18 : h;
}

} // namespace ScopeFocusReadout

namespace
{
using Shading::faded;
using namespace ScopeFocusReadout;

/** Within lo..hi, lo winning where the range is empty. */
float keptWithin (float v, float lo, float hi)
{
    // The outer max settles an empty range, which arises on plots narrower than 16 pixels with the
    // 8-pixel insets used below; std::clamp has no defined result there.
    return std::max (lo, std::min (v, hi));
}

/** A text tag of the readout: its font size, box rule, corner radius, box, outline and text colours, text inset. */
struct TagLook
{
    float fontSize;
    ScopeTextBox::Rule rule;
    float radius;
    juce::Colour box, outline, text;
    float inset;
};

/** Draws one report's readout over the plot at opacity A. */
struct FocusPainter
{
    juce::Graphics& g;
    juce::Rectangle<int> plot;
    float A;
    float strength; ///< the report's 0..1 value

    float px() const { return (float) plot.getX(); }
    float py() const { return (float) plot.getY(); }
    float right() const { return (float) plot.getRight(); }
    float bottom() const { return (float) plot.getBottom(); }
    float top() const { return py() + 14.0f; }
    float low() const { return bottom() - 14.0f; }
    int mid() const { return plot.getY() + plot.getHeight() / 2; }
    float tickY() const { return (float) (mid() - 8); }

    /** The height of the filter handles and their guide. */
    float handleY() const
    {
        // The handle line runs 18 pixels above the middle row, but at least 22 pixels below the
        // plot's top: a 200-pixel plot puts it 82 down, a 60-pixel plot 22 instead of 12.
        const auto m = (float) mid();
        return m - 18.0f < py() + 22.0f ? py() + 22.0f : std::min (low() - 8.0f, m - 18.0f);
    }

    void line (float x1, float y1, float x2, float y2, juce::Colour colour, float alpha, float thickness) const
    {
        if (alpha <= 0.0005f)
            return;
        g.setColour (faded (colour, alpha));
        g.drawLine (x1, y1, x2, y2, thickness);
    }

    void bandShade (float xa, float xb, juce::Colour colour, float topAlpha, float bottomAlpha) const
    {
        xa = std::clamp (xa, px(), right());
        xb = std::clamp (xb, px(), right());
        if (xa == xb)
            return;
        const auto k = 0.55f + 0.35f * juce::jlimit (0.0f, 1.0f, strength);
        g.setGradientFill (juce::ColourGradient (faded (colour, topAlpha * k * A), 0.0f, py(), faded (colour, bottomAlpha * k * A), 0.0f, bottom(), false));
        g.fillRect (juce::Rectangle<float> (std::min (xa, xb), py(), std::abs (xb - xa), (float) plot.getHeight()));
    }

    void dashedMarker (float x, juce::Colour colour) const
    {
        // The colour is used as given, without A, so the caller has to fade it beforehand.
        g.setColour (colour);
        const auto xc = x + 0.5f;
        auto end = std::min (top() + 4.0f, low());
        g.drawLine (xc, top(), xc, end, 1.0f);
        while (end + 5.0f < low())
        {
            // Four-pixel dashes start nine pixels apart, and the last one is cut short at low().
            const auto start = end + 5.0f;
            end = std::min (start + 4.0f, low());
            g.drawLine (xc, start, xc, end, 1.0f);
        }
    }

    void bandEdge (float x, juce::Colour colour) const
    {
        line (x + 0.5f, py(), x + 0.5f, bottom(), colour, 0.07f * A, 3.0f);
        line (x + 0.5f, py(), x + 0.5f, bottom(), colour, 0.55f * A, 1.25f);
    }

    /** The glowing horizontal run of a filter's pass band, at a share of its full strength. */
    void passBand (float x1, float x2, float y, juce::Colour colour, float share) const
    {
        line (x1, y, x2, y, colour, 0.12f * share * A, 3.2f);
        line (x1, y, x2, y, colour, 0.7f * share * A, 1.5f);
    }

    // A height from handleY() passes through unchanged on plots at least 44 pixels high, which
    // keeps the pass-band line level with the node handle drawn at the raw height.
    float markerY (float y) const { return y < top() + 8.0f ? top() + 8.0f : std::min (low() - 8.0f, y); }

    void tick (float xc, juce::Colour colour) const
    {
        line (xc, tickY() - 7.0f, xc, tickY() + 7.0f, colour, 0.06f * A, 2.4f);
        line (xc, tickY() - 7.0f, xc, tickY() + 7.0f, colour, 0.32f * A, 1.0f);
    }

    void highPassMarker (float x, juce::Colour colour, float y) const
    {
        const auto xc = x + 0.5f, yM = markerY (y);
        tick (xc, colour);
        juce::Path slope;
        slope.startNewSubPath (keptWithin (xc - 90.0f, px() + 8.0f, right() - 8.0f), low());
        // Each control point shares its end point's height, so the curve leaves the floor and
        // reaches the pass-band line horizontally. The start is clamped into the plot while the
        // control points keep their offsets from the marker.
        slope.cubicTo (xc - 90.0f, low(), xc - 18.0f, yM, xc, yM);
        GraphicsHelpers::drawGlowPath (g, slope, colour, 1.5f, colour, 3.2f, A);
        const auto xs = keptWithin (xc + 18.0f, px() + 8.0f, right() - 8.0f);
        passBand (xc, xs, yM, colour, 0.45f);
        passBand (xs, right() - 8.0f, yM, colour, 1.0f);
    }

    void lowPassMarker (float x, juce::Colour colour, float y) const
    {
        const auto xc = x + 0.5f, yM = markerY (y);
        tick (xc, colour);
        // The mirror of the high-pass marker: the pass band fills the left side up to 18 pixels
        // before the cut-off, and the slope starts there and falls to the right.
        const auto xs = keptWithin (xc - 18.0f, px() + 8.0f, right() - 8.0f);
        passBand (px() + 8.0f, xs, yM, colour, 1.0f);
        juce::Path slope;
        slope.startNewSubPath (xs, yM);
        slope.cubicTo (xc + 18.0f, yM, xc + 90.0f, low(), keptWithin (xc + 90.0f, px() + 8.0f, right() - 8.0f), low());
        GraphicsHelpers::drawGlowPath (g, slope, colour, 1.5f, colour, 3.2f, A);
    }

    void nodeHandle (float x, juce::Colour colour, float y) const
    {
        const auto xc = x + 0.5f;
        juce::ColourGradient halo (faded (colour, 0.28f * A), xc, y, faded (colour, 0.0f), xc, y - 18.0f, true);
        halo.addColour (0.45, faded (colour, 0.14f * A));
        halo.addColour (0.78, faded (colour, 0.05f * A));
        g.setGradientFill (halo);
        g.fillEllipse (xc - 18.0f, y - 18.0f, 36.0f, 36.0f);

        constexpr float r = 4.5f;
        const juce::Rectangle<float> body { xc - r, y - r, 2.0f * r, 2.0f * r };
        g.setGradientFill (juce::ColourGradient (faded (colour.brighter (0.25f), 0.98f * A), xc - 0.35f * r, y - 0.45f * r, faded (colour.darker (0.15f), 0.88f * A), xc + 0.35f * r, y + 0.45f * r, false));
        g.fillEllipse (body);
        g.setColour (faded (juce::Colours::black, 0.38f * A));
        g.drawEllipse (body, 1.0f);
        g.setColour (faded (juce::Colours::white, 0.22f * A));
        g.drawEllipse (xc - 3.5f, y - 3.5f, 7.0f, 7.0f, 0.7f);
        g.setColour (faded (juce::Colours::white, 0.45f * A));
        g.fillEllipse (xc - 2.475f, y - 3.06f, 3.6f, 2.61f);
    }

    void tag (const juce::String& rawText, juce::Point<float> anchor, bool rightAnchored, const TagLook& look) const
    {
        const auto text = rawText.trim();
        if (text.isEmpty())
            return;
        const auto font = CvFonts::interfaceText (look.fontSize, true);
        const auto box = ScopeTextBox::place (CvFonts::lineWidth (font, text), anchor, rightAnchored, look.rule, plot);
        if (box.getWidth() <= 11.0f)
            return;
        g.setColour (look.box);
        g.fillRoundedRectangle (box, look.radius);
        g.setColour (look.outline);
        g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f, box.getHeight() - 1.0f, look.radius, 1.0f);
        g.setColour (look.text);
        g.setFont (font);
        TextEllipsis::draw (g, text, box.reduced (look.inset, 0.0f), rightAnchored ? juce::Justification::centredRight : juce::Justification::centredLeft);
    }

    void cutoffTag (const juce::String& text, float x, float y, juce::Colour colour, bool rightAnchored) const
    {
        tag (text, { x, y }, rightAnchored, { 16.95f, { 20.0f, 72.0f, 25.0f, 31.0f }, 9.0f, faded (juce::Colours::black, 0.5f * A), faded (colour, 0.3f * A), faded (juce::Colours::white, 0.95f * A), 10.0f });
    }

    void bandTag (const juce::String& text, float x, float y) const
    {
        tag (text, { x, y }, false, { 15.82f, { 16.0f, 64.0f, 22.0f, 28.0f }, 6.0f, faded (juce::Colours::black, 0.34f * A), faded (HeaderLook::seamDark, 0.16f * A), faded (HeaderLook::inkDark, 0.93f * A), 8.0f });
    }

    void focusTag (const juce::String& text, float xRight, float y) const
    {
        tag (text, { xRight, y }, true, { 16.95f, { 18.0f, 72.0f, 24.0f, 30.0f }, 6.0f, faded (juce::Colours::black, 0.38f * A), faded (HeaderLook::seamDark, 0.18f * A), faded (HeaderLook::inkDark, 0.95f * A), 9.0f });
    }

    /** The labelled box of the dynamics and the generic reports, at the plot's top right. */
    void labelBox (const juce::String& label, int maxWidth, float height, float radius, juce::Colour accent, float boxAlpha, float outlineAlpha, float fontSize, bool strip) const
    {
        const auto text = label.trim();
        if (text.isEmpty())
            return;
        const auto m = (float) std::min (plot.getWidth(), maxWidth);
        // m includes a 6-pixel margin on each side: a maxWidth of 212 on a wide plot gives a box
        // 200 pixels wide that ends 6 pixels from the right edge.
        const juce::Rectangle<float> box { right() - m + 6.0f, py() + 6.0f, m - 12.0f, height };
        g.setColour (faded (juce::Colours::black, boxAlpha * A));
        g.fillRoundedRectangle (box, radius);
        if (strip)
        {
            g.setColour (faded (accent, 0.65f * A));
            g.fillRoundedRectangle (box.withWidth (3.0f), 1.5f);
        }
        g.setColour (faded (accent, outlineAlpha * A));
        g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, m - 13.0f, height - 1.0f, radius, 1.0f);
        const auto textInset = strip ? 16.0f : 14.0f;
        g.setColour (faded (HeaderLook::inkLight, 0.92f * A));
        g.setFont (CvFonts::mono (fontSize, true));
        // The text inset counts from m, not from the box, so 16 leaves 10 pixels inside the box
        // and clears the 3-pixel strip. The max keeps the width from going negative on narrow
        // plots.
        TextEllipsis::draw (g, text, juce::Rectangle<float> (right() - m + textInset, py() + 6.0f, std::max (m - 2.0f * textInset, 0.0f), height), juce::Justification::centredLeft);
    }

    void filterReadout (const ScopeFeed::FocusEvent& report, bool highPass, float fmax) const
    {
        // The cut-off is the inner edge of the range that is removed: the upper edge for a
        // high-pass, the lower one for a low-pass. The centre serves when that edge is absent, and
        // without either nothing is drawn.
        const auto given = highPass ? report.hiHz : report.loHz;
        const auto hz = given > 0.0f ? given : report.centreHz;
        if (hz <= 0.0f)
            return;
        const auto x = (float) ScopeGrid::frequencyToX (hz, fmax, plot);
        const auto y0 = handleY();
        const auto colour = highPass ? HeaderLook::accentOrange.brighter (0.35f) : HeaderLook::accentTeal;
        if (highPass)
            bandShade (px(), x, colour.withSaturation (0.7f), 0.03f, 0.01f);
        else
            bandShade (x, right(), HeaderLook::accentTeal.withSaturation (0.8f), 0.026f, 0.009f);
        line (px() + 6.0f, y0, right() - 6.0f, y0, HeaderLook::inkMid, 0.1f * A, 1.0f);
        dashedMarker (x, faded (HeaderLook::inkMid, 0.04f * A));
        if (highPass)
            highPassMarker (x, colour, y0);
        else
            lowPassMarker (x, colour, y0);
        nodeHandle (x, colour, y0);
        const auto tagY = (float) juce::roundToInt (y0 - 34.0f);
        // The tag is anchored on the pass-band side, away from the shade: by its left edge to the
        // right of a high-pass, by its right edge to the left of a low-pass.
        cutoffTag (cutoffTagText (report.label, highPass, hz), highPass ? x + 12.0f : x - 12.0f, tagY, colour, ! highPass);
    }

    void bandReadout (const ScopeFeed::FocusEvent& report, float fmax) const
    {
        const auto band = bandOf (report, fmax);
        if (! band.has_value())
            return;
        const auto x1 = ScopeGrid::frequencyToX (band->lo, fmax, plot), x2 = ScopeGrid::frequencyToX (band->hi, fmax, plot);
        const auto edge = HeaderLook::accentOrange.brighter (0.35f);
        bandShade ((float) x1, (float) x2, edge.withSaturation (0.75f), 0.05f, 0.015f);
        bandEdge ((float) x1, edge);
        bandEdge ((float) x2, edge);
        // The handle marks the midpoint between the two drawn edges, not the report's centre
        // frequency, so clamping the band to the plot moves it along.
        nodeHandle ((float) ((x1 + x2) / 2), HeaderLook::accentTeal, tickY());
        bandTag (report.label, px() + 10.0f, py() + 8.0f);
    }

    void micPreAndTapeReadout (const juce::String& label) const
    {
        juce::ColourGradient wash (juce::Colours::transparentBlack, px(), py(), HeaderLook::accentOrange, right(), py(), false);
        wash.addColour (0.55, HeaderLook::accentOrange.brighter (0.35f));
        g.setGradientFill (wash);
        // Opacity has to be set after the gradient, because setting a fill replaces the previous
        // opacity. It runs from 0.02 to 0.05 of A as the strength goes from 0 to 1.
        g.setOpacity ((0.03f * strength + 0.02f) * A);
        g.fillRect (plot);
        g.setOpacity (1.0f);
        focusTag (label, right() - 10.0f, py() + 8.0f);
    }

    void gateReadout (const juce::String& label) const
    {
        const auto h = gateBandHeight (plot.getHeight());
        const auto band = plot.withTop (plot.getBottom() - h);
        g.setColour (faded (HeaderLook::accentTeal, (0.035f * strength + 0.045f) * A));
        g.fillRect (band);
        g.setColour (faded (HeaderLook::accentTeal, 0.12f * A));
        g.drawRect (band, 1);
        focusTag (label.trim().isEmpty() ? juce::String ("GATE") : label, right() - 10.0f, py() + 8.0f);
    }

    void draw (const ScopeFeed::FocusEvent& report, float fmax) const
    {
        switch (report.kind)
        {
            case ScopeFeed::inputHighPass:
            case ScopeFeed::inputLowPass:
                filterReadout (report, report.kind == ScopeFeed::inputHighPass, fmax);
                break;
            case ScopeFeed::frequencyBand:
                bandReadout (report, fmax);
                break;
            case ScopeFeed::dynamics:
                labelBox (report.label, 212, 24.0f, 5.0f, dynamicsStripColour (report.label.trim()), 0.38f, 0.18f, 11.5f, true);
                break;
            case ScopeFeed::micPreAndTape:
                micPreAndTapeReadout (report.label);
                break;
            case ScopeFeed::cleanGate:
                gateReadout (report.label);
                break;
            case ScopeFeed::eqBody:
            case ScopeFeed::eqAirAndColour:
            case ScopeFeed::levelOrAutoText:
            // Kinds without shapes of their own, and values outside the list, share the plain
            // label box.
            default:
                labelBox (report.label, 252, 22.0f, 6.0f, HeaderLook::accentTeal, 0.28f, 0.22f, 12.0f, false);
                break;
        }
    }
};
} // namespace

void ScopePanel::drawFocusReadout (juce::Graphics& g)
{
    if (! currentFocus.has_value())
        return;
    const auto now = UiClock::current().highResolutionMs() * 0.001;
    const auto start = focusStartTime > 0.0 ? focusStartTime : currentFocus->timeSec;
    const auto target = ScopeFocusReadout::envelope (now - start);
    ScopeFocusReadout::follow (focusAlpha, focusAlphaTime, target, now);

    if (focusAlpha > 0.01f && ! plotBounds.isEmpty())
        FocusPainter { g, plotBounds, focusAlpha, currentFocus->norm }.draw (*currentFocus, ScopeGrid::labelSpanHz (sampleRate));

    // Both tests are needed: the opacity is also tiny while a report fades in, and the target
    // reaches zero while the opacity still trails behind it. The reset comes last because draw
    // works on a reference to the report.
    if (focusAlpha < 0.01f && target <= 0.0f)
        currentFocus.reset();
}

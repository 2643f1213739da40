/*
 * Compares the five strokes ScopeTraceStrokes::draw lays along a trace with the same strokes made
 * one by one by the graphics context. voiceTrace gives both sides one path, each side is drawn
 * onto an equal background, and differenceOf reduces the two pictures to a mean error and a share
 * of clearly wrong pixels. The later tests take draw alone: empty input must leave no mark, and a
 * Scratch carried from frame to frame must not let an earlier trace show through.
 */
#include <gtest/gtest.h>

#include "ui/displays/ScopeTraceStrokes.h"
#include "ui/rig/Drawing.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
// Lies inside the 568 x 250 drawings with 20 pixels free at the left, right and bottom, so a
// stroke that spills over the plot's edge lands on pixels that nothingOutside can see.
const juce::Rectangle<int> plot { 20, 44, 528, 186 };

/** A voice-like trace, one point per column: a tilted floor with a ripple, harmonics of 220 Hz standing out as sharp
    peaks, and a few columns that drop to the bottom edge. */
juce::Path voiceTrace()
{
    juce::Path path;
    for (int i = 0; i < plot.getWidth(); ++i)
    {
        const auto t = (double) i / (plot.getWidth() - 1);
        // Runs from 20 Hz to 20 kHz in equal ratios, about 1.3 % per column. Above roughly 2.3 kHz
        // neighbouring columns are further apart than the 30 Hz window below, so a harmonic there
        // is one column wide or skipped.
        const auto hz = 20.0 * std::pow (1000.0, t);
        // The distance to the nearest multiple of 220 Hz decides whether a column belongs to a
        // peak. Peaks shrink with frequency: 63 pixels at 220 Hz, 33 at 2200 Hz.
        const auto harmonic = std::abs (std::remainder (hz, 220.0)) < 15.0 ? 70.0 / (1.0 + hz / 2000.0) : 0.0;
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
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plot);
    const auto y = (float) plot.getCentreY();
    g.setGradientFill ({ HeaderLook::accentTeal.withSaturation (1.0f), (float) plot.getX(), y, HeaderLook::accentOrange.withSaturation (1.0f),
                         (float) plot.getRight(), y, false });
    // Has to follow setGradientFill, because a new fill brings its own opacity with it.
    g.setOpacity (0.13f);
    g.strokePath (path, { 6.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    for (const auto& [thickness, alpha] : { std::pair { 6.6f, 0.18f * 0.62f }, std::pair { 4.29f, 0.28f * 0.62f }, std::pair { 1.65f, 0.62f } })
    {
        g.setColour (accent.withAlpha (alpha));
        g.strokePath (path, { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt });
    }
    // Comes after the clip is set, so the last stroke moves by a fraction of a pixel while the
    // clip stays on the plot; the saved state takes both back at the end.
    g.addTransform (juce::AffineTransform::translation (0.6f, 0.4f));
    g.setColour (accent.withAlpha ((juce::uint8) 0x59));
    g.strokePath (path, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

struct Difference
{
    double mean = 0.0;        ///< per channel, over the plot
    double shareOver24 = 0.0; ///< of the plot's pixels with a channel off by more than 24
};

// Takes the pixel area from the first painting and reads both with it, so the two must have the
// same size and scale.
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
    // The total sums three channels, hence the 3: a picture off by 30 in red alone at each pixel
    // has a mean of 10. At scale 1 the plot has 98208 pixels, so a share of 0.015 is about 1473 of
    // them.
    return { total / (3.0 * pixels), over / pixels };
}
} // namespace

TEST (ScopeTraceStrokes, LookAsTheRenderersStrokesOfTheTraceDo)
{
    const auto trace = voiceTrace();
    for (const auto scale : { 1.0f, 2.0f })
        for (const auto accent : { HeaderLook::accentOrange, HeaderLook::accentTeal })
        {
            // New for each scale and accent, so the layer's width checked below comes from this
            // drawing and not from the one before.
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
            EXPECT_LT (d.shareOver24, 0.015) << "scale " << scale;
            EXPECT_TRUE (nothingOutside (ours, plot.toFloat()));
            EXPECT_EQ (scratch.layer.getWidth(), juce::roundToInt (528 * scale)) << "drawn at the context's pixel density";
        }
}

TEST (ScopeTraceStrokes, NothingForAnEmptyTraceOrPlot)
{
    // Shared by both calls: the empty trace meets the full plot first, then the full trace meets
    // an empty plot.
    ScopeTraceStrokes::Scratch scratch;
    const auto trace = voiceTrace();
    EXPECT_TRUE (isBlank (drawing (568, 250, [&] (juce::Graphics& g)
                                   { ScopeTraceStrokes::draw (g, {}, plot, HeaderLook::accentOrange, scratch); })));
    EXPECT_TRUE (isBlank (drawing (568, 250, [&] (juce::Graphics& g)
                                   { ScopeTraceStrokes::draw (g, trace, {}, HeaderLook::accentOrange, scratch); })));
}

TEST (ScopeTraceStrokes, AFrameShowsItsOwnTraceAloneWhateverTheFrameBeforeDrew)
{
    const auto trace = voiceTrace();
    // The same shape 60 pixels higher, so remains of the other trace would show as a second line.
    juce::Path elsewhere (trace);
    elsewhere.applyTransform (juce::AffineTransform::translation (0.0f, -60.0f));
    for (const auto scale : { 1.0f, 1.5f })
    {
        const auto fresh = [&] (const juce::Path& path)
        {
            ScopeTraceStrokes::Scratch scratch;
            return drawing (
                568, 250, [&] (juce::Graphics& g)
                { ScopeTraceStrokes::draw (g, path, plot, HeaderLook::accentOrange, scratch); },
                HeaderLook::screenInner, scale);
        };
        ScopeTraceStrokes::Scratch kept;
        const auto frame = [&] (const juce::Path& path)
        {
            return drawing (
                568, 250, [&] (juce::Graphics& g)
                { ScopeTraceStrokes::draw (g, path, plot, HeaderLook::accentOrange, kept); },
                HeaderLook::screenInner, scale);
        };
        // Its picture is dropped; the call is there to leave the first trace in the kept scratch
        // before the other one is drawn with it.
        frame (trace);
        EXPECT_TRUE (samePixels (frame (elsewhere).image, fresh (elsewhere).image)) << "scale " << scale;
        EXPECT_TRUE (samePixels (frame (trace).image, fresh (trace).image)) << "scale " << scale;
    }
}

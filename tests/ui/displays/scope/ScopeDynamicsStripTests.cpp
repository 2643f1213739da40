#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeDynamicsOverlay.h"
#include "ui/displays/scope/ScopeDynamicsStrip.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>
#include <functional>

namespace
{
using Ring = ScopeDynamicsHistory::Ring;
constexpr auto points = ScopeDynamicsHistory::historySize;

/** A live history whose rings hold jagged readings, as a voice with a tone beneath gives, `entries` of them written. */
struct JaggedHistory
{
    explicit JaggedHistory (int entries = points, bool peakOn = true, bool levelOn = true)
    {
        history.dynamicsView.dynLive = true;
        history.dynamicsView.peakAmount = peakOn ? 0.5f : 0.0f;
        history.dynamicsView.levelAmount = levelOn ? 0.5f : 0.0f;
        moveOn (entries);
    }

    /** Writes the next entries, as ticks do. */
    void moveOn (int entries = 1)
    {
        for (int i = 0; i < entries; ++i)
        {
            const auto t = (float) history.dynamicsHistoryWritten;
            const auto syllable = std::max (0.0f, std::sin (0.21f * t) * std::sin (0.047f * t));
            const auto ripple = 0.08f * std::sin (2.3f * t);
            const auto held = [] (float v)
            { return juce::jlimit (0.0f, 1.0f, v); };
            history.push ({ held (0.5f * syllable + std::abs (ripple)), held (0.3f * std::max (0.0f, std::sin (0.13f * t))), held (0.6f * syllable + 0.05f + ripple),
                            held (0.75f + 0.2f * std::sin (0.08f * t)) });
        }
    }

    bool peakOn() const { return history.dynamicsView.peakAmount > 0.001f; }
    bool levelOn() const { return history.dynamicsView.levelAmount > 0.001f; }

    ScopeDynamicsHistory history;
};

const auto background = HeaderLook::screenInner;

/** How a target takes the traces: its scale, and a clip or an opacity set before. */
struct Target
{
    float scale = 1.0f;
    std::function<void (juce::Graphics&)> prepare = [] (juce::Graphics&) {};
};

/** The traces over the area, laid from the strip; it must take the target. */
juce::Image throughStrip (ScopeDynamicsStrip& strip, const JaggedHistory& h, juce::Rectangle<int> area, const Target& target)
{
    return drawing (
               area.getRight() + 8, area.getBottom() + 4, [&] (juce::Graphics& g)
               {
                   target.prepare (g);
                   ScopeDynamicsOverlay::Traces traces;
                   ScopeDynamicsOverlay::tracesOf (h.history, area, traces);
                   EXPECT_TRUE (strip.lay (g, area, traces, h.peakOn(), h.levelOn(), h.history.dynamicsHistoryWritten)); },
               background, target.scale)
        .image;
}

/** The same traces drawn straight, their entries at their places shifted across by `offset` of the layer's pixels. */
juce::Image drawnStraight (const JaggedHistory& h, juce::Rectangle<int> area, const Target& target, float offset = 0.0f)
{
    ScopeHistoryStrokes::Layer strokes;
    return drawing (
               area.getRight() + 8, area.getBottom() + 4, [&] (juce::Graphics& g)
               {
                   target.prepare (g);
                   ScopeDynamicsOverlay::Traces traces;
                   ScopeDynamicsOverlay::tracesOf (h.history, area, traces);
                   const ScopeDynamicsOverlay::Layout a (area);
                   ScopeDynamicsOverlay::Spread spread { a.x + offset / target.scale, a.traceWidth / (float) (points - 1), {}, points };
                   for (int t = 0; t < traces.count; ++t)
                       spread.heights[(size_t) t] = traces.heights[(size_t) t].data();
                   strokes.begin (g, area);
                   ScopeDynamicsOverlay::layTraces (strokes, spread, h.peakOn(), h.levelOn());
                   strokes.end (g); },
               background, target.scale)
        .image;
}

/** The image from a logical x on: the plot's left edge, where the strip's window shows the strokes reaching in from
    the entry before the oldest, left out. */
juce::Image from (const juce::Image& image, float scale, int logicalX)
{
    const auto x = (int) std::ceil ((float) logicalX * scale);
    return image.getClippedImage ({ x, 0, image.getWidth() - x, image.getHeight() });
}

/** The strip's laying against the traces drawn straight where its window lies: blended in another order and sampled
    from another start, a few levels apart at a few pixels, at most two nearly everywhere. */
::testing::AssertionResult laysAsDrawnStraight (const juce::Image& laid, const juce::Image& straight)
{
    const auto largest = largestChannelDifference (laid, straight);
    int apart = 0;
    for (int y = 0; y < laid.getHeight(); ++y)
        for (int x = 0; x < laid.getWidth(); ++x)
        {
            const auto p = laid.getPixelAt (x, y), q = straight.getPixelAt (x, y);
            apart += std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) }) > 2;
        }
    if (largest <= 8 && apart * 1000 <= laid.getWidth() * laid.getHeight())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "largest difference " << largest << ", " << apart << " pixels more than two levels apart";
}

const juce::Rectangle<int> plot { 3, 2, 528, 186 };
} // namespace

TEST (ScopeDynamicsStrip, AStripStartedAfreshLaysTheTracesAsDrawingThemStraightDoes)
{
    // Where it starts, the strip lies where the layer's grid places the history: at whole and fractional scales, and
    // for each look of the traces, it lays the pixels drawn straight, blended in another order (two levels at most).
    ScopeDynamicsStrip strip;
    int starts = 0;
    for (const auto scale : { 1.0f, 2.0f, 0.65f, 1.25f })
        for (const auto [peakOn, levelOn] : { std::pair { true, true }, std::pair { true, false }, std::pair { false, true } })
        {
            SCOPED_TRACE ("scale " + juce::String (scale) + ", peak " + juce::String ((int) peakOn) + ", level " + juce::String ((int) levelOn));
            const JaggedHistory h (points, peakOn, levelOn);
            EXPECT_LE (largestChannelDifference (throughStrip (strip, h, plot, { scale }), drawnStraight (h, plot, { scale })), 2);
            EXPECT_EQ (strip.restarts(), ++starts) << "a new look or density starts the strip afresh";
        }
}

TEST (ScopeDynamicsStrip, TickAfterTickEachFrameDrawsTheNewestSegmentsAndLaysWhatTheTracesDrawnWhereItsWindowLiesShow)
{
    // The window moves by a fraction of a pixel at every tick and is laid from the nearest whole pixel; drawn a few
    // segments at a time, the strip shows what the traces drawn straight at its offset show. Past two histories'
    // worth, it starts afresh once.
    for (const auto scale : { 1.0f, 0.65f, 0.75f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        JaggedHistory h;
        ScopeDynamicsStrip strip;
        throughStrip (strip, h, plot, { scale });
        EXPECT_EQ (strip.segmentsDrawn(), points - 1);
        auto largestDrawn = 0;
        for (int tick = 1; tick <= 300; ++tick)
        {
            h.moveOn();
            const auto laid = throughStrip (strip, h, plot, { scale });
            largestDrawn = std::max (largestDrawn, tick == 257 ? 0 : strip.segmentsDrawn());
            EXPECT_LE (std::abs (strip.offset()), 0.5f);
            if (tick % 3 == 0 || tick < 8)
                EXPECT_TRUE (laysAsDrawnStraight (from (laid, scale, 8), from (drawnStraight (h, plot, { scale }, strip.offset()), scale, 8))) << "tick " << tick;
        }
        EXPECT_LE (largestDrawn, 12) << "a tick draws the segments around its new entry and those within reach before them";
        EXPECT_EQ (strip.restarts(), 2);
    }
}

TEST (ScopeDynamicsStrip, AHistoryThatSkipsTicksStartsOverOrHoldsFewEntriesIsLaidAsItStands)
{
    struct Case
    {
        const char* what;
        int entries;       ///< written before the first frame
        int skipped;       ///< written between the frames
        bool startsAfresh; ///< whether the second frame starts the strip afresh
    };
    const Case cases[] = {
        { "fewer entries written than the history holds", 40, 1, false },
        { "two ticks between frames", points, 2, false },
        { "most of a history between frames", points, 200, false },
        { "more than the strip holds between frames", points, 300, true },
    };
    for (const auto& c : cases)
        for (const auto scale : { 1.0f, 0.65f })
        {
            SCOPED_TRACE (juce::String (c.what) + ", scale " + juce::String (scale));
            JaggedHistory h (c.entries);
            ScopeDynamicsStrip strip;
            throughStrip (strip, h, plot, { scale });
            h.moveOn (c.skipped);
            const auto laid = throughStrip (strip, h, plot, { scale });
            EXPECT_EQ (strip.restarts(), c.startsAfresh ? 2 : 1);
            EXPECT_TRUE (laysAsDrawnStraight (from (laid, scale, 8), from (drawnStraight (h, plot, { scale }, strip.offset()), scale, 8)));
        }

    // A history counted from the start again (the view made anew) starts the strip afresh.
    ScopeDynamicsStrip strip;
    JaggedHistory later (points + 90);
    throughStrip (strip, later, plot, {});
    const JaggedHistory anew (points);
    EXPECT_LE (largestChannelDifference (throughStrip (strip, anew, plot, {}), drawnStraight (anew, plot, {})), 2);
    EXPECT_EQ (strip.restarts(), 2);
}

TEST (ScopeDynamicsStrip, AnEntryChangedWithinTheHistoryIsDrawnAgainFromWhereItChanged)
{
    for (const auto scale : { 1.0f, 0.65f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        JaggedHistory h;
        ScopeDynamicsStrip strip;
        throughStrip (strip, h, plot, { scale });
        auto& total = h.history.dynamicsHistory[Ring::totalRing];
        total[(size_t) ((h.history.dynamicsHistoryIndex + 120) % points)] = 0.95f;
        const auto laid = throughStrip (strip, h, plot, { scale });
        EXPECT_GE (strip.segmentsDrawn(), points - 1 - 118) << "from the first segment the entry shapes";
        EXPECT_LE (strip.segmentsDrawn(), points - 1 - 100) << "and a few within reach before it, not from the start";
        EXPECT_LE (largestChannelDifference (laid, drawnStraight (h, plot, { scale })), 2);
        EXPECT_EQ (strip.restarts(), 1);
    }
}

TEST (ScopeDynamicsStrip, ThroughAPathsClipAndBelowFullOpacityTheWindowShowsAsTheTracesDrawnStraight)
{
    juce::Path rounded;
    rounded.addRoundedRectangle (plot.toFloat().reduced (2.0f), 9.0f);
    const Target targets[] = {
        { 0.65f, [&] (juce::Graphics& g)
          { g.reduceClipRegion (rounded); } },
        { 1.0f, [&] (juce::Graphics& g)
          { g.reduceClipRegion (rounded); } },
        { 1.0f, [] (juce::Graphics& g)
          { g.setOpacity (0.5f); } },
    };
    for (const auto& target : targets)
    {
        SCOPED_TRACE ("scale " + juce::String (target.scale));
        JaggedHistory h;
        ScopeDynamicsStrip strip;
        throughStrip (strip, h, plot, target);
        h.moveOn (3);
        const auto laid = throughStrip (strip, h, plot, target);
        EXPECT_TRUE (laysAsDrawnStraight (from (laid, target.scale, 8), from (drawnStraight (h, plot, target, strip.offset()), target.scale, 8)));
    }
}

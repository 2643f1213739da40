#include <gtest/gtest.h>

#include "ui/displays/ScopeDynamicsHistory.h"
#include "ui/displays/ScopeDynamicsOverlay.h"
#include "ui/displays/ScopeDynamicsTape.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
using Ring = ScopeDynamicsHistory::Ring;
constexpr auto points = ScopeDynamicsHistory::historySize;

/** A live history with both stages on whose rings hold jagged readings, as a voice with a tone beneath gives. */
struct JaggedHistory
{
    JaggedHistory()
    {
        history.dynamicsView.dynLive = true;
        history.dynamicsView.peakAmount = 0.5f;
        history.dynamicsView.levelAmount = 0.5f;
        for (int i = 0; i < points; ++i)
            push();
    }

    /** Writes the next entry into every ring, as a tick does. */
    void push()
    {
        const auto t = (float) tick++;
        const auto syllable = std::max (0.0f, std::sin (0.21f * t) * std::sin (0.047f * t));
        const auto ripple = 0.08f * std::sin (2.3f * t);
        const float entries[] = { 0.5f * syllable + std::abs (ripple), 0.3f * std::max (0.0f, std::sin (0.13f * t)), 0.6f * syllable + 0.05f + ripple, 0.75f + 0.2f * std::sin (0.08f * t) };
        for (size_t ring = 0; ring < 4; ++ring)
            history.dynamicsHistory[ring][(size_t) history.dynamicsHistoryIndex] = juce::jlimit (0.0f, 1.0f, entries[ring]);
        history.dynamicsHistoryIndex = (history.dynamicsHistoryIndex + 1) % points;
        ++history.dynamicsHistoryWritten;
    }

    bool peakOn() const { return history.dynamicsView.peakAmount > 0.001f; }
    bool levelOn() const { return history.dynamicsView.levelAmount > 0.001f; }

    ScopeDynamicsHistory history;
    int tick = 0;
};

const auto background = HeaderLook::screenInner;

/** The traces over the area, laid from the tape; it must take the target. */
juce::Image throughTape (ScopeDynamicsTape& tape, const JaggedHistory& h, juce::Rectangle<int> area, float scale)
{
    return drawing (
               area.getRight(), area.getBottom(), [&] (juce::Graphics& g)
               {
                   ScopeDynamicsOverlay::Traces traces;
                   ScopeDynamicsOverlay::tracesOf (h.history, area, traces);
                   EXPECT_TRUE (tape.lay (g, area, traces, h.peakOn(), h.levelOn(), h.history.dynamicsHistoryWritten)); },
               background, scale)
        .image;
}

/** The same traces drawn at their places straight away. */
juce::Image drawnStraight (const JaggedHistory& h, juce::Rectangle<int> area, float scale)
{
    ScopeHistoryStrokes::Layer strokes;
    return drawing (
               area.getRight(), area.getBottom(), [&] (juce::Graphics& g)
               {
                   ScopeDynamicsOverlay::Traces traces;
                   ScopeDynamicsOverlay::tracesOf (h.history, area, traces);
                   std::array<ScopeHistoryStrokes::Trace, 4> spread {};
                   const ScopeDynamicsOverlay::Layout a (area);
                   for (int t = 0; t < traces.count; ++t)
                       spread[(size_t) t] = { a.x, a.traceWidth, traces.heights[(size_t) t].data(), points };
                   strokes.begin (g, area);
                   ScopeDynamicsOverlay::layTraces (strokes, spread, h.peakOn(), h.levelOn());
                   strokes.end (g); },
               background, scale)
        .image;
}

/** The image without its first columns, up to a logical x. */
juce::Image from (const juce::Image& image, float scale, int logicalX)
{
    const auto x = (int) std::ceil ((float) logicalX * scale);
    return image.getClippedImage ({ x, 0, image.getWidth() - x, image.getHeight() });
}
} // namespace

TEST (ScopeDynamicsTape, AStripStartedAfreshLaysTheTracesAsDrawingThemStraightDoes)
{
    // Where it starts, the strip lies where the layer's grid places the history: at whole and fractional scales, and
    // for each look of the traces, it lays the pixels drawn straight, blended in another order (two levels at most).
    JaggedHistory h;
    ScopeDynamicsTape tape;
    const juce::Rectangle<int> area { 3, 2, 528, 186 };
    int starts = 0;
    for (const auto scale : { 1.0f, 2.0f, 0.65f, 1.25f })
        for (const auto [peak, level] : { std::pair { 0.5f, 0.5f }, std::pair { 0.5f, 0.0f }, std::pair { 0.0f, 0.5f } })
        {
            SCOPED_TRACE ("scale " + juce::String (scale) + ", peak " + juce::String (peak) + ", level " + juce::String (level));
            h.history.dynamicsView.peakAmount = peak;
            h.history.dynamicsView.levelAmount = level;
            EXPECT_LE (largestChannelDifference (throughTape (tape, h, area, scale), drawnStraight (h, area, scale)), 2);
            EXPECT_EQ (tape.restarts(), ++starts) << "a new look or density starts the strip afresh";
        }
}

TEST (ScopeDynamicsTape, EachTickDrawsOnlyTheNewestSegmentsAndLaysWhatDrawingItAllAfreshLays)
{
    // A history two pixels a point apart (at scales 1 and 2 its window moves by whole pixels): tick after tick, the
    // strip drawn a few segments at a time shows what the traces drawn straight show, but at the left edge, where the
    // strip's oldest segment follows the entry before it rather than standing in for it. Past two histories' worth,
    // it starts afresh once.
    const juce::Rectangle<int> area { 0, 0, 510 + 23, 186 };
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        JaggedHistory h;
        ScopeDynamicsTape tape;
        throughTape (tape, h, area, scale);
        EXPECT_EQ (tape.segmentsDrawn(), points - 1);
        auto largestDrawn = 0;
        for (int tick = 1; tick <= 300; ++tick)
        {
            h.push();
            const auto laid = throughTape (tape, h, area, scale);
            largestDrawn = std::max (largestDrawn, tick == 257 ? 0 : tape.segmentsDrawn());
            if (tick == 1 || tick == 90 || tick == 256 || tick == 300)
                EXPECT_LE (largestChannelDifference (from (laid, scale, 6), from (drawnStraight (h, area, scale), scale, 6)), 2) << "tick " << tick;
        }
        EXPECT_LE (largestDrawn, 16) << "a tick draws the segments around its new entry and those within reach before them";
        EXPECT_EQ (tape.restarts(), 2);
    }
}

TEST (ScopeDynamicsTape, AnEntryChangedWithinTheHistoryIsDrawnAgainFromWhereItChanged)
{
    JaggedHistory h;
    ScopeDynamicsTape tape;
    const juce::Rectangle<int> area { 0, 0, 528, 186 };
    throughTape (tape, h, area, 1.0f);
    auto& total = h.history.dynamicsHistory[Ring::totalRing];
    total[(size_t) ((h.history.dynamicsHistoryIndex + 120) % points)] = 0.95f;
    const auto laid = throughTape (tape, h, area, 1.0f);
    EXPECT_GE (tape.segmentsDrawn(), points - 1 - 118) << "from the first segment the entry shapes";
    EXPECT_LE (tape.segmentsDrawn(), points - 1 - 100) << "and a few within reach before it, not from the start";
    EXPECT_LE (largestChannelDifference (laid, drawnStraight (h, area, 1.0f)), 2);
    EXPECT_EQ (tape.restarts(), 1);
}

TEST (ScopeDynamicsTape, WhereTheTargetTakesNoImageOneToOneNothingIsLaid)
{
    JaggedHistory h;
    ScopeDynamicsTape tape;
    const juce::Rectangle<int> area { 0, 0, 528, 186 };
    const auto untouched = drawing (
                               area.getWidth(), area.getHeight(), [] (juce::Graphics&) {}, background)
                               .image;
    const auto turned = drawing (
                            area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
                            {
                                g.addTransform (juce::AffineTransform::rotation (0.3f));
                                ScopeDynamicsOverlay::Traces traces;
                                ScopeDynamicsOverlay::tracesOf (h.history, area, traces);
                                EXPECT_FALSE (tape.lay (g, area, traces, true, true, h.history.dynamicsHistoryWritten)); },
                            background)
                            .image;
    EXPECT_EQ (largestChannelDifference (turned, untouched), 0);
}

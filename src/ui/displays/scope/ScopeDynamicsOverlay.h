#pragma once

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"
#include "ui/displays/scope/ScopeTextPlaces.h"
#include "ui/render/KeptMonoText.h"
#include "ui/render/KeptPart.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <optional>

/** The numbers behind the scope's dynamics overlay: a compressor stage's static curve and operating point, where the
    overlay's parts lie in the plot, and the smooth path its history traces follow; and the traces' looks. */
namespace ScopeDynamicsOverlay
{
/** A compressor stage's static curve: threshold and knee width in dB, ratio. */
struct Stage
{
    float thresholdDb = -18.0f;
    float ratio = 4.0f;
    float kneeDb = 2.0f;

    bool operator== (const Stage& other) const noexcept { return thresholdDb == other.thresholdDb && ratio == other.ratio && kneeDb == other.kneeDb; }
};

/** The stage's output level for an input level, in dB: unchanged below the knee, a quadratic bend across it, the
    ratio above it. */
float outputDb (const Stage&, float inputDb) noexcept;

/** Whether the stage draws a static curve at all: only above a ratio of 1.01. */
bool hasCurve (const Stage&) noexcept;

/** Where the stage works while it reduces by grDb, as (input dB, output dB) on its curve: the input that reduces by
    that much at the ratio (the threshold at a ratio of 1.01 or less), both held within -48..0 dB. Nothing when not
    shown or below 0.05 dB of reduction. */
std::optional<juce::Point<float>> operatingPoint (const Stage&, float grDb, bool show) noexcept;

/** Where the overlay's parts lie in the plot area: the history traces across its width but for the 23 px of the bars
    at the right, the transfer panel over the left 35 % of that. */
struct Layout
{
    explicit Layout (juce::Rectangle<int> area) noexcept;

    /** A level pair (input, output dB, each held within -48..0) in the transfer panel. */
    juce::Point<float> inPanel (float inputDb, float outputDb) const noexcept;

    /** The left edge and the first row's top of the value chips, and the left edges of the peak and level stages'
        bars. */
    float chipX() const noexcept { return (float) ScopeTextPlaces::dynamicsChip (area(), 0).getX(); }
    float chipTop() const noexcept { return (float) ScopeTextPlaces::dynamicsChip (area(), 0).getY(); }
    float peakBarX() const noexcept { return x + w - 21.0f; }
    float levelBarX() const noexcept { return x + w - 13.0f; }
    float barTop() const noexcept { return y + 4.0f; }
    float barHeight() const noexcept { return h - 18.0f; }
    /** How far down the top glow fades out. */
    float glowDepth() const noexcept { return 0.05f * h; }
    /** From one history entry's place across the trace to the next's. */
    float traceStep() const noexcept { return traceWidth / (float) (ScopeDynamicsHistory::historySize - 1); }
    juce::Rectangle<int> area() const noexcept { return { (int) x, (int) y, (int) w, (int) h }; }

    float x, y, w, h, bottom;
    float traceWidth; ///< W: the history's width
    float panelWidth; ///< the transfer panel's width
};

/** What the still part of the layer (the grid, the transfer panel with its curves and marks, the legend, the
    threshold markers and the bars' wells with their labels) shows: the area, which stages are on and their curves. */
struct BackdropKey
{
    juce::Rectangle<int> area;
    bool peakOn = false, levelOn = false;
    Stage peak, level;

    bool operator== (const BackdropKey& o) const noexcept
    {
        return area == o.area && peakOn == o.peakOn && levelOn == o.levelOn && peak == o.peak && level == o.level;
    }
};

/** The history traces the layer draws over an area, back to front: the level, the total reduction, then the peak
    and the level stage's reductions where their stage is on (both or one). Each is its heights in the area's rows,
    from the oldest entry to the newest, spread across the history's width from the area's left edge. */
struct Traces
{
    using Heights = std::array<float, ScopeDynamicsHistory::historySize>;
    std::array<Heights, 4> heights {};
    int count = 0;
};

/** The traces the layer draws over the area from the history, as the frame would draw them now. */
void tracesOf (const ScopeDynamicsHistory&, juce::Rectangle<int> area, Traces&) noexcept;

/** Where a run of the traces' entries lies: the first at x = left, the next a step to the right, `count` of them;
    per trace (in tracesOf's order), its heights from the first on. */
struct Spread
{
    float left = 0.0f, step = 0.0f;
    std::array<const float*, 4> heights {};
    int count = 0;
};

/** The widest of the traces' strokes, in logical units. */
inline constexpr float widestTraceStroke = 4.0f;

/** Lays the layer's traces, those tracesOf makes for the stages on, spread as given, in their looks, back to front: the
    level's shaded area and line, the total reduction's shaded area and strokes, then the stages' strokes, thinner
    where both stages are on. */
void layTraces (ScopeHistoryStrokes::Layer&, const Spread&, bool peakOn, bool levelOn);

/** Everything the layer draws from the readings, over an area: while two frames have the same, they draw the same
    picture. Besides the traces, the smoothed reductions place the operating points and fill the value chips, the bars
    and the top glow, and the holds place the bars' ticks. */
struct Frame
{
    bool shows = false; ///< the layer is drawn at all
    BackdropKey still;  ///< what its still part shows
    float peakGrDb = 0.0f, levelGrDb = 0.0f, totalGrDb = 0.0f;
    std::array<float, 2> holds {};
    std::int64_t written = 0; ///< how many entries the history had
    Traces traces;
};

/** The layer's frame over the area as the history has it now; `drawn` is whether the scope draws the layer at all. */
void frameOf (const ScopeDynamicsHistory&, juce::Rectangle<int> area, bool drawn, Frame&) noexcept;

/** Adds to `changed` (without merging) the parts of the area where two frames that show the same still part draw the
    small parts differently: an operating point's discs where it lay and lies, the value chips, the bars with their
    ticks, the top glow. The traces are left to the caller. */
void addMovedParts (const Frame& before, const Frame& now, juce::RectangleList<int>& changed);

/** The still part of the layer, kept as a picture of the area for the settings it shows. */
using Backdrop = KeptPart<BackdropKey>;

/** A shape filled where it was made (a line, a chip's outline), kept with the numbers that place it and made again
    only for new ones. */
using KeptShape = KeptMade<std::array<float, 5>, juce::Path>;

/** The layer's small parts that move or change with the readings (the operating points, the value chips, the bars'
    hold ticks, the separator, scale ticks and top glow's line), kept from frame to frame: the same readings build no
    path or glyph layout. */
struct MovingParts
{
    MovingParts();

    std::array<juce::Path, 3> discs; ///< an operating point's glow, ring and core, each in a square from the origin
    juce::Path holdTick;             ///< a hold tick, rightwards a pixel below the origin
    std::array<KeptShape, 3> chips;  ///< the chips' outlines, by row
    KeptMonoText texts;              ///< the chips' texts
    std::array<KeptShape, 4> lines;  ///< the separator, the two scale ticks and the top glow's line

    /** How often anything was made: paths and glyph layouts. */
    int builds() const noexcept;
};

/** Appends to the path a smooth curve through the points: cubic segments from p(j) to p(j+1) with control points
    p(j) + (p(j+1) - p(j-1)) / 6 and p(j+1) - (p(j+2) - p(j)) / 6, the ends standing in for the points beyond them. */
void addSmoothCurve (juce::Path&, const juce::Point<float>* points, int count);
} // namespace ScopeDynamicsOverlay

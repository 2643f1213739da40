#include "ui/displays/scope/ScopeDynamicsMotion.h"

#include "ui/common/WholePixels.h"
#include "ui/displays/scope/ScopeFrameRepaint.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"

#include <algorithm>
#include <utility>

namespace
{
/** The plot's bands of columns and the reach of a trace's strokes, as the spectrum trace's repaint has them. */
using Bands = ScopeFrameRepaint;
constexpr auto historyPoints = ScopeDynamicsHistory::historySize;

/** Where the history's points lie across the plot, as the layer spreads them. */
struct Spread
{
    explicit Spread (juce::Rectangle<int> plot) noexcept : layout (plot), step (layout.traceStep()) {}

    float xOf (int point) const noexcept { return layout.x + (float) point * step; }

    ScopeDynamicsOverlay::Layout layout;
    float step;
};

/** Per band of the plot's columns, the rows the trace's curve reaches, grown by the reach of its strokes. */
void measureTraceRows (const float* heights, juce::Rectangle<int> plot, std::vector<juce::Range<int>>& rowsPerBand)
{
    rowsPerBand.assign ((size_t) Bands::numBandsOf (plot), {});
    const Spread spread (plot);
    const ScopeHistoryStrokes::Trace trace { spread.layout.x, spread.layout.traceWidth, heights, historyPoints };
    for (int j = 0; j + 1 < historyPoints; ++j)
    {
        const auto heightsOver = ScopeHistoryStrokes::heightsOfSegment (trace, j);
        const juce::Range<int> reached (WholePixels::floorToInt (heightsOver.getStart()) - Bands::reach, WholePixels::ceilToInt (heightsOver.getEnd()) + Bands::reach + 1);
        const auto [first, last] = Bands::bandsAround (spread.xOf (j), spread.xOf (j + 1), plot);
        for (auto band = first; band <= last; ++band)
        {
            auto& r = rowsPerBand[(size_t) band];
            r = r.isEmpty() ? reached : r.getUnionWith (reached);
        }
    }
}

/** The columns of the segment from that point to the next, grown by the reach of the traces' strokes, down the whole
    plot: the shaded areas reach its edges. */
juce::Rectangle<int> segmentColumns (int point, juce::Rectangle<int> plot)
{
    const Spread spread (plot);
    const auto left = WholePixels::floorToInt (spread.xOf (point)) - Bands::reach, right = WholePixels::ceilToInt (spread.xOf (point + 1)) + Bands::reach;
    return juce::Rectangle<int>::leftTopRightBottom (left, plot.getY(), right, plot.getBottom()).getIntersection (plot);
}

/** Per band, whether the trace can look different there between two frames' heights: a band within reach of the
    curve's segments that follow from a point that changed. Returns how many points changed. */
int markTraceMovedBands (const float* before, const float* now, juce::Rectangle<int> plot, std::vector<char>& moved)
{
    moved.assign ((size_t) Bands::numBandsOf (plot), 0);
    const Spread spread (plot);
    int changed = 0;
    for (int k = 0; k < historyPoints; ++k)
    {
        if (before[k] == now[k])
            continue;
        ++changed;
        const auto [first, last] = Bands::bandsAround (spread.xOf (std::max (0, k - 2)), spread.xOf (std::min (historyPoints - 1, k + 2)), plot);
        for (auto band = first; band <= last; ++band)
            moved[(size_t) band] = 1;
    }
    return changed;
}
} // namespace

void ScopeDynamicsMotion::prepare (juce::Rectangle<int> plot)
{
    const auto numBands = (size_t) Bands::numBandsOf (plot);
    for (auto* list : { &lastRows, &rows })
        list->reserve (numBands);
    movedBands.reserve (numBands);
    traceArea.ensureStorageAllocated ((int) numBands);
    moved.ensureStorageAllocated (4 * (int) numBands + 8); // each trace's, and the small parts
}

bool ScopeDynamicsMotion::measure (const ScopeDynamicsHistory& history, juce::Rectangle<int> plot, bool drawn)
{
    ScopeDynamicsOverlay::frameOf (history, plot, drawn, now);
    moved.clear();
    wide = false;
    const auto lastShown = measured && last.shows;
    const auto inParts = now.shows ? lastShown && now.still == last.still : ! lastShown;
    if (inParts && now.shows)
    {
        ScopeDynamicsOverlay::addMovedParts (last, now, moved);
        // As the history moves on, its window on the strip the traces are kept on lands on the nearest whole pixel:
        // the traces' ends (the newest entry's strokes, the end of the shaded areas, the strokes reaching in from
        // before the oldest entry) can move by a pixel across, even where the traces hold still.
        if (now.written != last.written)
            for (const auto point : { 0, historyPoints - 2 })
                moved.addWithoutMerging (segmentColumns (point, plot));
        for (size_t t = 0; t < (size_t) now.traces.count && ! wide; ++t)
        {
            const auto& before = last.traces.heights[t];
            const auto& after = now.traces.heights[t];
            const auto changedPoints = markTraceMovedBands (before.data(), after.data(), plot, movedBands);
            wide = changedPoints > historyPoints / 2;
            if (changedPoints == 0 || wide)
                continue;
            measureTraceRows (before.data(), plot, lastRows);
            measureTraceRows (after.data(), plot, rows);
            ScopeFrameRepaint::changedArea (lastRows, rows, movedBands, plot, traceArea);
            for (const auto& area : traceArea)
                moved.addWithoutMerging (area);
        }
    }
    std::swap (last, now);
    measured = true;
    return inParts;
}

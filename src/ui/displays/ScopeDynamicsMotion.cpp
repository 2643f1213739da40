/*
 * Finds which parts of the dynamics overlay changed since the last measured frame, so that a
 * repaint can be kept to them. measure builds the present frame, compares it with the last one and
 * collects rectangles in moved. For each trace it marks the vertical bands near changed points,
 * measures the rows the old and new curves reach in each band, and has ScopeFrameRepaint turn
 * these into areas. The lists are members that are reused from call to call.
 */
#include "ui/displays/ScopeDynamicsMotion.h"

#include "ui/common/WholePixels.h"
#include "ui/displays/ScopeFrameRepaint.h"
#include "ui/displays/ScopeHistoryStrokes.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

namespace
{
constexpr auto historySize = ScopeDynamicsHistory::historySize;
constexpr auto bandColumns = ScopeFrameRepaint::bandColumns;
constexpr auto reach = ScopeFrameRepaint::reach;

int numBandsOf (juce::Rectangle<int> plot) noexcept
{
    // Rounds up, so a narrower last band still counts: with bands of 16 columns, 100 px would give
    // 7. An empty plot gives 0.
    return std::max (0, (plot.getWidth() + bandColumns - 1) / bandColumns);
}

/** Where the history's points lie across the plot, as the layer spreads them. */
struct Spread
{
    explicit Spread (juce::Rectangle<int> plot) noexcept : layout (plot), step (layout.traceWidth / (float) (historySize - 1)) {}

    float xOf (int point) const noexcept { return layout.x + (float) point * step; }

    /** The bands within reach of the columns from x = left to right. */
    std::pair<int, int> bandsAround (float left, float right, juce::Rectangle<int> plot) const noexcept
    {
        // Held to the plot's bands. For a plot without bands the last index is -1, below the
        // first, so the callers' loops do not run.
        return { std::max (0, (WholePixels::floorToInt (left) - reach - plot.getX()) / bandColumns),
                 std::min (numBandsOf (plot) - 1, (WholePixels::ceilToInt (right) + reach - plot.getX()) / bandColumns) };
    }

    ScopeDynamicsOverlay::Layout layout;
    float step;
};
} // namespace

// Reserves room for this plot's bands, so that measure need not allocate for them on each frame. A
// wider plot measured without a new prepare still works, but its lists then grow.
void ScopeDynamicsMotion::prepare (juce::Rectangle<int> plot)
{
    const auto numBands = (size_t) numBandsOf (plot);
    for (auto* list : { &lastRows, &rows })
        list->reserve (numBands);
    movedBands.reserve (numBands);
    traceArea.ensureStorageAllocated ((int) numBands);
    moved.ensureStorageAllocated (4 * (int) numBands + 8); // each trace's, and the small parts
}

void ScopeDynamicsMotion::measureRows (const float* heights, juce::Rectangle<int> plot, std::vector<juce::Range<int>>& rowsPerBand)
{
    rowsPerBand.assign ((size_t) numBandsOf (plot), {});
    const Spread spread (plot);
    const ScopeHistoryStrokes::Trace trace { spread.layout.x, spread.layout.traceWidth, heights, historySize };
    for (int j = 0; j + 1 < historySize; ++j)
    {
        const auto heightsOver = ScopeHistoryStrokes::heightsOfSegment (trace, j);
        // The end of a juce::Range is exclusive, hence the 1 added. With a reach of 3, heights
        // 10.2 to 12.6 give 7 to 17, which is rows 7 to 16.
        const juce::Range<int> reached (WholePixels::floorToInt (heightsOver.getStart()) - reach, WholePixels::ceilToInt (heightsOver.getEnd()) + reach + 1);
        const auto [first, last] = spread.bandsAround (spread.xOf (j), spread.xOf (j + 1), plot);
        for (auto band = first; band <= last; ++band)
        {
            auto& r = rowsPerBand[(size_t) band];
            // An empty range is replaced, not joined: a union with the starting 0 to 0 would
            // stretch the band up to row 0.
            r = r.isEmpty() ? reached : r.getUnionWith (reached);
        }
    }
}

void ScopeDynamicsMotion::markMovedBands (const float* before, const float* now, juce::Rectangle<int> plot, std::vector<char>& moved)
{
    moved.assign ((size_t) numBandsOf (plot), 0);
    const Spread spread (plot);
    for (int k = 0; k < historySize; ++k)
    {
        if (before[k] == now[k])
            continue;
        // A point also shapes the curve segments beside its own, so a change at point 100 marks
        // the bands from point 98 to point 102, held to the history's ends.
        const auto [first, last] = spread.bandsAround (spread.xOf (std::max (0, k - 2)), spread.xOf (std::min (historySize - 1, k + 2)), plot);
        for (auto band = first; band <= last; ++band)
            moved[(size_t) band] = 1;
    }
}

// Returns true when the change can be told in parts: the overlay is hidden in both frames, or
// shown in both with an equal still. It returns false when the overlay appears, disappears or
// changes its still, and moved is then empty. A true result needs wide checked as well, since
// moved is incomplete when wide is set.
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
        for (size_t t = 0; t < (size_t) now.traces.count && ! wide; ++t)
        {
            const auto& before = last.traces.heights[t];
            const auto& after = now.traces.heights[t];
            // Counts the points whose heights differ. Once more than half do, wide ends the loop
            // and the remaining traces are not measured.
            const auto changedPoints = std::inner_product (before.begin(), before.end(), after.begin(), 0, std::plus<>(), std::not_equal_to<>());
            wide = changedPoints > historySize / 2;
            if (changedPoints == 0 || wide)
                continue;
            markMovedBands (before.data(), after.data(), plot, movedBands);
            // Both curves are measured, because the old one has to be wiped and the new one
            // painted.
            measureRows (before.data(), plot, lastRows);
            measureRows (after.data(), plot, rows);
            ScopeFrameRepaint::changedArea (lastRows, rows, movedBands, plot, traceArea);
            for (const auto& area : traceArea)
                moved.addWithoutMerging (area);
        }
    }
    // Makes this frame the one to compare with next time; the older frame's storage goes to now,
    // which the next call fills again.
    std::swap (last, now);
    measured = true;
    return inParts;
}

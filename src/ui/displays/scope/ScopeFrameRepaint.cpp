/*
 * Decides, frame by frame, how much of the scope's plot is painted again: all of it, only the
 * rectangles where something moved, or nothing. ScopePanel::repaintFrame checks whether anything
 * besides the trace and the dynamics layer moves and whether the still parts look as they did. If
 * they do, the trace's points pass through measure (rows per band), markMovedBands (which bands)
 * and changedArea (rectangles), which join the dynamics layer's areas in one merged list. Each
 * frame ends by swapping its points and bands into the lists the next frame is compared with.
 */
#include "ui/displays/scope/ScopeFrameRepaint.h"

#include "ui/common/WholePixels.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopePlotSurface.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTraceMotion.h"

#include <algorithm>
#include <utility>

int ScopeFrameRepaint::numBandsOf (juce::Rectangle<int> plot) noexcept
{
    // Rounds up, so a narrower last band still counts: 100 columns give (100 + 15) / 16 = 7 bands,
    // the last 4 wide.
    return std::max (0, (plot.getWidth() + bandColumns - 1) / bandColumns);
}

std::pair<int, int> ScopeFrameRepaint::bandsAround (float left, float right, juce::Rectangle<int> plot) noexcept
{
    // With the plot at x = 100, a span from 150.2 to 151.7 gives bands (150 - 6 - 100) / 16 = 2 to
    // (152 + 6 - 100) / 16 = 3. A span far outside the plot gives a first band above the last, so
    // a loop over the pair does nothing.
    return { std::max (0, (WholePixels::floorToInt (left) - reach - plot.getX()) / bandColumns),
             std::min (numBandsOf (plot) - 1, (WholePixels::ceilToInt (right) + reach - plot.getX()) / bandColumns) };
}

void ScopeFrameRepaint::measure (const std::vector<float>& points, juce::Rectangle<int> plot, std::vector<juce::Range<int>>& rowsPerBand)
{
    // The list comes back from an earlier frame through repaintFrame's swap, so its old rows must
    // be wiped as well as its size set.
    rowsPerBand.assign ((size_t) numBandsOf (plot), {});
    const auto lastBandOfPlot = (int) rowsPerBand.size() - 1;

    // A point's whole pixels are found once, for both segments it ends: those of a segment's extremes are the
    // extremes of its two ends' whole pixels.
    struct Pixels
    {
        int left, right, top, bottom;
    };
    const auto pixelsAt = [&points] (size_t k)
    {
        using namespace WholePixels;
        return Pixels { floorToInt (points[k]), ceilToInt (points[k]), floorToInt (points[k + 1]), ceilToInt (points[k + 1]) };
    };

    // Neighbouring segments mostly reach the same bands: their rows are joined first and given to those bands when
    // the next segment reaches others. A segment's rows are never empty, so joining them in any order gives the same.
    int runFirst = 0, runLast = -1;
    juce::Range<int> runRows;
    const auto endRun = [&]
    {
        for (auto band = runFirst; band <= runLast; ++band)
        {
            auto& r = rowsPerBand[(size_t) band];
            r = r.isEmpty() ? runRows : r.getUnionWith (runRows);
        }
    };
    Pixels start {};
    for (size_t k = 0; k + 1 < points.size(); k += 2)
    {
        const auto to = pixelsAt (k);
        // The first point is measured as a segment to itself, so a trace of a single point still
        // gets its rows.
        if (k == 0)
            start = to;
        const auto left = std::min (start.left, to.left) - reach - plot.getX();
        const auto right = std::max (start.right, to.right) + reach - plot.getX();
        // The end of a range is exclusive, hence the + 1: heights 40.3 to 42.6 give 40 - 6 = 34 up
        // to 43 + 6 + 1 = 50, that is rows 34 to 49.
        const juce::Range<int> rows (std::min (start.top, to.top) - reach, std::max (start.bottom, to.bottom) + reach + 1);
        start = to;
        const auto firstBand = std::max (0, left / bandColumns);
        const auto lastBand = std::min (lastBandOfPlot, right / bandColumns);
        if (firstBand == runFirst && lastBand == runLast)
        {
            runRows = runRows.getUnionWith (rows);
            continue;
        }
        endRun();
        runFirst = firstBand;
        runLast = lastBand;
        runRows = rows;
    }
    // The last run's rows are still held in runRows and reach their bands only here.
    endRun();
}

void ScopeFrameRepaint::prepare (juce::Rectangle<int> plot)
{
    const auto numBands = (size_t) numBandsOf (plot);
    const auto numPoints = 2 * (size_t) std::max (plot.getWidth(), 1024); // a point per column, and more
    for (auto* list : { &bands, &lastBands })
        list->reserve (numBands);
    movedBands.reserve (numBands);
    for (auto* list : { &points, &lastPoints })
        list->reserve (numPoints);
    changed.ensureStorageAllocated ((int) numBands);
    dynamics.prepare (plot);
}

void ScopeFrameRepaint::markMovedBands (const std::vector<float>& before, const std::vector<float>& now, juce::Rectangle<int> plot, std::vector<char>& moved)
{
    const auto numBands = numBandsOf (plot);
    if (before.size() != now.size())
    {
        // Without a point-for-point match there is nothing to compare, so the whole trace counts
        // as moved.
        moved.assign ((size_t) numBands, 1);
        return;
    }
    moved.assign ((size_t) numBands, 0);
    const auto beforeAt = [&] (size_t k)
    { return juce::Point<float> { before[2 * k], before[2 * k + 1] }; };
    const auto nowAt = [&] (size_t k)
    { return juce::Point<float> { now[2 * k], now[2 * k + 1] }; };
    const auto markBands = [&] (float lowX, float highX)
    {
        const auto [firstBand, lastBand] = bandsAround (lowX, highX, plot);
        for (auto band = firstBand; band <= lastBand; ++band)
            moved[(size_t) band] = 1;
    };
    ScopeTraceMotion::forEachMovedSpan (now.size() / 2, beforeAt, nowAt, markBands);
}

void ScopeFrameRepaint::changedArea (const std::vector<juce::Range<int>>& before, const std::vector<juce::Range<int>>& now, const std::vector<char>& moved, juce::Rectangle<int> plot, juce::RectangleList<int>& area)
{
    area.clear();
    juce::Rectangle<int> merging;
    int mergedBandsArea = 0; // the pixels of the bands in `merging`: the rest of it is repainted for nothing
    const auto areaOf = [] (juce::Rectangle<int> r)
    { return r.getWidth() * r.getHeight(); };
    for (size_t band = 0; band < std::max (before.size(), now.size()); ++band)
    {
        if (band >= moved.size() || ! moved[band])
            continue;
        auto rows = band < now.size() ? now[band] : juce::Range<int>();
        // The old rows are needed to wipe the trace where it was, the new ones to draw it where it
        // is.
        if (band < before.size() && ! before[band].isEmpty())
            rows = rows.isEmpty() ? before[band] : rows.getUnionWith (before[band]);
        // Cut to the plot, since the last band may reach past its right edge and the reach past
        // its top or bottom.
        const auto columns = juce::Rectangle<int> (plot.getX() + (int) band * bandColumns, rows.getStart(), bandColumns, rows.getLength()).getIntersection (plot);
        if (columns.isEmpty())
            continue;
        // Two neighbouring bands of 16 x 50 pixels, one 60 rows lower than the other, join into 32
        // x 110 = 3520 pixels, within 800 + 800 + 2048 = 3648; at 80 rows lower they need 32 x 130
        // = 4160 and stay apart.
        if (const auto both = merging.getUnion (columns); ! merging.isEmpty() && areaOf (both) <= mergedBandsArea + areaOf (columns) + wastedPerRectangle)
        {
            merging = both;
            // Counts the bands' own pixels, not the joined rectangle's, so the waste of successive
            // joins adds up against the one limit.
            mergedBandsArea += areaOf (columns);
            continue;
        }
        if (! merging.isEmpty())
            area.addWithoutMerging (merging);
        merging = columns;
        mergedBandsArea = areaOf (columns);
    }
    if (! merging.isEmpty())
        area.addWithoutMerging (merging);
}

void ScopePanel::repaintFrame()
{
    auto& r = *frameRepaint;
    const auto& o = *overlays;
    const auto limiterLevel = juce::jlimit (0.0f, 1.0f, o.limiterGrSmooth / 24.0f);
    const auto& eq = eqEditing->eqState;
    // Everything the plot draws that moves between frames, other than the trace.
    bool othersStill = plotSurface->isVisible() && ! bootActive && ! currentFocus.has_value() && ! masterAutoWorking
                       && ! o.hoverActive && o.hoverFade < 0.02f && draggedNode == DraggedNode::none
                       && ! (o.limiterView.active && (limiterLevel > 0.001f || o.limiterMeterPeak.value > 0.001f))
                       && o.tapeSmooth[0] <= 0.01f
                       && ! (eq.enabled && eqEditing->eqCurveDirty) && ! eqColourPictureLive()
                       && ! o.deEsserView.on && ! (o.micPreView.on && o.micPreView.drive > 0.02f) && ! micPreCurveShows();
    const auto cleanLook = ScopeCleanView::lookOf (o);
    // Measured in a statement of its own, so that a part moving elsewhere cannot short-circuit it
    // and leave the dynamics layer unmeasured for this frame.
    const auto dynamicsInParts = r.dynamics.measure (*dynamicsHistory, plotBounds, o.layerEmphasis[ScopeOverlayAnimation::Layer::dynamicsLayer] > 0.01f);
    othersStill = othersStill && cleanLook.has_value() && dynamicsInParts && ! r.dynamics.movedWidely();
    // The default look standing in for a missing one is never kept for comparison: without a look
    // othersStill is false, and lastStill is emptied below.
    const ScopeFrameRepaint::Still still { plotBounds, currentMode, sampleRate, eq.hpfHz, eq.lpfHz, o.layerEmphasis, cleanLook.value_or (ScopeCleanView::Look {}), eq };

    r.points = spectrum->tracePoints.xy;
    // Measured even when the whole plot is repainted, because the next frame needs these rows as
    // its last ones.
    ScopeFrameRepaint::measure (r.points, plotBounds, r.bands);
    // An empty lastStill differs from any look, so the first frame, and the first still one after
    // something else moved, repaint everything; the latter clears what the moving part left
    // behind.
    if (! othersStill || r.lastStill != still)
    {
        repaintPlotArea();
        ++r.wholeRepaints;
    }
    else if (r.points == r.lastPoints && r.dynamics.changed().isEmpty())
    {
        ++r.stillFrames;
    }
    else
    {
        r.asked.clear();
        if (r.points != r.lastPoints)
        {
            ScopeFrameRepaint::markMovedBands (r.lastPoints, r.points, plotBounds, r.movedBands);
            ScopeFrameRepaint::changedArea (r.lastBands, r.bands, r.movedBands, plotBounds, r.changed);
            for (const auto& area : r.changed)
                r.asked.add (area);
        }
        for (const auto& area : r.dynamics.changed())
            r.asked.add (area);
        // The trace's rectangles and the dynamics layer's may lie close together or overlap, so
        // they are merged once more as one list.
        r.asked.merge (ScopeFrameRepaint::wastedPerRectangle);
        // The areas are in the panel's coordinates, while the surface counts from the plot's
        // corner.
        for (int i = 0; i < r.asked.size(); ++i)
            plotSurface->repaint (r.asked[i] - plotBounds.getPosition());
        ++r.traceRepaints;
    }
    r.lastStill = othersStill ? std::optional<ScopeFrameRepaint::Still> (still) : std::nullopt;
    // Swapping keeps both lists' storage in use, and must come after the comparisons above. What
    // lands in bands and points is stale and is overwritten at the next frame.
    std::swap (r.lastBands, r.bands);
    std::swap (r.lastPoints, r.points);
}

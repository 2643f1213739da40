#include "ui/displays/scope/ScopeDynamicsStrip.h"

#include "ui/render/ClearedImage.h"
#include "ui/render/ImageBlit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto entriesShown = ScopeDynamicsHistory::historySize;
} // namespace

bool ScopeDynamicsStrip::lay (juce::Graphics& g, juce::Rectangle<int> area, const ScopeDynamicsOverlay::Traces& traces, bool peakOn, bool levelOn, std::int64_t written)
{
    if (traces.count < 1)
        return false;
    const auto onLayer = LayerGrid::of (g, area);

    // Where the history's entries lie on the strip, and which of them are new or changed.
    const Key now { area, onLayer.scale, onLayer.phase.y, onLayer.height, traces.count, peakOn, levelOn };
    const auto oldest = written - entriesShown;
    if (! started || now != key || oldest < first || oldest + entriesShown > first + capacity || first + filled > oldest + entriesShown)
        restart (now, onLayer, oldest);
    const auto start = (int) (oldest - first);
    auto changed = entriesShown;
    for (int k = 0; k < entriesShown && changed == entriesShown; ++k)
    {
        if (start + k >= filled)
            changed = k;
        for (int t = 0; t < traces.count && changed == entriesShown; ++t)
            if (heights[(size_t) t][(size_t) (start + k)] != traces.heights[(size_t) t][(size_t) k])
                changed = k;
    }
    lastSegments = 0;
    if (changed < entriesShown)
    {
        for (int t = 0; t < traces.count; ++t)
            std::copy (traces.heights[(size_t) t].begin() + changed, traces.heights[(size_t) t].end(), heights[(size_t) t].begin() + start + changed);
        filled = start + entriesShown;
        // An entry moves the four segments around it, the first from the entry two before it.
        drawFrom (std::max (0, start + changed - 2));
    }

    // The window from the history's oldest entry, shifted to the whole pixel nearest its place on the layer, as far
    // as the newest entry's strokes reach.
    const auto exact = columnOf (start) - onLayer.phase.x;
    const auto shift = juce::roundToInt (exact);
    laidOffset = exact - (float) shift;
    const auto right = std::min ((float) onLayer.width, onLayer.toLayerX ((float) area.getX() + step * (float) (entriesShown - 1)) + reach + 1.0f);
    window.clear();
    window.add (juce::Rectangle<int> (shift, 0, (int) std::ceil (right), onLayer.height).getIntersection (strip.getBounds()));
    layInkedImage (g, strip, juce::AffineTransform::translation ((float) -shift, 0.0f).followedBy (onLayer.placement), window);
    return true;
}

void ScopeDynamicsStrip::restart (const Key& newKey, const LayerGrid& onLayer, std::int64_t oldest)
{
    key = newKey;
    started = true;
    first = oldest;
    filled = 0;
    step = ScopeDynamicsOverlay::Layout (newKey.area).traceStep();
    reach = ScopeHistoryStrokes::reachOf (ScopeDynamicsOverlay::widestTraceStroke, newKey.scale);
    // The strip lies on a grid as the layer's, from the history's oldest entry: the first window is drawn exactly
    // where the layer's grid places it.
    grid = onLayer;
    grid.width = (int) std::ceil (onLayer.phase.x + step * newKey.scale * (float) (capacity - 1) + reach) + 2;
    grid.placement = {};
    clearedImage (strip, juce::Image::ARGB, grid.width, grid.height);
    inkedTo = 0;
    for (auto& trace : heights)
        trace.resize ((size_t) capacity);
    ++starts;
}

float ScopeDynamicsStrip::columnOf (int index) const noexcept
{
    return grid.phase.x + step * key.scale * (float) index;
}

void ScopeDynamicsStrip::clearColumns (int from, int to)
{
    clearRows (juce::Image::BitmapData (strip, juce::Image::BitmapData::readWrite), { from, 0, to - from, grid.height });
}

void ScopeDynamicsStrip::drawFrom (int index)
{
    // The columns from the first stroke reaching the entry's segment on are cleared and drawn again, with every
    // segment within two reaches (and the pixel the curve is sampled at) before them; the first of those, whose ends
    // stand in for the entries beyond them, lies out of reach.
    const auto left = std::max (0, (int) std::floor (columnOf (index) - reach) - 1);
    const auto before = (int) std::ceil ((2.0f * reach + 2.5f) / (step * key.scale)) + 2;
    const auto from = std::max (0, index - before);
    clearColumns (left, std::max (left, inkedTo));
    inkedTo = std::min (grid.width, (int) std::ceil (columnOf (filled - 1) + reach) + 1);

    ScopeDynamicsOverlay::Spread spread { (float) key.area.getX() + step * (float) from, step, {}, filled - from };
    for (int t = 0; t < key.traces; ++t)
        spread.heights[(size_t) t] = heights[(size_t) t].data() + from;
    strokes.beginOnPixels (strip, grid, left, grid.width - 1);
    ScopeDynamicsOverlay::layTraces (strokes, spread, key.peakOn, key.levelOn);
    strokes.endOnPixels();
    lastSegments = filled - from - 1;
}

#include "ui/displays/ScopeDynamicsTape.h"

#include "ui/common/ImageBlit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto entriesShown = ScopeDynamicsHistory::historySize;
/** Pixels beyond the strip's last entry, for its strokes' reach. */
constexpr int stripMargin = 8;
/** The widest stroke of the traces, in logical units. */
constexpr float widestTraceStroke = 4.0f;
} // namespace

bool ScopeDynamicsTape::lay (juce::Graphics& g, juce::Rectangle<int> area, const ScopeDynamicsOverlay::Traces& traces, bool peakOn, bool levelOn, std::int64_t written)
{
    const auto grid = LayerGrid::of (g, area);
    if (! PixelTarget::of (g, grid.placement).has_value() || traces.count < 1)
        return false;

    // Where the history's entries lie on the strip, and which of them are new or changed.
    const Key now { area, grid.scale, grid.phase.y, grid.height, traces.count, peakOn, levelOn };
    const auto oldest = written - entriesShown;
    if (! started || now != key || oldest < first || oldest + entriesShown > first + capacity || first + filled > oldest + entriesShown)
        restart (now, grid, oldest);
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
        // A point moves the four segments around it, the first from the point two before it.
        drawFrom (std::max (0, start + changed - 2));
    }

    // The window from the history's oldest entry, shifted to the whole pixel nearest its place on the layer, as far
    // as the newest entry's strokes reach.
    const auto shift = juce::roundToInt (columnOf (start) - grid.phase.x);
    const auto reach = (int) std::ceil (0.5f * widestTraceStroke * grid.scale + 1.0f);
    const auto right = std::min ((float) grid.width, grid.toLayerX ((float) area.getX() + step * (float) (entriesShown - 1)) + (float) reach);
    window.clear();
    window.add (juce::Rectangle<int> (shift, 0, (int) std::ceil (right), grid.height).getIntersection (strip.getBounds()));
    return blitImageWithinClip (g, strip, juce::AffineTransform::translation ((float) -shift, 0.0f).followedBy (grid.placement), ImageAlpha::any, &window);
}

void ScopeDynamicsTape::restart (const Key& newKey, const LayerGrid& grid, std::int64_t oldest)
{
    key = newKey;
    started = true;
    first = oldest;
    filled = 0;
    step = ScopeDynamicsOverlay::Layout (newKey.area).traceWidth / (float) (entriesShown - 1);
    // The strip lies on a grid as the layer's, from the history's oldest entry: the first window is drawn exactly
    // where the layer's grid places it.
    origin = grid.phase.x;
    const auto width = (int) std::ceil (origin + step * grid.scale * (float) (capacity - 1)) + stripMargin;
    if (! strip.isValid() || strip.getWidth() != width || strip.getHeight() != grid.height)
        strip = juce::Image (juce::Image::ARGB, width, grid.height, true);
    else
        strip.clear (strip.getBounds());
    inkedTo = 0;
    for (auto& trace : heights)
        trace.resize ((size_t) capacity);
    ++starts;
}

float ScopeDynamicsTape::columnOf (int index) const noexcept
{
    return origin + step * key.scale * (float) index;
}

void ScopeDynamicsTape::drawFrom (int index)
{
    // Strokes reach half the widest stroke and half a pixel from the curve; the columns from there on are cleared and
    // drawn again with every segment within two reaches before them, the first of those (whose ends stand in for the
    // points beyond them) lying wholly out of reach.
    const auto reach = 0.5f * widestTraceStroke * key.scale + 0.5f;
    const auto left = std::max (0, (int) std::floor (columnOf (index) - reach) - 1);
    const auto before = (int) std::ceil (2.0f * reach / (step * key.scale)) + 2;
    const auto from = std::max (0, index - before);
    const auto clear = juce::Rectangle<int>::leftTopRightBottom (left, 0, std::max (left, inkedTo), strip.getHeight());
    if (! clear.isEmpty())
        strip.clear (clear);
    inkedTo = std::min (strip.getWidth(), (int) std::ceil (columnOf (filled - 1) + reach) + 1);

    juce::Graphics onStrip (strip);
    onStrip.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (left, 0, strip.getWidth(), strip.getHeight()));
    const auto area = key.area;
    onStrip.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (key.scale).translated (origin, key.phaseY));
    const auto count = filled - from;
    const juce::Rectangle<int> stripArea (area.getX(), area.getY(), (int) std::ceil ((float) strip.getWidth() / key.scale) + 1, area.getHeight());
    strokes.begin (onStrip, stripArea);
    std::array<ScopeHistoryStrokes::Trace, 4> onIt {};
    for (int t = 0; t < key.traces; ++t)
        onIt[(size_t) t] = { (float) area.getX() + step * (float) from, step * (float) (count - 1), heights[(size_t) t].data() + from, count };
    ScopeDynamicsOverlay::layTraces (strokes, onIt, key.peakOn, key.levelOn);
    strokes.end (onStrip);
    lastSegments = count - 1;
}

#include "ui/displays/scope/ScopeTraceArea.h"

#include <algorithm>

namespace ScopeTraceArea
{
namespace
{
/** The clip is looked at in runs of this many of the plot's columns. */
constexpr int runColumns = 16;
/** How far a run's own sides lie beyond it, in the plot's units: beyond every pixel its clip holds, at any pixel
    scale from a half up, so that the fill within the run does not change. */
constexpr float beyondRun = 2.0f;

/** The index of the first point whose x is at least `x`, or the number of points. */
size_t firstPointFrom (const std::vector<float>& xy, float x)
{
    size_t low = 0, high = xy.size() / 2;
    while (low < high)
    {
        const auto middle = (low + high) / 2;
        if (xy[2 * middle] < x)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

/** The area beneath the points first..last, closed down to the bottom edge: at the plot's corner where the trace ends
    there, else straight down from its end point. */
void outlineBetween (juce::Path& outline, const std::vector<float>& xy, size_t first, size_t last, juce::Rectangle<int> plot)
{
    outline.clear();
    outline.startNewSubPath (xy[2 * first], xy[2 * first + 1]);
    for (auto k = first + 1; k <= last; ++k)
        outline.lineTo (xy[2 * k], xy[2 * k + 1]);
    const auto bottom = (float) plot.getBottom();
    outline.lineTo (last + 1 == xy.size() / 2 ? (float) plot.getRight() : xy[2 * last], bottom);
    outline.lineTo (first == 0 ? (float) plot.getX() : xy[2 * first], bottom);
    outline.closeSubPath();
}

void fillRun (juce::Graphics& g, const std::vector<float>& xy, juce::Rectangle<int> plot, juce::Rectangle<int> run, juce::Path& outline)
{
    const juce::Graphics::ScopedSaveState saved (g);
    if (! g.reduceClipRegion (run))
        return;
    const auto numPoints = xy.size() / 2;
    const auto left = firstPointFrom (xy, (float) run.getX() - beyondRun);
    const auto right = firstPointFrom (xy, (float) run.getRight() + beyondRun);
    outlineBetween (outline, xy, left > 0 ? left - 1 : 0, std::min (right, numPoints - 1), plot);
    g.fillPath (outline);
}
} // namespace

void closeAlongBottom (juce::Path& area, const juce::Path& trace, juce::Rectangle<int> plot)
{
    area = trace;
    area.lineTo ((float) plot.getRight(), (float) plot.getBottom());
    area.lineTo ((float) plot.getX(), (float) plot.getBottom());
    area.closeSubPath();
}

void fill (juce::Graphics& g, const std::vector<float>& xy, juce::Rectangle<int> plot, const juce::ColourGradient& gradient, float opacity, juce::Path& outline)
{
    if (xy.size() < 2 || plot.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    g.setGradientFill (gradient);
    g.setOpacity (opacity);
    const auto columnsFrom = [&plot] (int x)
    { return juce::Rectangle<int>::leftTopRightBottom (x, plot.getY(), std::min (x + runColumns, plot.getRight()), plot.getBottom()); };
    for (auto x = plot.getX(); x < plot.getRight();)
    {
        auto end = x;
        while (end < plot.getRight() && g.clipRegionIntersects (columnsFrom (end)))
            end = std::min (end + runColumns, plot.getRight());
        if (end > x)
            fillRun (g, xy, plot, plot.withLeft (x).withRight (end), outline);
        x = std::max (end, x + runColumns);
    }
}
} // namespace ScopeTraceArea

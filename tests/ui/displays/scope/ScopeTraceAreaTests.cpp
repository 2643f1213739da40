#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeScene.h"
#include "ui/displays/scope/ScopeTraceArea.h"
#include "ui/rig/ImageDifference.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using ScopeScene::plot;

/** A trace a little denser than a point per column, x rising: a tilted floor with a ripple, sharp peaks, a few
    points down on the bottom edge and one above the plot's top. */
std::vector<float> tracePoints()
{
    std::vector<float> xy;
    for (int i = 0; (float) i * 0.7f <= (float) plot.getWidth(); ++i)
    {
        const auto x = (float) plot.getX() + (float) i * 0.7f;
        auto y = (float) plot.getBottom() - 40.0f - 0.1f * (float) i - 9.0f * std::sin ((float) i * 0.37f);
        if (i % 61 == 30)
            y = (float) plot.getY() + 12.0f;
        if (i % 97 == 50)
            y = (float) plot.getBottom();
        if (i == 400)
            y = (float) plot.getY() - 6.0f;
        xy.insert (xy.end(), { x, y });
    }
    return xy;
}

juce::Path pathThrough (const std::vector<float>& xy)
{
    juce::Path path;
    path.startNewSubPath (xy[0], xy[1]);
    for (size_t k = 2; k + 1 < xy.size(); k += 2)
        path.lineTo (xy[k], xy[k + 1]);
    return path;
}

/** The fill as the scope draws it: over the plot's dark face, within a window's repaint of those areas (in the
    scope's units, repainted as the whole pixels they cover) and clipped to the plot. */
juce::Image filled (float scale, const std::vector<juce::Rectangle<int>>& repainted, const std::function<void (juce::Graphics&)>& fill)
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) (plot.getRight() + 8) * scale), (int) std::ceil ((float) (plot.getBottom() + 8) * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff111619));
    juce::RectangleList<int> pixels;
    for (const auto& area : repainted)
        pixels.add ((area.toFloat() * scale).getSmallestIntegerContainer());
    g.reduceClipRegion (pixels);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (plot);
    fill (g);
    return image;
}

bool holdsSomething (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != juce::Colour (0xff111619))
                return true;
    return false;
}
} // namespace

TEST (ScopeTraceArea, FilledRunByRunItShowsWhatOneFillOfTheWholeAreaShows)
{
    const auto xy = tracePoints();
    const auto middle = (float) plot.getCentreY();
    const juce::ColourGradient gradient (HeaderLook::accentTeal, (float) plot.getX(), middle, HeaderLook::accentOrange, (float) plot.getRight(), middle, false);
    const auto x = plot.getX(), y = plot.getY(), right = plot.getRight(), bottom = plot.getBottom();
    const struct
    {
        const char* what;
        std::vector<juce::Rectangle<int>> repainted;
    } cases[] = {
        { "the whole plot", { plot } },
        { "bands far apart", { { x + 40, y + 30, 48, 60 }, { x + 200, y + 10, 16, 170 }, { x + 400, y + 100, 80, bottom - y - 100 } } },
        { "bands over the plot's sides", { { x - 3, y, 20, 90 }, { right - 21, y + 40, 30, 150 } } },
        { "two bands within one run of columns", { { x + 23, y + 20, 5, 100 }, { x + 29, y + 60, 3, 80 } } },
        { "bands a column apart", { { x + 100, y, 16, 120 }, { x + 117, y + 50, 16, 120 } } },
        { "the rows along the bottom edge", { { x, bottom - 8, plot.getWidth(), 8 } } },
        { "the rows over the top edge", { { x, y - 10, plot.getWidth(), 14 } } },
    };
    for (const auto scale : { 1.0f, 0.65f, 2.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (scale) + " x, " + c.what);
            const auto whole = filled (scale, c.repainted, [&] (juce::Graphics& g)
                                       {
                                           juce::Path area;
                                           ScopeTraceArea::closeAlongBottom (area, pathThrough (xy), plot);
                                           g.setGradientFill (gradient);
                                           g.setOpacity (0.3f);
                                           g.fillPath (area); });
            juce::Path outline;
            const auto byRuns = filled (scale, c.repainted, [&] (juce::Graphics& g)
                                        { ScopeTraceArea::fill (g, xy, plot, gradient, 0.3f, outline); });
            EXPECT_TRUE (holdsSomething (whole));
            // The renderer puts a fill's edges that lie beyond its clip's right bound into the clip's last column, a
            // 256th of a pixel short of their place: where a run ends, that column can come out a level apart.
            EXPECT_LE (largestChannelDifference (byRuns, whole), 1);
        }
}

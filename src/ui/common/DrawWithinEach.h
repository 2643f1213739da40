#pragma once

#include <juce_graphics/juce_graphics.h>

/** Runs `draw (juce::Graphics&)` once for each rectangle of the list that the clip reaches, clipped to it. An image
    drawn within a few rectangles costs less this way than through one clip to the whole list, which the renderer
    intersects with the image's area as an edge table, row by row for every gap between the rectangles. The
    rectangles must not overlap (a RectangleList's do not). */
template <typename Draw>
void drawWithinEach (juce::Graphics& g, const juce::RectangleList<int>& areas, Draw&& draw)
{
    for (const auto& area : areas)
    {
        if (! g.clipRegionIntersects (area))
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        draw (g);
    }
}

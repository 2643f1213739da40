#pragma once

#include <juce_graphics/juce_graphics.h>

/** Narrows the context's clip to the region, kept as its rectangles or as a path around them: the renderer keeps a
    path's clip as an edge table, under which code that lays pixels itself under a clip of rectangles takes its other
    way. */
inline void reduceClipTo (juce::Graphics& g, const juce::RectangleList<int>& region, bool asPath)
{
    if (! asPath)
    {
        g.reduceClipRegion (region);
        return;
    }
    juce::Path path;
    for (const auto& r : region)
        path.addRectangle (r);
    g.reduceClipRegion (path);
}

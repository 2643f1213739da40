#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

/** Takes note, as an edge table is iterated, of the level it lays each pixel of an area at, in rows of the area's
    pixels from top to bottom: a lone pixel at its coverage, a run at its coverage plus `runLift`, full coverage at
    `full`. Pixels beyond the area are left out; `twice` tells whether any pixel was noted over a level already there. */
template <typename Level, int full, int runLift>
struct EdgeTableNotes
{
    juce::Rectangle<int> area;
    Level* levels = nullptr; ///< the area's rows, cleared before the first table
    Level* row = levels;
    int left = area.getX(), right = left; ///< the columns noted on the row: none on a row beyond the area
    bool twice = false;

    void setEdgeTableYPos (int y) noexcept
    {
        const auto within = juce::isPositiveAndBelow (y - area.getY(), area.getHeight());
        row = within ? levels + (y - area.getY()) * area.getWidth() : levels;
        right = within ? area.getRight() : left;
    }
    void note (int x, int width, int level) noexcept
    {
        for (auto i = std::max (x, left); i < std::min (x + width, right); ++i)
        {
            auto& at = row[i - left];
            twice = twice || at != 0;
            at = (Level) level;
        }
    }
    void handleEdgeTablePixel (int x, int alphaLevel) noexcept { note (x, 1, alphaLevel); }
    void handleEdgeTablePixelFull (int x) noexcept { note (x, 1, full); }
    void handleEdgeTableLine (int x, int width, int alphaLevel) noexcept { note (x, width, alphaLevel + runLift); }
    void handleEdgeTableLineFull (int x, int width) noexcept { note (x, width, full); }
};

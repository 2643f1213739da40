#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

/** A rectangle with fractional edges as the software renderer covers it, within a clip of whole-pixel rectangles: the
    pixels and levels of the edge table that the renderer makes of it and clips to those rectangles, laid the way that
    table lays them (iterate takes the renderer's fillers), without the table (an allocation as tall as the rectangle,
    or as the clip, at every fill). The table covers the rectangle in 256ths of a pixel: each row at the share of it
    the rectangle's top or bottom leaves, across from its left edge to its right. Coordinates are the target's pixels.

    Two of the renderer's tables are laid this way: the one its fillRect makes of a rectangle, and the one its
    fillPath makes of a path outlining one (as Path::addLineSegment outlines a horizontal line), which differ in the
    level of the first row and where the clip's bounds cut them. */
class FractionalRectangleWithin
{
public:
    /** The table of a rectangle already within the clip's bounds (as the renderer's fillRect clips it). */
    static FractionalRectangleWithin asRectangle (juce::Rectangle<float> clippedArea, const juce::RectangleList<int>& clip)
    {
        return { juce::roundToInt (256.0f * clippedArea.getX()), juce::roundToInt (256.0f * clippedArea.getRight()),
                 juce::roundToInt (256.0f * clippedArea.getY()), juce::roundToInt (256.0f * clippedArea.getBottom()), Table::ofRectangle, clip };
    }

    /** The table of a path outlining the rectangle from left to right and top to bottom, made within the clip's
        bounds: its edges are held within them (the right one a 256th of a pixel short of them, as the renderer holds
        every edge of a path) and its first row is a level stronger than a rectangle's. */
    static FractionalRectangleWithin asOutline (float left, float top, float right, float bottom, const juce::RectangleList<int>& clip)
    {
        const auto bounds = clip.getBounds();
        return { std::max (juce::roundToInt (256.0f * left), 256 * bounds.getX()), std::min (juce::roundToInt (256.0f * right), 256 * bounds.getRight() - 1),
                 std::max (juce::roundToInt (256.0f * top), 256 * bounds.getY()), std::min (juce::roundToInt (256.0f * bottom), 256 * bounds.getBottom()),
                 Table::ofOutline, clip };
    }

    /** Whether the clip has more rectangles where the rectangle lies than this keeps: it cannot be laid this way. */
    bool clipTooFragmented() const noexcept { return tooManyNearby; }

    template <class Callback>
    void iterate (Callback& callback) const noexcept
    {
        if (right <= left || bottomFraction <= topFraction)
            return;
        const auto firstRow = top + topFraction / 256, lastRow = top + bottomFraction / 256;
        // The rows are walked in bands between the clip's rectangles' edges: within a band every row meets the same
        // parts of the clip, found once for the band rather than at every row.
        for (auto y = firstRow; y <= lastRow;)
        {
            std::array<std::pair<int, int>, 16> parts; // from and to, in 256ths, left to right
            size_t count = 0;
            auto bandEnd = lastRow + 1;
            for (const auto& r : std::span (nearby.data(), meeting))
            {
                if (r.getY() > y)
                {
                    bandEnd = std::min (bandEnd, r.getY());
                    continue;
                }
                if (r.getBottom() <= y)
                    continue;
                bandEnd = std::min (bandEnd, r.getBottom());
                const auto from = std::max (left, r.getX() * 256), to = std::min (right, r.getRight() * 256);
                if (from >= to)
                    continue;
                // The clip's rectangles never overlap: their parts of a row are ordered by where they start.
                auto at = count++;
                for (; at > 0 && parts[at - 1].first > from; --at)
                    parts[at] = parts[at - 1];
                parts[at] = { from, to };
            }
            // Parts of rectangles that touch are one run, as in the table clipped to the rectangles (a solid colour
            // filler lays a pixel of a run other than a pixel on its own at the same level).
            size_t runs = 0;
            for (const auto& part : std::span (parts.data(), count))
                if (runs > 0 && parts[runs - 1].second == part.first)
                    parts[runs - 1].second = part.second;
                else
                    parts[runs++] = part;
            count = runs;
            for (; count > 0 && y < bandEnd; ++y)
            {
                // Whole rows between the first and the last are alike: a callback whose rectangles are laid row by
                // row, each row as that row's calls would lay it, takes them as rectangles down the band.
                if constexpr (requires { Callback::laysRectanglesRowByRow; })
                    if (const auto alike = std::min (bandEnd, lastRow) - y; y > firstRow && alike > 1)
                    {
                        for (const auto& [from, to] : std::span (parts.data(), count))
                            layRun (
                                from, to, 255, [&callback, y, alike] (int x, int covered)
                                { covered >= 255 ? callback.handleEdgeTableRectangleFull (x, y, 1, alike) : callback.handleEdgeTableRectangle (x, y, 1, alike, covered); },
                                [&callback, y, alike] (int x, int width)
                                { callback.handleEdgeTableRectangleFull (x, y, width, alike); });
                        y += alike - 1;
                        continue;
                    }
                if (const auto level = levelOfRow (y - top); level > 0)
                {
                    callback.setEdgeTableYPos (y);
                    for (const auto& [from, to] : std::span (parts.data(), count))
                        layRun (
                            from, to, level, [&callback] (int x, int covered)
                            { covered >= 255 ? callback.handleEdgeTablePixelFull (x) : callback.handleEdgeTablePixel (x, covered); },
                            [&callback, level] (int x, int width)
                            { callback.handleEdgeTableLine (x, width, level); });
                }
            }
            y = bandEnd;
        }
    }

private:
    enum class Table
    {
        ofRectangle,
        ofOutline
    };

    /** Edges in 256ths of a pixel. */
    FractionalRectangleWithin (int leftEdge, int rightEdge, int topEdge, int bottomEdge, Table madeOf, const juce::RectangleList<int>& clip)
        : top (topEdge / 256), left (leftEdge), right (rightEdge), topFraction (topEdge - top * 256), bottomFraction (bottomEdge - top * 256), table (madeOf)
    {
        // Only the clip's rectangles that meet the rows and columns the rectangle touches are looked at again.
        const auto touched = juce::Rectangle<int>::leftTopRightBottom (left / 256, top, right / 256 + 1, top + bottomFraction / 256 + 1);
        for (const auto& r : clip)
            if (r.intersects (touched))
            {
                if (meeting == nearby.size())
                {
                    tooManyNearby = true;
                    return;
                }
                nearby[meeting++] = r;
            }
    }

    /** The level the table gives a row (counted from the first row's top): the shares of the first and last rows
        that the rectangle covers, the rows between whole. A path's edge gives its first row the 256ths it covers
        (held at 255), a rectangle's one fewer. */
    int levelOfRow (int row) const noexcept
    {
        const auto firstRow = topFraction / 256, lastRow = bottomFraction / 256;
        if (firstRow == lastRow)
            return bottomFraction - topFraction;
        if (row == firstRow)
            return table == Table::ofOutline ? std::min (255, 256 - (topFraction & 255)) : 255 - (topFraction & 255);
        return row == lastRow ? bottomFraction & 255 : 255;
    }

    /** A run from x1 to x2 (256ths of a pixel) at a level: its partly covered end pixels at the shares of them it
        covers by layPixel (x, covered), where they take any, the whole pixels between by layWhole (x, width). */
    template <class LayPixel, class LayWhole>
    static void layRun (int x1, int x2, int level, LayPixel&& layPixel, LayWhole&& layWhole) noexcept
    {
        const auto layCovered = [&layPixel] (int x, int covered)
        {
            if (covered > 0)
                layPixel (x, covered);
        };
        const auto firstPixel = x1 / 256, lastPixel = x2 / 256;
        if (firstPixel == lastPixel)
        {
            layCovered (firstPixel, (x2 - x1) * level / 256);
            return;
        }
        layCovered (firstPixel, (256 - (x1 & 255)) * level / 256);
        if (const auto whole = lastPixel - (firstPixel + 1); whole > 0)
            layWhole (firstPixel + 1, whole);
        layCovered (lastPixel, (x2 & 255) * level / 256);
    }

    int top, left, right;
    int topFraction, bottomFraction; ///< the rectangle's top and bottom from the first row's top, in 256ths
    Table table;
    std::array<juce::Rectangle<int>, 16> nearby;
    size_t meeting = 0;
    bool tooManyNearby = false;
};

#pragma once

#include <algorithm>

/** How much of each pixel of one column lies below a straight line across (part of) the column: the share the scope's
    shaded history areas take of the pixels their curve crosses. Heights are in pixels, growing downwards; row r spans
    heights r to r + 1. */
namespace ScopeColumnCover
{
/** A straight line across the column, or across the part of it between two x, from height y0 at its left to y1 at its
    right. */
class Line
{
public:
    Line (float y0, float y1) noexcept
        : highest (std::min (y0, y1)), lowest (std::max (y0, y1)), middle (0.5f * (y0 + y1)), halfInverseRise (lowest > highest ? 0.5f / (lowest - highest) : 0.0f)
    {
    }

    /** The area between the line and height t where t lies below it, per unit of the line's width: the mean over
        the width of max (0, t - line). */
    float depthAt (float t) const noexcept
    {
        if (t <= highest)
            return 0.0f;
        if (t >= lowest)
            return t - middle;
        const auto below = t - highest;
        return below * below * halfInverseRise;
    }

    /** The share of the row's pixel (over the line's width) that lies below the line. */
    float shareBelowIn (int row) const noexcept { return std::clamp (depthAt ((float) row + 1.0f) - depthAt ((float) row), 0.0f, 1.0f); }

private:
    float highest, lowest; ///< its smallest and largest height
    float middle, halfInverseRise;
};
} // namespace ScopeColumnCover

#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeTraceSegment.h"

#include <cmath>
#include <utility>

namespace
{
using ScopeTraceSegment::Reach;
using ScopeTraceSegment::Segment;

constexpr int rows = 60;

/** The distance (in doubles) from a pixel centre to the segment. */
double distanceTo (juce::Point<float> from, juce::Point<float> to, double x, double y)
{
    const auto vx = (double) to.x - from.x, vy = (double) to.y - from.y, wx = x - from.x, wy = y - from.y;
    const auto lengthSquared = vx * vx + vy * vy;
    const auto t = lengthSquared > 0.0 ? juce::jlimit (0.0, 1.0, (wx * vx + wy * vy) / lengthSquared) : 0.0;
    return std::hypot (wx - vx * t, wy - vy * t);
}

struct Case
{
    const char* name;
    juce::Point<float> from, to;
};

const Case cases[] = {
    { "flat", { 10.5f, 30.2f }, { 11.5f, 30.2f } },
    { "gentle", { 4.3f, 20.0f }, { 31.7f, 27.9f } },
    { "slanting at 45 degrees", { 5.0f, 10.0f }, { 25.0f, 30.0f } },
    { "rising", { 5.0f, 50.0f }, { 12.0f, 8.0f } },
    { "steep, one column", { 20.5f, 3.0f }, { 21.5f, 55.0f } },
    { "upright", { 17.25f, 12.0f }, { 17.25f, 40.0f } },
    { "nearly upright", { 17.25f, 12.0f }, { 17.2500019f, 40.0f } },
    { "x falling", { 30.0f, 20.0f }, { 22.0f, 26.0f } },
    { "a point", { 14.6f, 33.3f }, { 14.6f, 33.3f } },
    { "beyond the top", { 2.0f, -9.0f }, { 40.0f, -1.0f } },
    { "beyond the bottom", { 2.0f, 58.0f }, { 40.0f, 70.0f } },
};
} // namespace

TEST (ScopeTraceSegment, EveryPixelWithinReachLiesInTheRowsItsColumnTakes)
{
    // Pixels a column leaves out would keep a distance from farther segments and be drawn too faint: every pixel
    // centre within reach must lie in the column's rows, for every slant, also where the span leaves the plot.
    for (const auto& c : cases)
        for (const auto reach : { 0.9f, 2.5f, 3.8f, 7.1f })
        {
            SCOPED_TRACE (std::string (c.name) + ", reach " + std::to_string (reach));
            const Reach within (Segment (c.from, c.to), reach);
            for (int column = 0; column < 48; ++column)
            {
                const auto [first, last] = within.rowsAt ((float) column + 0.5f, rows);
                for (int row = 0; row < rows; ++row)
                {
                    const auto near = distanceTo (c.from, c.to, column + 0.5, row + 0.5) < reach;
                    if (near)
                        ASSERT_TRUE (row >= first && row <= last) << "column " << column << " row " << row;
                }
                EXPECT_GE (first, 0);
                EXPECT_LE (last, rows - 1);
            }
        }
}

TEST (ScopeTraceSegment, ASlantingSegmentsColumnsTakeFarFewerRowsThanItsBox)
{
    // A segment 20 px across and 20 down with a reach of 2.5 px: each column crosses the reach in about 7 rows, its
    // box holds 25.
    const Reach within (Segment ({ 5.0f, 10.0f }, { 25.0f, 30.0f }), 2.5f);
    for (int column = 8; column < 22; ++column)
    {
        const auto [first, last] = within.rowsAt ((float) column + 0.5f, rows);
        EXPECT_LE (last + 1 - first, 8) << column;
    }
    // Beyond the reach across, no rows at all.
    for (const auto x : { 1.0f, 2.4f, 27.6f, 40.0f })
    {
        const auto [first, last] = within.rowsAt (x, rows);
        EXPECT_GT (first, last) << x;
    }
}

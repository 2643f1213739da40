#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeColumnCover.h"

#include <limits>

namespace
{
constexpr float unheld = std::numeric_limits<float>::max();

/** The share of pixel (0, row) between heights `above` and `below` lines (as functions of x in 0..width), counted on a
    fine grid: what the areas must come to. */
template <typename Top, typename Bottom>
double countedShare (int row, float width, Top above, Bottom below)
{
    constexpr int steps = 2000;
    int inside = 0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps / 4; ++j)
        {
            const auto x = width * ((float) i + 0.5f) / steps, y = (float) row + ((float) j + 0.5f) / (steps / 4);
            inside += y >= above (x) && y <= below (x) ? 1 : 0;
        }
    return width * (double) inside / ((double) steps * (steps / 4));
}
} // namespace

TEST (ScopeColumnCover, ALinesShareOfEachRowIsTheAreaBelowIt)
{
    struct Case
    {
        const char* name;
        float y0, y1;
    };
    const Case cases[] = {
        { "level, within a row", 10.25f, 10.25f },
        { "level, on a row's edge", 10.0f, 10.0f },
        { "gentle, within a row", 10.2f, 10.7f },
        { "one row across", 10.0f, 11.0f },
        { "rising across several rows", 13.6f, 9.3f },
        { "steep", 2.5f, 40.25f },
    };
    for (const auto& c : cases)
    {
        const ScopeColumnCover::Line line (c.y0, c.y1);
        auto total = 0.0f;
        for (int row = 0; row < 50; ++row)
        {
            const auto share = line.shareBelowIn (row);
            total += row < 45 ? share : 0.0f;
            const auto counted = countedShare (
                row, 1.0f, [&] (float x)
                { return c.y0 + (c.y1 - c.y0) * x; },
                [] (float)
                { return unheld; });
            EXPECT_NEAR (share, counted, 2.0e-3) << c.name << ", row " << row;
        }
        // Below the line down to height 45, in all: 45 less the line's mean height.
        EXPECT_NEAR (total, 45.0f - 0.5f * (c.y0 + c.y1), 1.0e-3f) << c.name;
    }
}

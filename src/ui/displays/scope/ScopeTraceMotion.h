#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstddef>

/** Where a trace moved between two frames of the same number of points. Message thread only. */
namespace ScopeTraceMotion
{
/** Calls `span (lowX, highX)` for every point that differs between the frames, with the horizontal extent of its two
    segments as they were and as they are now: only there can the trace look different. `before (k)` and `now (k)`
    give the frames' points. */
template <typename Before, typename Now, typename Span>
void forEachMovedSpan (size_t numPoints, Before&& before, Now&& now, Span&& span)
{
    for (size_t k = 0; k < numPoints; ++k)
    {
        if (before (k) == now (k))
            continue;
        const auto previous = k > 0 ? k - 1 : k, next = std::min (k + 1, numPoints - 1);
        const auto lowX = std::min ({ before (previous).x, now (previous).x, before (k).x, now (k).x });
        const auto highX = std::max ({ before (next).x, now (next).x, before (k).x, now (k).x });
        span (lowX, highX);
    }
}
} // namespace ScopeTraceMotion

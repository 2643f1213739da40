#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** Sorts map regions by start (ties keep their order) and joins every region that starts at most `gap` samples after
    the end of the region kept before it into that one: the later end, the earlier core start, the later core end,
    the larger confidence, and whatever else joinRest (kept, joined) combines. */
template <typename Region, typename JoinRest>
std::vector<Region> joinNearRegions (std::vector<Region> regions, int64_t gap, JoinRest&& joinRest)
{
    std::stable_sort (regions.begin(), regions.end(), [] (const Region& a, const Region& b)
                      { return a.start < b.start; });
    std::vector<Region> joined;

    for (const auto& region : regions)
    {
        if (joined.empty() || region.start > joined.back().end + gap)
        {
            joined.push_back (region);
            continue;
        }

        auto& kept = joined.back();
        kept.end = std::max (kept.end, region.end);
        kept.coreStart = std::min (kept.coreStart, region.coreStart);
        kept.coreEnd = std::max (kept.coreEnd, region.coreEnd);
        kept.confidence = std::max (kept.confidence, region.confidence);
        joinRest (kept, region);
    }

    return joined;
}

} // namespace ZuvovIvez

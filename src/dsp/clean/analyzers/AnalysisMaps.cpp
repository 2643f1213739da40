/*
 * Turns a finished map into a suppression depth at one timeline sample. Both lookups find the
 * region around the position by binary search, shape it with smoothstep fades and scale the result
 * by the region's own strength; outside a region the depth is 0. They only read the map, which
 * must stay sorted by region start.
 */
#include "dsp/clean/analyzers/AnalysisMaps.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
/** The last region starting at or before the position, or null when the position lies outside it. */
template <typename Region>
const Region* regionContaining (const std::vector<Region>& regions, int64_t position) noexcept
{
    auto next = std::upper_bound (regions.begin(), regions.end(), position,
                                  [] (int64_t p, const Region& r)
                                  { return p < r.start; });

    // The position lies before the first region, or there are none, so there is no predecessor to
    // look at.
    if (next == regions.begin())
        return nullptr;

    const auto& region = *(next - 1);
    // The end is exclusive. Only this one region is tested, so an earlier region that reaches past
    // its start is not seen.
    return position < region.end ? &region : nullptr;
}

/** Smoothstep shape 0..1 of a region with minimum fade lengths; shorter regions share their length between the
    two fades in the ratio of the minimum fades. */
template <typename Region>
float regionShape (const Region& region, int64_t position, int64_t minFadeIn, int64_t minFadeOut) noexcept
{
    const auto length = region.end - region.start;
    auto fadeIn = std::max (minFadeIn, region.coreStart - region.start);
    auto fadeOut = std::max (minFadeOut, region.end - region.coreEnd);

    if (fadeIn + fadeOut > length)
    {
        // With minimum fades of 96 and 128 and a length of 112, the share is 0.5 and the fades
        // become 48 and 64.
        const auto share = static_cast<float> (length) / static_cast<float> (fadeIn + fadeOut);
        // At least one sample keeps the division by fadeIn below valid, even for a region one
        // sample long.
        fadeIn = std::max<int64_t> (1, std::llround (static_cast<double> (share) * static_cast<double> (fadeIn)));
        fadeOut = length - fadeIn;
    }

    float x;

    if (position < region.start + fadeIn)
        x = static_cast<float> (position - region.start) / static_cast<float> (fadeIn);
    else if (position < region.end - fadeOut)
        return 1.0f;
    else
        x = static_cast<float> (region.end - position) / static_cast<float> (fadeOut);

    return (3.0f - 2.0f * x) * x * x;
}
} // namespace

float breathDepthAt (const BreathMap& map, int64_t position) noexcept
{
    const auto* region = regionContaining (map.regions, position);

    if (region == nullptr)
        return 0.0f;

    return regionShape (*region, position, 96, 128) * region->confidence;
}

RoomDepths roomDepthsAt (const RoomMap& map, int64_t position) noexcept
{
    RoomDepths depths;
    const auto* region = regionContaining (map.regions, position);

    if (region == nullptr)
        return depths;

    const auto shape = regionShape (*region, position, 2048, 4096);

    for (size_t band = 0; band < depths.bandDepth.size(); ++band)
    {
        // The bands share one shape, so their ratios hold through the fades.
        depths.bandDepth[band] = region->bandDepth[band] * shape;
        depths.maxDepth = std::max (depths.maxDepth, depths.bandDepth[band]);
    }

    return depths;
}

} // namespace ZuvovIvez

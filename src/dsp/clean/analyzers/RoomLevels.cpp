/*
 * Derives the reference levels of a framed capture from percentiles of its own frames, so
 * thresholds built on them scale with the recording. The flatness average comes last because it
 * selects frames by the speech level.
 */
#include "dsp/clean/analyzers/RoomLevels.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
/** The value below which `share` of the values lie (the element at trunc(share x count) of the sorted values). */
float percentileOf (std::vector<float> values, double share)
{
    // values must not be empty, or size() - 1 wraps around. With four values, share 0.1 picks
    // index 0 and 0.9 picks index 3.
    const auto index = std::min (values.size() - 1, (size_t) (share * (double) values.size()));
    // Reorders only the by-value copy; the frames stay in time order.
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) index, values.end());
    return values[index];
}
} // namespace

RoomLevels measureRoomLevels (const RoomFrames& frames)
{
    RoomLevels levels;
    levels.noiseFloor = percentileOf (frames.energy, 0.1);
    levels.speechLevel = percentileOf (frames.energy, 0.9);

    for (size_t k = 0; k < levels.bandFloor.size(); ++k)
    {
        std::vector<float> band (frames.size());

        for (size_t f = 0; f < frames.size(); ++f)
            band[f] = frames.bands[f][k];

        levels.bandFloor[k] = percentileOf (std::move (band), 0.1);
    }

    double sum = 0.0;
    size_t loud = 0;

    for (size_t f = 0; f < frames.size(); ++f)
        if (frames.energy[f] > 0.3f * levels.speechLevel)
        {
            sum += frames.flatness[f];
            ++loud;
        }

    if (loud > 0)
        levels.loudFlatness = (float) (sum / (double) loud);

    return levels;
}

} // namespace ZuvovIvez

/*
 * Slides a window centred on each frame over the level curve and divides its smallest level by its
 * largest, scanning every window afresh.
 */
#include "dsp/clean/analyzers/LevelSpread.h"

#include <algorithm>

namespace ZuvovIvez
{

std::vector<float> quietToLoudRatios (const std::vector<float>& levels, int reach)
{
    const auto count = levels.size();
    const auto r = (size_t) std::max (0, reach);
    std::vector<float> ratios (count, 1.0f);

    for (size_t f = 0; f < count; ++f)
    {
        const auto first = levels.begin() + (std::ptrdiff_t) (f >= r ? f - r : 0);
        // The end is exclusive, so the extra 1 takes in frame f + r.
        const auto last = levels.begin() + (std::ptrdiff_t) std::min (count, f + r + 1);
        const auto [quietest, loudest] = std::minmax_element (first, last);

        if (*loudest > 1.0e-10f)
            ratios[f] = *quietest / *loudest;
    }

    return ratios;
}

} // namespace ZuvovIvez

#pragma once

#include <vector>

namespace ZuvovIvez
{

/** Per frame, the quietest over the loudest level within `reach` frames either side (fewer at the ends), or 1 where
    the loudest is 1e-10 or less: near 1 where the level holds, near 0 beside an onset or a decay. */
std::vector<float> quietToLoudRatios (const std::vector<float>& levels, int reach);

} // namespace ZuvovIvez

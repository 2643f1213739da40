/*
 * Turns unordered restart points into the ascending run ends that walk loops over.
 */
#include "dsp/clean/analyzers/CaptureWalk.h"

#include <algorithm>

namespace ZuvovIvez::CaptureWalk
{

std::vector<int64_t> runEnds (std::vector<int64_t> restarts, int64_t length)
{
    restarts.erase (std::remove_if (restarts.begin(), restarts.end(), [length] (int64_t s)
                                    { return s <= 0 || s >= length; }),
                    restarts.end());
    // Sorting must precede unique, which drops only neighbouring duplicates: {50, 0, 50, 120} with
    // length 100 becomes {50, 100}.
    std::sort (restarts.begin(), restarts.end());
    restarts.erase (std::unique (restarts.begin(), restarts.end()), restarts.end());
    restarts.push_back (std::max<int64_t> (0, length));
    return restarts;
}

} // namespace ZuvovIvez::CaptureWalk

/*
 * Rates a finished click map: which clicks belong to dense runs, how many there are per second and
 * what sensitivity suits them. markClickBursts has to run first, since summariseClickMap reads the
 * burst flags it writes. The suggestion starts from a step table and is then shifted by burst
 * share and mean confidence.
 */
#include "dsp/clean/analyzers/ClickMapSummary.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{

void markClickBursts (std::vector<ClickRegion>& regions, double sampleRate)
{
    if (regions.empty() || ! (sampleRate > 0.0))
        return;

    constexpr int64_t neighboursOfABurst = 4;
    // 0.1 s in samples, 4800 at 48 kHz.
    const auto window = static_cast<int64_t> (0.1 * sampleRate);
    const auto byPosition = [] (const ClickRegion& r, int64_t p)
    { return r.position < p; };
    const auto beforeRegion = [] (int64_t p, const ClickRegion& r)
    { return p < r.position; };

    for (auto i = regions.begin(); i != regions.end(); ++i)
    {
        const auto first = std::lower_bound (regions.begin(), i, i->position - window, byPosition);
        const auto end = std::upper_bound (i + 1, regions.end(), i->position + window, beforeRegion);
        // Both searches leave out region i itself but include regions exactly one window away or
        // at the same position.
        const auto neighbours = (i - first) + (end - (i + 1));
        i->burst = neighbours >= neighboursOfABurst ? 1 : 0;
    }
}

ClickMapSummary summariseClickMap (const std::vector<ClickRegion>& regions, double seconds)
{
    const auto count = static_cast<double> (regions.size());
    double confidenceSum = 0.0, bursts = 0.0;

    for (const auto& r : regions)
    {
        confidenceSum += std::clamp (r.confidence, 0.0f, 1.0f);
        bursts += r.burst != 0 ? 1.0 : 0.0;
    }

    const bool measurable = seconds > 0.1;
    const double clickRate = measurable ? count / seconds : 0.0;
    const double confidentRate = measurable ? confidenceSum / seconds : 0.0;
    const double meanConfidence = count > 0.0 ? confidenceSum / count : 0.0;
    const double burstShare = count > 0.0 ? bursts / count : 0.0;

    double suggestion = 0.10;

    if (measurable)
    {
        constexpr double rateBounds[] { 0.08, 0.35, 1.5, 4.0, 9.0 };
        constexpr double levels[] { 0.10, 0.17, 0.27, 0.38, 0.48, 0.56 };
        // Each click counts by its confidence: 30 clicks of 0.8 in 60 s give 0.4 per second, so
        // level 0.27. A rate equal to a bound takes the higher level.
        const auto step = std::upper_bound (std::begin (rateBounds), std::end (rateBounds), confidentRate) - std::begin (rateBounds);
        suggestion = levels[step];
    }

    if (burstShare > 0.6)
        suggestion += 0.12;
    else if (burstShare > 0.3)
        suggestion += 0.07;

    if (meanConfidence < 0.65)
        suggestion -= 0.05;
    else if (clickRate > 0.5 && meanConfidence > 0.92)
        suggestion += 0.03;

    // An empty map has mean confidence 0, so 0.10 drops to 0.05 and the clamp lifts it to 0.08.
    return { static_cast<float> (clickRate), static_cast<float> (std::clamp (suggestion, 0.08, 0.65)) };
}

} // namespace ZuvovIvez

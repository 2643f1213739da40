/*
 * Turns a reverberation time and a room map into de-room settings. The time sets the tail and a
 * base amount, which mapFactor scales by how sure the regions are and how much of the capture they
 * cover.
 */
#include "dsp/clean/analyzers/DeroomSuggestions.h"

#include "dsp/common/Clamp01.h"

#include <algorithm>

namespace ZuvovIvez
{
namespace
{
/** How much of the RT60-based amount the map supports. */
float mapFactor (const std::vector<RoomRegion>& regions, int64_t captureLength) noexcept
{
    double confidence = 0.0, covered = 0.0;

    for (const auto& region : regions)
    {
        confidence += clamp01 (region.confidence);
        covered += (double) std::max<int64_t> (0, region.end - region.start);
    }

    // Needs at least one region; suggestDeroomSettings returns before the call when there is none.
    const auto meanConfidence = (float) (confidence / (double) regions.size());
    const auto factor = 0.72f + 0.28f * meanConfidence;

    if (captureLength <= 0)
        return factor * 0.55f;

    // Overlapping regions are counted twice, hence the limit of 1.
    const auto coverage = std::min (1.0, covered / (double) captureLength);

    if (coverage < 0.015)
        return factor * 0.55f;

    if (coverage < 0.05)
        return factor * 0.78f;

    if (meanConfidence > 0.72f && coverage > 0.3)
        return factor * 1.08f;

    return factor;
}
} // namespace

DeroomSuggestions suggestDeroomSettings (float rt60Seconds, const std::vector<RoomRegion>& regions, int64_t captureLength) noexcept
{
    DeroomSuggestions suggestions;
    suggestions.tailMs = std::clamp (rt60Seconds * 500.0f, 60.0f, 350.0f);

    if (regions.empty())
        return suggestions;

    const auto base = rt60Seconds > 0.08f ? clamp01 ((rt60Seconds - 0.08f) * 1.2f) : 0.0f;
    // An RT60 of 0.5 s gives base 0.504; mean confidence 0.8 and 40 % coverage give a factor of
    // about 1.02, so the amount is about 0.51.
    suggestions.amount = std::clamp (base * mapFactor (regions, captureLength), 0.0f, 0.88f);
    return suggestions;
}

} // namespace ZuvovIvez

/*
 * Proposes three tone gains from band levels averaged over the accepted frames. Each outer band is
 * compared with the mid band, so overall loudness cancels out; the difference is scaled, limited,
 * put on a grid and finally held against the current gain.
 */
#include "editor/EqToneDecision.h"

#include "ui/auto/AutoValueShaping.h"

#include <algorithm>

namespace EqToneDecision
{
const SpectrumBandLevel::BandSet& bands()
{
    static const SpectrumBandLevel::BandSet set { { { { 110.0f, 280.0f }, { 320.0f, 1200.0f }, { 1800.0f, 5200.0f }, { 6500.0f, 14000.0f } } },
                                                  { 320.0f, 1200.0f },
                                                  42.0f };
    return set;
}

namespace
{
// The gain v, held to `floor` below `lowest` and to `ceiling` above, on the 0.25 dB grid.
float shaped (float v, float lowest, float floor, float ceiling)
{
    // The floor is returned as it stands, without passing through the grid.
    return v < lowest ? floor : AutoValueShaping::quantise (std::min (v, ceiling), 0.25f);
}
} // namespace

std::optional<Amounts> decide (const SpectrumBandLevel::BandSums& sums, const Amounts& current)
{
    if (sums.frames < minimumFrames)
        return std::nullopt;

    const auto means = sums.meansDb();
    const auto dBody = (float) (means[0] - means[1]);
    const auto dPresence = (float) (means[2] - means[1]);
    const auto dAir = (float) (means[3] - means[1]);

    const auto hold = [] (float currentDb, float proposedDb)
    { return AutoValueShaping::holdAgainst (currentDb, proposedDb, holdDb); };

    // The factors work against the imbalance: a low band 6 dB above mid proposes -1.38 dB of Body
    // before the grid, and presence 11.5 dB below mid proposes +2 dB of Clarity.
    return Amounts { hold (current.bodyDb, shaped (-0.23f * dBody, -2.0f, -2.0f, 1.8f)),
                     hold (current.clarityDb, shaped (0.2f * (-1.5f - dPresence), -1.3f, -1.25f, 2.0f)),
                     hold (current.airDb, shaped (0.13f * (-8.0f - dAir), -1.4f, -1.5f, 1.9f)) };
}
} // namespace EqToneDecision

/*
 * Turns the moments where speech stops into a reverberation time per band. estimateReverbTime
 * finds each offset, decayFrames follows a band's envelope from there, and middleOf reduces the
 * collected times to one value, so a single odd decay barely moves the result.
 */
#include "dsp/clean/analyzers/RoomReverbTime.h"

#include <algorithm>
#include <optional>

namespace ZuvovIvez
{
namespace
{
constexpr float oneOverE = 0.368f;
constexpr float onsetRise = 2.5f;
constexpr double decayFramesToRt60 = 13.8;

/** Frames until one band's envelope, e0 at the offset frame, has fallen to 1/e or to its floor; nothing when it
    does not within the window or a new onset comes first. */
std::optional<int> decayFrames (const RoomFrames& frames, size_t offset, size_t band, float floor, int window)
{
    const auto e0 = frames.bands[offset][band];
    auto previous = e0;

    // The caller must leave a full window of frames after the offset, since nothing here checks
    // the end. An envelope of 1.0, 0.6, 0.4, 0.3 returns 3, the first frame under 0.368.
    for (int j = 1; j < window; ++j)
    {
        const auto current = frames.bands[offset + (size_t) j][band];

        if (current > onsetRise * previous)
            return std::nullopt;

        if (current < oneOverE * e0 || current < 1.5f * floor)
            return j;

        previous = current;
    }

    return std::nullopt;
}

// Works on its own copy because nth_element reorders it. For 0.2, 0.3, 0.4 and 0.9 the index is 2,
// which gives 0.4.
float middleOf (std::vector<float> estimates)
{
    if (estimates.empty())
        return RoomReverbTime::unmeasuredSeconds;

    const auto middle = estimates.begin() + (std::ptrdiff_t) (estimates.size() / 2);
    std::nth_element (estimates.begin(), middle, estimates.end());
    return *middle;
}
} // namespace

RoomReverbTime estimateReverbTime (const RoomFrames& frames, const std::vector<bool>& speech, const RoomLevels& levels,
                                   double sampleRate)
{
    const auto window = framesIn (0.5, sampleRate);
    std::array<std::vector<float>, RoomBands::count> estimates;

    // A shorter window leaves decayFrames no frame to compare with the offset.
    if (window >= 2)
        for (size_t i = 1; i + (size_t) window < frames.size(); ++i)
        {
            if (speech[i] || ! speech[i - 1] || frames.energy[i] <= 2.0f * levels.noiseFloor)
                continue;

            for (size_t k = 0; k < estimates.size(); ++k)
            {
                if (frames.bands[i][k] < 1.0e-8f)
                    continue;

                if (const auto j = decayFrames (frames, i, k, levels.bandFloor[k], window))
                {
                    const auto rt60 = (float) (frameSeconds (*j, sampleRate) * decayFramesToRt60);

                    if (rt60 > 0.03f && rt60 < 5.0f)
                        estimates[k].push_back (rt60);
                }
            }
        }

    RoomReverbTime time;
    float sum = 0.0f;

    for (size_t k = 0; k < estimates.size(); ++k)
    {
        time.bandSeconds[k] = middleOf (std::move (estimates[k]));
        sum += time.bandSeconds[k];
    }

    // Unmeasured bands count with their 0.3 s: one band at 0.9 s and three unmeasured average 0.45
    // s.
    time.averageSeconds = sum / (float) RoomBands::count;
    return time;
}

} // namespace ZuvovIvez

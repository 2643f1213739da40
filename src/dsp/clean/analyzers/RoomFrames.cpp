/*
 * Reduces a capture to one record per 256 samples, describing how loud each room band is and how
 * the envelopes are moving. frameRoomCapture feeds samples through the envelope follower and the
 * two power followers, and at each frame's last sample reads their state into parallel vectors.
 * measureNeighbourhood must come afterwards, since it compares finished frames with their
 * neighbours.
 */
#include "dsp/clean/analyzers/RoomFrames.h"

#include "dsp/clean/BandEnvelopes.h"
#include "dsp/clean/analyzers/CaptureWalk.h"
#include "dsp/clean/analyzers/LevelSpread.h"
#include "dsp/common/Clamp01.h"
#include "dsp/common/OnePole.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr int neighbourhood = 7; // frames either side for the dynamic ratio

/** Mean-square followers of the sample: a slow one (200 ms) that remembers the level and a fast one (8 ms) that
    drops with it. */
struct Powers
{
    double slowCoefficient, fastCoefficient;
    double slow = 0.0, fast = 0.0;

    void follow (float x) noexcept
    {
        const auto square = (double) x * x;
        slow = slowCoefficient * slow + (1.0 - slowCoefficient) * square;
        fast = fastCoefficient * fast + (1.0 - fastCoefficient) * square;
    }

    /** 0 while the level holds or rises, toward 1 as the fast RMS falls below the slow one. */
    float decayRatio() const noexcept
    {
        const auto slowRms = std::sqrt (std::max (slow, 0.0)) + 1.0e-8;
        const auto fastRms = std::sqrt (std::max (fast, 0.0)) + 1.0e-8;
        return clamp01 ((float) ((slowRms - fastRms) / (slowRms + 1.0e-8)));
    }
};

// Divides the fourth root of the envelopes' product by their mean, energy being their sum: 4, 1,
// 1, 1 gives 1.414 / 1.75, about 0.81. The product is kept in double because four envelopes near
// 1e-10 multiply to 1e-40, below float's normal range.
float flatnessOf (const RoomBands::Bands& envelopes, float energy) noexcept
{
    const auto mean = energy * 0.25f;

    if (mean <= 1.0e-10f)
        return 0.0f;

    double product = 1.0;

    for (const auto e : envelopes)
        product *= e;

    return clamp01 ((float) (std::pow (std::max (product, 1.0e-40), 0.25) / mean));
}

// Not clamped: a rise from 1 to 2 in all four bands gives sqrt(4 / 16) = 0.5, while a fall from 3
// to 1 gives sqrt(16 / 4) = 2.
float fluxOf (const RoomBands::Bands& envelopes, const RoomBands::Bands& previous) noexcept
{
    float change = 0.0f, size = 0.0f;

    for (size_t k = 0; k < envelopes.size(); ++k)
    {
        const auto d = envelopes[k] - previous[k];
        change += d * d;
        size += envelopes[k] * envelopes[k];
    }

    return size > 1.0e-20f ? std::sqrt (change / size) : 0.0f;
}

// Weighs the spread of the four band changes around their mean against their sum of squares: 1, 1,
// 1, 1 gives 1, and 1, 0, 0, 0 gives 1 - 0.75 = 0.25. Bands that did not move give 0.
float coherenceOf (const RoomBands::Bands& envelopes, const RoomBands::Bands& previous) noexcept
{
    RoomBands::Bands d;
    float squares = 0.0f, sum = 0.0f;

    for (size_t k = 0; k < d.size(); ++k)
    {
        d[k] = envelopes[k] - previous[k];
        squares += d[k] * d[k];
        sum += d[k];
    }

    if (squares <= 1.0e-20f)
        return 0.0f;

    const auto mean = sum / (float) d.size();
    float spread = 0.0f;

    for (const auto v : d)
        spread += (v - mean) * (v - mean);

    return clamp01 (1.0f - spread / squares);
}
} // namespace

std::optional<RoomFrames> frameRoomCapture (const float* samples, int64_t length, std::vector<int64_t> restarts,
                                            double sampleRate, AnalysisCheckpoint& checkpoint)
{
    const auto frameCount = static_cast<size_t> (std::max<int64_t> (0, length) / RoomFrames::frameLength);
    RoomFrames frames;
    frames.bands.reserve (frameCount);
    frames.energy.reserve (frameCount);
    frames.decayRatio.reserve (frameCount);
    frames.flatness.reserve (frameCount);
    frames.flux.reserve (frameCount);

    BandEnvelopes::Follower follower (sampleRate, RoomBands::cutoffsHz);
    Powers powers { OnePole::decay (0.2, sampleRate), OnePole::decay (0.008, sampleRate) };
    CaptureWalk::FrameProgress progress (checkpoint, frameCount, 0.05f, 0.45f);

    const auto restart = [&]
    {
        follower.restart();
        powers.slow = powers.fast = 0.0;
    };

    const auto visit = [&] (int64_t s)
    {
        // The followers are recursive, so a NaN let through would stay in their state until the
        // next restart.
        const auto x = std::isfinite (samples[s]) ? samples[s] : 0.0f;
        const auto& envelopes = follower.follow (x);
        powers.follow (x);

        // Frames close on the capture index, so sample 255 ends frame 0 and a restart does not
        // shift the grid.
        if ((s + 1) % RoomFrames::frameLength != 0 || frames.size() >= frameCount)
            return true;

        float energy = 0.0f;

        for (const auto e : envelopes)
            energy += e;

        // Has to precede the push of bands, so that back() is still the previous frame.
        frames.flux.push_back (frames.bands.empty() ? 0.0f : fluxOf (envelopes, frames.bands.back()));
        frames.bands.push_back (envelopes);
        frames.energy.push_back (energy);
        frames.decayRatio.push_back (powers.decayRatio());
        frames.flatness.push_back (flatnessOf (envelopes, energy));

        return progress.completed (frames.size());
    };

    if (! CaptureWalk::walk (length, std::move (restarts), checkpoint, restart, visit) || ! progress.finished())
        return std::nullopt;

    return frames;
}

void measureNeighbourhood (RoomFrames& frames)
{
    frames.dynamicRatio = quietToLoudRatios (frames.energy, neighbourhood);
    frames.coherence.assign (frames.size(), 0.0f);

    for (size_t f = 1; f < frames.size(); ++f)
        frames.coherence[f] = coherenceOf (frames.bands[f], frames.bands[f - 1]);
}

} // namespace ZuvovIvez

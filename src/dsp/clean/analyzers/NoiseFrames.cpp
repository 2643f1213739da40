#include "dsp/clean/analyzers/NoiseFrames.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
constexpr int64_t stopPollInterval = 4096;
constexpr size_t framesPerProgressStep = 256;

/** The ends of the runs the split goes through without a restart: the restart points within (0, length),
    ascending, then `length` itself. */
std::vector<int64_t> segmentEnds (std::vector<int64_t> restarts, int64_t length)
{
    restarts.erase (std::remove_if (restarts.begin(), restarts.end(), [length] (int64_t s)
                                    { return s <= 0 || s >= length; }),
                    restarts.end());
    std::sort (restarts.begin(), restarts.end());
    restarts.erase (std::unique (restarts.begin(), restarts.end()), restarts.end());
    restarts.push_back (length);
    return restarts;
}
} // namespace

std::optional<NoiseFrames> frameCapture (const float* samples, int64_t length, std::vector<int64_t> restarts,
                                         double sampleRate, AnalysisCheckpoint& checkpoint)
{
    const auto frameCount = static_cast<size_t> (std::max<int64_t> (0, length) / NoiseFrames::frameLength);
    NoiseFrames frames;
    frames.bands.reserve (frameCount);
    frames.levels.reserve (frameCount);

    NoiseBands::Split split;
    NoiseBands::prepare (split, sampleRate, 1);
    const auto coefficients = NoiseBands::EnvelopeCoefficients::at (sampleRate);
    NoiseBands::Bands envelopes;
    envelopes.fill (NoiseBands::envelopeFloor);

    int64_t s = 0;

    for (const auto segmentEnd : segmentEnds (std::move (restarts), length))
    {
        if (s > 0)
        {
            split.reset();
            envelopes.fill (NoiseBands::envelopeFloor);
        }

        for (; s < segmentEnd; ++s)
        {
            if (s % stopPollInterval == 0 && checkpoint.stopRequested())
                return std::nullopt;

            auto magnitudes = split.process (0, samples[s]);

            for (auto& m : magnitudes)
                m = std::abs (m);

            NoiseBands::followEnvelopes (envelopes, magnitudes, coefficients);

            if ((s + 1) % NoiseFrames::frameLength != 0 || frames.size() >= frameCount)
                continue;

            float level = 0.0f;

            for (const auto e : envelopes)
                level += e;

            frames.bands.push_back (envelopes);
            frames.levels.push_back (level);

            if (frames.size() % framesPerProgressStep == 0
                && checkpoint.reach (0.05f + 0.35f * static_cast<float> (frames.size()) / static_cast<float> (frameCount)))
                return std::nullopt;
        }
    }

    if (checkpoint.reach (0.4f))
        return std::nullopt;

    return frames;
}

} // namespace ZuvovIvez

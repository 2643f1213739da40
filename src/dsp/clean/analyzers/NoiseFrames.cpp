/*
 * Feeds a capture sample by sample through the band envelope follower and keeps a snapshot at the
 * end of each full frame. The walk calls back for restarts and samples, and either a stop or
 * unfinished progress discards the frames.
 */
#include "dsp/clean/analyzers/NoiseFrames.h"

#include "dsp/clean/analyzers/CaptureWalk.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
std::optional<NoiseFrames> frameCapture (const float* samples, int64_t length, std::vector<int64_t> restarts,
                                         double sampleRate, AnalysisCheckpoint& checkpoint)
{
    const auto frameCount = static_cast<size_t> (std::max<int64_t> (0, length) / NoiseFrames::frameLength);
    NoiseFrames frames;
    frames.bands.reserve (frameCount);
    frames.levels.reserve (frameCount);

    BandEnvelopes::Follower follower (sampleRate, NoiseBands::cutoffsHz);
    CaptureWalk::FrameProgress progress (checkpoint, frameCount, 0.05f, 0.4f);

    const auto restart = [&]
    { follower.restart(); };

    const auto visit = [&] (int64_t s)
    {
        const auto& envelopes = follower.follow (samples[s]);

        // The position in the capture sets the grid, so a restart doesn't shift it: samples 255
        // and 511 close the first two frames. In a capture of 1000 samples the last 232 are
        // followed but give no frame.
        if ((s + 1) % NoiseFrames::frameLength != 0 || frames.size() >= frameCount)
            return true;

        float level = 0.0f;

        for (const auto e : envelopes)
            level += e;

        frames.bands.push_back (envelopes);
        frames.levels.push_back (level);

        return progress.completed (frames.size());
    };

    if (! CaptureWalk::walk (length, std::move (restarts), checkpoint, restart, visit) || ! progress.finished())
        return std::nullopt;

    return frames;
}

} // namespace ZuvovIvez

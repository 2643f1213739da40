#pragma once

#include "dsp/clean/analyzers/AnalysisCheckpoint.h"

#include <cstdint>
#include <vector>

namespace ZuvovIvez
{

/** How an analysis walks its capture through filters that must start from rest wherever the capture jumps on the
    timeline (CaptureTimeline::timelineJumps). */
namespace CaptureWalk
{
/** Samples between two polls of the stop request. */
inline constexpr int64_t stopPollInterval = 4096;

/** The ends of the runs between restarts: the restart points within (0, length), ascending and each once (sample 0
    and points outside the capture are no restarts), then `length` itself. */
std::vector<int64_t> runEnds (std::vector<int64_t> restarts, int64_t length);

/** Walks samples 0 .. length - 1 in order: before the first sample of every run but the first calls restart(), then
    for every sample visit(index), which returns false to end the walk; asks the checkpoint for a stop every
    stopPollInterval samples. Returns true when every sample was visited. */
template <typename Restart, typename Visit>
bool walk (int64_t length, std::vector<int64_t> restarts, AnalysisCheckpoint& checkpoint, Restart&& restart, Visit&& visit)
{
    int64_t s = 0;

    for (const auto runEnd : runEnds (std::move (restarts), length))
    {
        if (s > 0)
            restart();

        for (; s < runEnd; ++s)
        {
            if (s % stopPollInterval == 0 && checkpoint.stopRequested())
                return false;

            if (! visit (s))
                return false;
        }
    }

    return true;
}

/** The progress of a walk that completes `total` frames: from `from` after the first 256 frames on, every 256 frames,
    toward `to`, which the end of the walk reports. */
class FrameProgress
{
public:
    FrameProgress (AnalysisCheckpoint& checkpointToUse, size_t total, float from, float to)
        : checkpoint (checkpointToUse), totalFrames (total), first (from), last (to)
    {
    }

    /** After a frame is complete; false when a stop is requested. */
    bool completed (size_t framesDone)
    {
        return framesDone % framesPerStep != 0
               || ! checkpoint.reach (first + (last - first) * static_cast<float> (framesDone) / static_cast<float> (totalFrames));
    }

    /** After the walk; false when a stop is requested. */
    bool finished() { return ! checkpoint.reach (last); }

private:
    static constexpr size_t framesPerStep = 256;

    AnalysisCheckpoint& checkpoint;
    size_t totalFrames;
    float first, last;
};
} // namespace CaptureWalk

} // namespace ZuvovIvez

#pragma once

#include "dsp/clean/analyzers/TrackAnalyzer.h"

#include <functional>
#include <optional>

namespace ZuvovIvez
{

/** The track's media as a worker read them: mono samples at the run's rate, one chunk record per stretch that sits
    on the timeline, the rate of the first file that opened (0 when none did), and whether an exit request or the
    run's length limit ended the read early. */
struct GatheredMedia
{
    std::vector<float> mono;
    std::vector<ChunkPos> chunks;
    double firstFileRate = 0.0;
    bool stopped = false;
    bool cutAtLimit = false;
};

/** How a worker's run ended. */
enum class OfflineRunOutcome
{
    analysedMedia,   // the media replaced the capture and were analysed
    analysedCapture, // no media were read; the played capture was analysed
    tooLittleAudio,  // neither media nor half a second of played capture: Idle
    stopped,         // an exit request came while the media were read: Idle, nothing analysed
    failed           // an exception ended the run: Idle
};

/** What a worker's run reports as it goes; every hook may be empty. */
struct OfflineRunHooks
{
    std::function<void (int64_t samples, double rate)> beforeMediaAnalysis;
    std::function<void()> afterMediaAnalysis;
    std::function<void()> afterCaptureFallback;       // after the played capture was analysed, or found too short
    std::function<void (const char* message)> failed; // null message: something other than a std::exception
};

/** One worker run over an analyzer that its starter has made Analysing. `readMedia` (empty, or returning nothing,
    when the run has no media list) gathers the media; when they hold samples from a file that opened they replace
    the capture at `runRate` (installMediaCapture) and `analyse` runs on them. Otherwise the played capture is
    analysed when it holds at least half a second, or the analyzer returns to Idle. A read that was stopped analyses
    nothing. Whatever happens, an analyzer that is still Analysing at the end returns to Idle; no exception leaves. */
OfflineRunOutcome runOfflineAnalysis (TrackAnalyzerBase& analyzer,
                                      double runRate,
                                      const std::function<std::optional<GatheredMedia>()>& readMedia,
                                      const std::function<void()>& analyse,
                                      const OfflineRunHooks& hooks = {});

} // namespace ZuvovIvez

/*
 * Runs an analysis on audio read from media when that is usable, and otherwise on the capture the
 * analyzer already holds. Hooks surround the run, and exceptions become a failed outcome with a
 * message. The closing call to endAnalysisIdle follows every outcome.
 */
#include "dsp/clean/analyzers/OfflineAnalysisRun.h"

#include <exception>

namespace ZuvovIvez
{

namespace
{
OfflineRunOutcome analyseMediaOrCapture (TrackAnalyzerBase& analyzer,
                                         double runRate,
                                         const std::function<std::optional<GatheredMedia>()>& readMedia,
                                         const std::function<void()>& analyse,
                                         const OfflineRunHooks& hooks)
{
    if (auto media = readMedia ? readMedia() : std::nullopt)
    {
        // A stop while reading ends the run before the held capture is replaced and without
        // falling back to it.
        if (media->stopped)
            return OfflineRunOutcome::stopped;

        // Empty media or a rate that is not positive falls through to the held capture.
        if (! media->mono.empty() && media->firstFileRate > 0.0 && runRate > 0.0)
        {
            // Called before the install, which moves the samples away and with them their count.
            if (hooks.beforeMediaAnalysis)
                hooks.beforeMediaAnalysis (static_cast<int64_t> (media->mono.size()), runRate);
            analyzer.installMediaCapture (std::move (media->mono), std::move (media->chunks), runRate);
            analyse();
            if (hooks.afterMediaAnalysis)
                hooks.afterMediaAnalysis();
            return OfflineRunOutcome::analysedMedia;
        }
    }

    const bool enough = analyzer.holdsAnalysableCapture();
    if (enough)
        analyse();
    // Runs even when the capture was too short to analyse.
    if (hooks.afterCaptureFallback)
        hooks.afterCaptureFallback();
    return enough ? OfflineRunOutcome::analysedCapture : OfflineRunOutcome::tooLittleAudio;
}
// Swallows whatever the hook throws, so that a failing report can't keep the caller from its final
// cleanup.
void report (const OfflineRunHooks& hooks, const char* message) noexcept
{
    try
    {
        if (hooks.failed)
            hooks.failed (message);
    }
    catch (...)
    {
    }
}
} // namespace

OfflineRunOutcome runOfflineAnalysis (TrackAnalyzerBase& analyzer,
                                      double runRate,
                                      const std::function<std::optional<GatheredMedia>()>& readMedia,
                                      const std::function<void()>& analyse,
                                      const OfflineRunHooks& hooks)
{
    // Stays in place when an exception interrupts the assignment below.
    auto outcome = OfflineRunOutcome::failed;
    try
    {
        outcome = analyseMediaOrCapture (analyzer, runRate, readMedia, analyse, hooks);
    }
    catch (const std::exception& e)
    {
        report (hooks, e.what());
    }
    catch (...)
    {
        // The exception has no text to pass on here, so the hook must accept a null message.
        report (hooks, nullptr);
    }

    analyzer.endAnalysisIdle();
    return outcome;
}

} // namespace ZuvovIvez

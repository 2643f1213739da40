/*
 * Runs one analysis by handing runOfflineAnalysis a media reader, the job's analysis call and a
 * set of log hooks. The reader gathers the media list, or returns nothing when there is no list or
 * it is empty. One stop request, backed by threadShouldExit, goes to both the read and the
 * analysis. The lambdas hold references to locals of run, so they must not be called after it
 * returns.
 */
#include "processor/AnalysisWorker.h"

#include "diagnostics/DiagnosticLog.h"
#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"
#include "processor/AnalysisThreadLog.h"

namespace
{
juce::String itemLine (const TrackMediaInfo& item, const MediaSegmentRead& read)
{
    if (! read.opened)
        return "  SKIP: can't read " + item.filePath + "\n";

    juce::String line;
    line << "  seg: " << juce::File (item.filePath).getFileName() << " SR=" << read.fileRate << " len=" << read.fileFrames
         << " ch=" << read.channels << " soffs=" << item.sourceOffset << " srcOff=" << read.startFrame
         << " toRead=" << read.wantedFrames << "\n";
    return line;
}
} // namespace

AnalysisWorker::AnalysisWorker (const juce::String& name, Job jobToRun)
    : juce::Thread (name), job (std::move (jobToRun))
{
}

void AnalysisWorker::run()
{
    const auto* words = job.logWords;
    // The switch is read once, so a change during a run counts from the next one. Without words
    // the log is off, which is why the code below may use words after testing isOn() alone.
    AnalysisThreadLog log (words != nullptr && DiagnosticLog::analysisLogEnabled());
    if (log.isOn())
        log << "\n=== " << words->heading << " " << ZuvovIvez::AnalysisDesktopFiles::timeStamp() << " ===\n";

    const ZuvovIvez::StopRequest exitRequested = [this]
    { return threadShouldExit(); };
    const auto readMedia = [this, words, &log, &exitRequested]() -> std::optional<ZuvovIvez::GatheredMedia>
    {
        if (job.media == nullptr || job.media->empty())
            return std::nullopt;

        if (log.isOn())
            log << "Priority1: " << juce::String ((int) job.media->size()) << words->itemsLine << "\n";

        MediaGatherOptions options;
        options.rate = job.rate;
        options.layout = job.layout;
        options.rounding = job.rounding;
        options.progress = job.reportsReadProgress ? &job.analyzer.progress : nullptr;
        options.exitRequested = exitRequested;
        if (log.isOn() && words->logsItems)
            options.itemRead = [&log] (const TrackMediaInfo& item, const MediaSegmentRead& read)
            { log << itemLine (item, read); };

        auto media = gatherTrackMedia (*job.media, options);
        // A stopped read leaves before the list is cleared, so its items are still there for a
        // later run.
        if (media.stopped)
            return media;

        // The job only points at this list and does not own it. It is emptied on the worker's
        // thread, so nothing else may use it during the read.
        job.media->clear();
        if (log.isOn() && words->logsItems)
            log << "FileRead done: allMono=" << juce::String ((juce::int64) media.mono.size())
                << " positions=" << juce::String ((juce::int64) media.chunks.size()) << " commonSR=" << media.firstFileRate
                << " projectSR=" << job.rate << "\n";
        // noteStatus may be empty, hence the test, and it is called on this thread, not on the
        // starter's.
        if (job.noteStatus && media.cutAtLimit)
            job.noteStatus (cutAtLimitStatus);
        if (job.noteStatus && media.firstFileRate <= 0.0)
            job.noteStatus (unreadableMediaStatus); // not one of the files opened
        return media;
    };

    ZuvovIvez::OfflineRunHooks hooks;
    if (log.isOn())
    {
        hooks.beforeMediaAnalysis = [words, &log] (int64_t samples, double rate)
        {
            log << words->callingLine << juce::String ((juce::int64) samples) << " samples, SR=" << rate << "\n";
            // Written before the analysis begins, so the lines so far are in the file even if the
            // analysis never comes back.
            log.write();
        };
        hooks.afterMediaAnalysis = [this, words, &log]
        {
            log << words->returnedLine << juce::String (job.analyzer.state.load())
                << " regions=" << juce::String (job.analyzer.regionCount.load()) << "\n";
            log.write();
        };
        hooks.afterCaptureFallback = [words, &log]
        {
            // Without a fallback line, whatever is gathered but not yet written is dropped, the
            // heading included.
            if (words->fallbackLine == nullptr)
                return log.discard();
            log << words->fallbackLine << "\n";
            log.write();
        };
        hooks.failed = [words, &log] (const char* message)
        {
            log << words->exceptionTag
                << (message != nullptr ? "EXCEPTION: " + juce::String (message) : juce::String ("UNKNOWN EXCEPTION")) << "\n";
            log.write();
        };
    }

    ZuvovIvez::runOfflineAnalysis (
        job.analyzer, job.rate, readMedia, [&]
        { job.analyse (exitRequested); },
        hooks);
}

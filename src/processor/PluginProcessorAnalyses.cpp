/*
 * Runs the breath, room, noise and click analyses on background threads, over the track's media
 * items or over audio captured in playback. A request's kind picks the analyzer, media list,
 * worker slot and status line; the worker classes differ just in the options and the analyse
 * callback they give AnalysisWorker. Breath has two slots, for played audio and for media, and
 * both use the same analyzer, so starting a media run or stopping has to deal with both. Analyzers
 * and media lists are processor members that workers reach by reference or pointer, so a worker
 * must have ended before its list is replaced or its analyzer reset.
 */
#include "processor/PluginProcessor.h"

#include "parameters/ParameterIds.h"
#include "processor/AnalysisWorker.h"

// The track analyses' starters, stops and resets, which the editor calls on the message thread, and the worker of
// each kind. A starter ends the kind's earlier worker, takes the analyzer (Analysing) and only then starts the new
// worker, so the worker alone owns capture, chunk list and media list until it ends.

namespace
{
// The log words live at namespace scope because a worker is given only their address, which must
// stay valid while its thread runs. The noise and click workers set no log words.
const AnalysisThreadLogWords roomLogWords { "RoomOfflineThread",
                                            " room media segments",
                                            "Room calling loadAndAnalyze with ",
                                            "Room loadAndAnalyze returned \xe2\x80\x94 state=",
                                            "ROOM ",
                                            false,
                                            "Room thread exiting normally" };

const AnalysisThreadLogWords breathLogWords { "BreathOfflineThread",
                                              " media segments",
                                              "Calling loadAndAnalyze with ",
                                              "loadAndAnalyze returned \xe2\x80\x94 state=",
                                              "",
                                              true,
                                              nullptr };

// The same number picks the line in analysisStatus and the bit in analyzerCapturesOwed: index 2
// gives the mask 1 << 2 = 4. A further kind would need a larger status array as well as an entry
// in trackAnalyzers().
size_t indexOf (TrackAnalysisKind kind) noexcept
{
    return static_cast<size_t> (kind); // the order of trackAnalyzers()
}

// For breath this is the offline slot; the live slot has to be named separately. A kind without
// its own case would end up in the click slot, and mediaOf and makeMediaWorker fall back to click
// in the same way, so extend all three together.
AnalysisWorkerSlot mediaSlotOf (TrackAnalysisKind kind) noexcept
{
    switch (kind)
    {
        case TrackAnalysisKind::breath: return AnalysisWorkerSlot::offlineBreath;
        case TrackAnalysisKind::room: return AnalysisWorkerSlot::room;
        case TrackAnalysisKind::noise: return AnalysisWorkerSlot::noise;
        case TrackAnalysisKind::click: break;
    }
    return AnalysisWorkerSlot::click;
}
} // namespace

//==============================================================================
class CorvaneAudioProcessor::AnalysisThread final : public AnalysisWorker
{
public:
    // The sensitivity is copied when the worker is built, so what the block callback stores during
    // the run does not reach it. No media list is set, as this run works on the played capture.
    explicit AnalysisThread (CorvaneAudioProcessor& p)
        : AnalysisWorker ("BreathAnalysis",
                          { .analyzer = p.breathAnalyzer,
                            .analyse = [&a = p.breathAnalyzer, sensitivity = p.breathAnalyzer.sensitivity.load()] (const ZuvovIvez::StopRequest& stop)
                            { a.runAnalysis (sensitivity, stop); },
                            .noteStatus = p.statusNoter (TrackAnalysisKind::breath) })
    {
    }
};

class CorvaneAudioProcessor::OfflineAnalysisThread final : public AnalysisWorker
{
public:
    // Unlike the live worker, this one loads the sensitivity only when the analyse callback runs,
    // so a value the block callback stored in the meantime counts. The media list is passed by
    // address and must stay unchanged until the worker has ended.
    explicit OfflineAnalysisThread (CorvaneAudioProcessor& p)
        : AnalysisWorker ("OfflineAnalysis",
                          { .analyzer = p.breathAnalyzer,
                            .media = &p.breathMedia,
                            .rate = p.preparedSampleRate,
                            .rounding = FrameRounding::truncate,
                            .logWords = &breathLogWords,
                            .analyse = [&a = p.breathAnalyzer] (const ZuvovIvez::StopRequest& stop)
                            { a.runAnalysis (a.sensitivity.load(), stop); },
                            .noteStatus = p.statusNoter (TrackAnalysisKind::breath) })
    {
    }
};

class CorvaneAudioProcessor::RoomOfflineAnalysisThread final : public AnalysisWorker
{
public:
    explicit RoomOfflineAnalysisThread (CorvaneAudioProcessor& p)
        : AnalysisWorker ("RoomOfflineAnalysis",
                          { .analyzer = p.roomAnalyzer,
                            .media = &p.roomMedia,
                            .rate = p.preparedSampleRate,
                            .reportsReadProgress = true,
                            .logWords = &roomLogWords,
                            .analyse = [&a = p.roomAnalyzer] (const ZuvovIvez::StopRequest& stop)
                            { a.runAnalysis (a.sensitivity, stop); },
                            .noteStatus = p.statusNoter (TrackAnalysisKind::room) })
    {
    }
};

class CorvaneAudioProcessor::NoiseOfflineAnalysisThread final : public AnalysisWorker
{
public:
    // runAnalysis gets a fixed 0.5 here and in the click worker, where the breath and room workers
    // pass their analyzer's sensitivity.
    explicit NoiseOfflineAnalysisThread (CorvaneAudioProcessor& p)
        : AnalysisWorker ("NoiseOfflineAnalysis",
                          { .analyzer = p.noiseAnalyzer,
                            .media = &p.noiseMedia,
                            .rate = p.preparedSampleRate,
                            .layout = MediaChunkLayout::blocksOf4096,
                            .reportsReadProgress = true,
                            .analyse = [&a = p.noiseAnalyzer] (const ZuvovIvez::StopRequest& stop)
                            { a.runAnalysis (0.5f, stop); },
                            .noteStatus = p.statusNoter (TrackAnalysisKind::noise) })
    {
    }
};

class CorvaneAudioProcessor::ClickOfflineAnalysisThread final : public AnalysisWorker
{
public:
    explicit ClickOfflineAnalysisThread (CorvaneAudioProcessor& p)
        : AnalysisWorker ("ClickOfflineAnalysis",
                          { .analyzer = p.clickAnalyzer,
                            .media = &p.clickMedia,
                            .rate = p.preparedSampleRate,
                            .layout = MediaChunkLayout::blocksOf4096,
                            .reportsReadProgress = true,
                            .analyse = [&a = p.clickAnalyzer] (const ZuvovIvez::StopRequest& stop)
                            { a.runAnalysis (0.5f, stop); },
                            .noteStatus = p.statusNoter (TrackAnalysisKind::click) })
    {
    }
};

//==============================================================================
ZuvovIvez::TrackAnalyzerBase& CorvaneAudioProcessor::analyzerOf (TrackAnalysisKind kind) noexcept
{
    // The array is a temporary, but the reference stays valid because its pointers lead to the
    // processor's own analyzers.
    return *trackAnalyzers()[indexOf (kind)];
}

std::vector<TrackMediaInfo>& CorvaneAudioProcessor::mediaOf (TrackAnalysisKind kind) noexcept
{
    switch (kind)
    {
        case TrackAnalysisKind::breath: return breathMedia;
        case TrackAnalysisKind::room: return roomMedia;
        case TrackAnalysisKind::noise: return noiseMedia;
        case TrackAnalysisKind::click: break;
    }
    return clickMedia;
}

// Builds the worker without starting its thread; startAnalysisWorker does that. The kind's media
// list should already be in place by then.
std::unique_ptr<juce::Thread> CorvaneAudioProcessor::makeMediaWorker (TrackAnalysisKind kind)
{
    switch (kind)
    {
        case TrackAnalysisKind::breath: return std::make_unique<OfflineAnalysisThread> (*this);
        case TrackAnalysisKind::room: return std::make_unique<RoomOfflineAnalysisThread> (*this);
        case TrackAnalysisKind::noise: return std::make_unique<NoiseOfflineAnalysisThread> (*this);
        case TrackAnalysisKind::click: break;
    }
    return std::make_unique<ClickOfflineAnalysisThread> (*this);
}

// The returned function keeps a bare pointer to the processor, so it must not be called after the
// processor is gone. It may run on a worker's thread, since noteAnalysisStatus takes the lock.
std::function<void (const juce::String&)> CorvaneAudioProcessor::statusNoter (TrackAnalysisKind kind)
{
    return [this, kind] (const juce::String& text)
    { noteAnalysisStatus (kind, text); };
}

void CorvaneAudioProcessor::noteAnalysisStatus (TrackAnalysisKind kind, const juce::String& text)
{
    // Held for the assignment alone. A starter or a stop waits for a worker to end without holding
    // this lock, so a worker noting a last status cannot block against it.
    const juce::ScopedLock lock (analysisStatusLock);
    analysisStatus[indexOf (kind)] = text;
}

juce::String CorvaneAudioProcessor::analysisStatusText (TrackAnalysisKind kind) const
{
    // The string is copied while the lock is held, because a worker may be assigning the same
    // entry.
    const juce::ScopedLock lock (analysisStatusLock);
    return analysisStatus[indexOf (kind)];
}

void CorvaneAudioProcessor::enableBreathClassifierAsSet() noexcept
{
    // The classifier runs only if its self-test passed, the parameter exists and its raw value is
    // at least 0.5; a missing parameter counts as off.
    const auto* classifier = parameters.getRawParameterValue (ParameterIds::cleanDebreathML);
    breathAnalyzer.mlEnabled.store (breathAnalyzer.selfTestOk && classifier != nullptr && classifier->load() >= 0.5f);
}

//==============================================================================
void CorvaneAudioProcessor::startMediaAnalysis (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& media)
{
    // Without the processor's rate no item could be placed on the timeline.
    if (! (preparedSampleRate > 0.0))
    {
        // Nothing else is touched on this path: an earlier worker goes on with its own media list.
        // The negated comparison also turns away a NaN rate.
        noteAnalysisStatus (kind, unpreparedMediaStatus);
        return;
    }

    noteAnalysisStatus (kind, {});
    auto items = media; // before any list is replaced: the caller may have handed one of ours
    if (kind == TrackAnalysisKind::breath)
        stopAnalysisWorker (AnalysisWorkerSlot::liveBreath);
    stopAnalysisWorker (mediaSlotOf (kind));

    // Safe to replace only after the stops above, since a running media worker reads this very
    // list through its pointer.
    mediaOf (kind) = std::move (items);
    if (kind == TrackAnalysisKind::breath)
        enableBreathClassifierAsSet();

    auto& analyzer = analyzerOf (kind);
    // Must come before the worker starts: the block callback captures into idle analyzers only, so
    // leaving idle keeps it out of the data the worker will use.
    analyzer.beginAnalysis();
    // Media audio changes the capture's rate, channels and size: it is sized for playback again once the run ends.
    analyzerCapturesOwed.fetch_or (1 << indexOf (kind));
    // The worker is built here, after the list was filled. Its slot was emptied above, so the stop
    // inside startAnalysisWorker finds nothing to wait for.
    startAnalysisWorker (mediaSlotOf (kind), makeMediaWorker (kind));
}

void CorvaneAudioProcessor::startCaptureAnalysis (TrackAnalysisKind kind)
{
    noteAnalysisStatus (kind, {});
    if (kind == TrackAnalysisKind::breath)
    {
        stopAnalysisWorker (AnalysisWorkerSlot::liveBreath);
        enableBreathClassifierAsSet();
        // The offline breath worker is not stopped on this path, so the analyzer may still be
        // taken. If it refuses, no thread starts and the status stays as it is.
        if (breathAnalyzer.tryBeginAnalysis())
            startAnalysisWorker (AnalysisWorkerSlot::liveBreath, std::make_unique<AnalysisThread> (*this));
        return;
    }

    // Room, noise and click use their media worker class here too, with the media list as it
    // stands; this path neither fills nor clears it.
    stopAnalysisWorker (mediaSlotOf (kind));
    analyzerOf (kind).beginAnalysis();
    startAnalysisWorker (mediaSlotOf (kind), makeMediaWorker (kind));
}

void CorvaneAudioProcessor::stopAnalysis (TrackAnalysisKind kind)
{
    // Either breath worker may be the one holding the analyzer, so both slots are emptied. An
    // empty slot costs nothing, while a running worker is waited for.
    if (kind == TrackAnalysisKind::breath)
        stopAnalysisWorker (AnalysisWorkerSlot::liveBreath);
    stopAnalysisWorker (mediaSlotOf (kind));
}

void CorvaneAudioProcessor::resetAnalysis (TrackAnalysisKind kind)
{
    // The click analysis hears the reset at once, even while its worker is still being stopped.
    if (kind == TrackAnalysisKind::click)
        clickAnalyzer.resetPending.store (true);
    // The worker has to be gone before the analyzer turns idle: from then on the block callback
    // may capture into it again, and both threads would use the same data.
    stopAnalysis (kind);
    analyzerOf (kind).resetToIdle();
}

// What the Clean panel's analysis actions cost the message thread, against the editor's 33 ms tick: a start, a reset
// and a stop while the kind's worker is busy reading long media (each must end that worker first), worst of 20.
// And how long each analysis of the spoken test file (scripts/make-voice.sh, played into the capture) runs on its
// worker, with the suggestions it makes.

#include "editor/CleanAnalysisActions.h"
#include "processor/PluginProcessor.h"
#include "support/ScratchFolder.h"
#include "support/SpokenVoice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
constexpr double sessionRate = 48000.0;
constexpr int sessionBlockSize = 512;

using Clock = std::chrono::steady_clock;

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

/** A prepared processor and the actions over it, with a mascot that stays quiet. */
struct ActionsOnProcessor
{
    CorvaneAudioProcessor processor;
    CleanAnalysisActions actions { processor, processor.parameters, { [] (bool&, const juce::String&) {}, [] (const juce::String&) {}, []
                                                                      { return false; } } };

    ActionsOnProcessor()
    {
        processor.setPlayConfigDetails (2, 2, sessionRate, sessionBlockSize);
        processor.prepareToPlay (sessionRate, sessionBlockSize);
    }

    ZuvovIvez::TrackAnalyzerBase& status (TrackAnalysisKind kind)
    {
        switch (kind)
        {
            case TrackAnalysisKind::breath: return processor.breathAnalyzer;
            case TrackAnalysisKind::room: return processor.roomAnalyzer;
            case TrackAnalysisKind::noise: return processor.noiseAnalyzer;
            case TrackAnalysisKind::click: break;
        }
        return processor.clickAnalyzer;
    }

    void waitWhileAnalysing (TrackAnalysisKind kind)
    {
        while (status (kind).state.load() == ZuvovIvez::AnalyzerState::Analysing)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
};

/** A folder that lives as long as the process: twenty minutes of media on one file. */
const std::vector<TrackMediaInfo>& longMedia()
{
    static const juce::TemporaryFile folderName;
    static const auto items = []
    {
        const auto folder = folderName.getFile();
        folder.createDirectory();
        const auto file = writeWavFile (folder.getChildFile ("long.wav"), Signals::speechLikeBursts (2, 48000 * 60, sessionRate, 3), sessionRate, 16);
        std::vector<TrackMediaInfo> list;
        for (int i = 0; i < 20; ++i)
            list.push_back ({ file.getFullPathName(), 70.0 * i, 0.0, 60.0 });
        return list;
    }();
    return items;
}

/** Arg 0: the kind; arg 1: 0 a new start on the media, 1 reset, 2 stop. Reported as the worst of the iterations. */
void BM_CleanActionWhileAWorkerIsBusy (benchmark::State& state)
{
    const auto kind = (TrackAnalysisKind) state.range (0);
    const auto action = state.range (1);
    const auto& media = longMedia();
    ActionsOnProcessor on;
    double worstMs = 0.0;
    for (auto _ : state)
    {
        on.actions.startWithMedia (kind, media);
        std::this_thread::sleep_for (std::chrono::milliseconds (30)); // well into its read
        const auto start = Clock::now();
        if (action == 0)
            on.actions.startWithMedia (kind, media);
        else if (action == 1)
            on.actions.reset (kind);
        else
            on.actions.stop (kind);
        const auto ms = msSince (start);
        worstMs = std::max (worstMs, ms);
        state.SetIterationTime (ms / 1000.0);
        on.actions.reset (kind);
    }
    state.counters["worst_ms"] = worstMs;
}

/** Arg 0: the kind. The spoken test file is played into the capture once; every run starts from it again. */
void BM_CleanAnalysisOfTheSpokenVoice (benchmark::State& state)
{
    const auto kind = (TrackAnalysisKind) state.range (0);
    if (! SpokenVoice::canBeMade())
        return state.SkipWithError ("espeak-ng and sox speak the test file");
    const juce::TemporaryFile folderName;
    folderName.getFile().createDirectory();
    const auto voice = SpokenVoice::make (juce::File (CORVANE_SOURCE_DIR), folderName.getFile());
    folderName.getFile().deleteRecursively();
    if (! voice.has_value())
        return state.SkipWithError ("the spoken test file could not be made");

    ActionsOnProcessor on;
    auto* cleanOn = on.processor.parameters.getParameter ("cleanOn");
    cleanOn->setValueNotifyingHost (1.0f);
    auto& analyzer = on.status (kind);
    for (int start = 0; start < voice->getNumSamples(); start += sessionBlockSize)
    {
        const auto n = std::min (sessionBlockSize, voice->getNumSamples() - start);
        // What the audio thread appends for an Idle analyzer, at the voice's place on the timeline.
        analyzer.appendChunk (voice->getReadPointer (0, start), voice->getReadPointer (1, start), n, start);
    }

    for (auto _ : state)
    {
        on.actions.reset (kind);
        const auto start = Clock::now();
        on.actions.startFromCapture (kind);
        on.waitWhileAnalysing (kind);
        state.SetIterationTime (msSince (start) / 1000.0);
    }
    state.counters["ready"] = analyzer.state.load() == ZuvovIvez::AnalyzerState::Ready ? 1.0 : 0.0;
    state.counters["regions"] = analyzer.regionCount.load();
    const auto& found = on.processor.editorContext().analyses.results;
    if (kind == TrackAnalysisKind::room)
    {
        state.counters["amount"] = found.room.amount.load();
        state.counters["tail_ms"] = found.room.tailMs.load();
    }
    else if (kind == TrackAnalysisKind::noise)
    {
        state.counters["amount"] = found.noise.amount.load();
        state.counters["presence"] = found.noise.presence.load();
        state.counters["smooth_ms"] = found.noise.smoothMs.load();
    }
    else if (kind == TrackAnalysisKind::click)
        state.counters["sensitivity"] = found.click.sensitivity.load();
}
} // namespace

BENCHMARK (BM_CleanActionWhileAWorkerIsBusy)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1, 2 } })
    ->UseManualTime()
    ->Iterations (20)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_CleanAnalysisOfTheSpokenVoice)->DenseRange (0, 3)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);

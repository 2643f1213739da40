#include "processor/AnalysisWorker.h"
#include "support/DesktopHome.h"
#include "support/PlayedCapture.h"
#include "support/PreparedProcessor.h"
#include "support/ScratchFolder.h"

#include <chrono>
#include <ctime>
#include <thread>

using ZuvovIvez::AnalyzerState;

namespace
{
constexpr TrackAnalysisKind allKinds[] { TrackAnalysisKind::breath, TrackAnalysisKind::room, TrackAnalysisKind::noise,
                                         TrackAnalysisKind::click };

/** The most work a stop or reset may take, in processor time: a worker ends after the step under way. */
constexpr double promptMs = 600.0;

/** The processor time that all of this process's threads spend while the action runs, in milliseconds. It counts the
    work done, which the time on the clock does not: a busy machine stretches that, not this. */
double processorMillisecondsOf (const std::function<void()>& action)
{
    const auto start = std::clock();
    action();
    return 1000.0 * (double) (std::clock() - start) / CLOCKS_PER_SEC;
}

const char* nameOf (TrackAnalysisKind kind)
{
    switch (kind)
    {
        case TrackAnalysisKind::breath: return "breath";
        case TrackAnalysisKind::room: return "room";
        case TrackAnalysisKind::noise: return "noise";
        case TrackAnalysisKind::click: break;
    }
    return "click";
}

/** A prepared processor at 48 kHz and a voice-like take at 44.1 kHz on disk. */
class TrackAnalyses : public ScratchFolder
{
protected:
    PreparedProcessor p { 512 };
    juce::File voice;

    void SetUp() override
    {
        ScratchFolder::SetUp();
        voice = writeWavFile (folder.getChildFile ("voice.wav"), Signals::speechLikeBursts (2, 44100 * 8, 44100.0, 7), 44100.0);
    }

    /** What the processor holds for one analysis kind. */
    struct Parts
    {
        ZuvovIvez::TrackAnalyzerBase& analyzer;
        std::unique_ptr<juce::Thread>& mediaWorker;
        std::vector<TrackMediaInfo>& media;
    };

    Parts parts (TrackAnalysisKind kind)
    {
        switch (kind)
        {
            case TrackAnalysisKind::breath: return { p->breathAnalyzer, p->breathOfflineWorker, p->breathMedia };
            case TrackAnalysisKind::room: return { p->roomAnalyzer, p->roomWorker, p->roomMedia };
            case TrackAnalysisKind::noise: return { p->noiseAnalyzer, p->noiseWorker, p->noiseMedia };
            case TrackAnalysisKind::click: break;
        }
        return { p->clickAnalyzer, p->clickWorker, p->clickMedia };
    }

    TrackMediaInfo voiceAt (double position) const { return { voice.getFullPathName(), position, 0.0, 8.0 }; }

    /** Many long items: their read alone takes a while. */
    std::vector<TrackMediaInfo> longMedia()
    {
        const auto file = writeWavFile (folder.getChildFile ("long.wav"), Signals::speechLikeBursts (2, 48000 * 60, 48000.0, 3), 48000.0, 16);
        std::vector<TrackMediaInfo> items;
        for (int i = 0; i < 20; ++i)
            items.push_back ({ file.getFullPathName(), 70.0 * i, 0.0, 60.0 });
        return items;
    }

    void playInto (ZuvovIvez::TrackAnalyzerBase& a, double seconds)
    {
        PlayedCapture::provideStore (a);
        const auto block = Signals::speechLikeBursts (2, 480, 48000.0, 5);
        for (int64_t done = 0; done < (int64_t) (seconds * 48000.0); done += 480)
            a.appendChunk (block.getReadPointer (0), block.getReadPointer (1), 480, done);
    }

    void waitForRun (TrackAnalysisKind kind, std::unique_ptr<juce::Thread>& worker)
    {
        ASSERT_NE (worker, nullptr);
        ASSERT_TRUE (worker->waitForThreadToExit (60000)) << nameOf (kind);
    }
};
} // namespace

TEST_F (TrackAnalyses, MediaOfEveryKindAreAnalysedAtTheProcessorsRate)
{
    const std::vector<TrackMediaInfo> items { voiceAt (2.0) };
    const std::map<TrackAnalysisKind, juce::String> threadNames { { TrackAnalysisKind::breath, "OfflineAnalysis" },
                                                                  { TrackAnalysisKind::room, "RoomOfflineAnalysis" },
                                                                  { TrackAnalysisKind::noise, "NoiseOfflineAnalysis" },
                                                                  { TrackAnalysisKind::click, "ClickOfflineAnalysis" } };
    for (const auto kind : allKinds)
    {
        SCOPED_TRACE (nameOf (kind));
        p->startMediaAnalysis (kind, items);
        EXPECT_EQ (parts (kind).mediaWorker->getThreadName(), threadNames.at (kind));
        waitForRun (kind, parts (kind).mediaWorker);
        auto& a = parts (kind).analyzer;
        EXPECT_EQ (a.state.load(), AnalyzerState::Ready);
        EXPECT_EQ (a.sampleRate, 48000.0);
        EXPECT_TRUE (parts (kind).media.empty()); // read whole, so emptied
        EXPECT_EQ (p->analysisStatusText (kind), "");
    }
    // The media left their rate, channels and length in the captures: the timer sizes them for playback again.
    p->timerCallback();
    EXPECT_EQ (p->analyzerCapturesOwed.load(), 0);
    EXPECT_EQ (p->clickAnalyzer.numChannels, 2);
    EXPECT_EQ (p->clickAnalyzer.captureLimit, 60 * 48000);
    EXPECT_EQ (p->clickAnalyzer.captureLeft.capacity(), 0u) << "the media audio is given back";
    EXPECT_EQ (p->clickAnalyzer.state.load(), AnalyzerState::Ready);
}

TEST_F (TrackAnalyses, AMediaRunBeforePreparationIsRefused)
{
    CorvaneAudioProcessor unprepared;
    unprepared.startMediaAnalysis (TrackAnalysisKind::room, { voiceAt (0.0) });
    EXPECT_EQ (unprepared.analysisStatusText (TrackAnalysisKind::room), CorvaneAudioProcessor::unpreparedMediaStatus);
    EXPECT_EQ (unprepared.roomWorker, nullptr);
    EXPECT_TRUE (unprepared.roomMedia.empty());
    EXPECT_EQ (unprepared.roomAnalyzer.state.load(), AnalyzerState::Idle);
}

TEST_F (TrackAnalyses, UnreadableItemsFallBackOnThePlayedCaptureWhenItIsLongEnough)
{
    const std::vector<TrackMediaInfo> unreadable { { folder.getChildFile ("gone.wav").getFullPathName(), 0.0, 0.0, 1.0 } };
    for (const double played : { 0.4, 2.0 })
    {
        SCOPED_TRACE (played);
        p->resetAnalysis (TrackAnalysisKind::room);
        playInto (p->roomAnalyzer, played);
        p->startMediaAnalysis (TrackAnalysisKind::room, unreadable);
        waitForRun (TrackAnalysisKind::room, p->roomWorker);
        EXPECT_EQ (p->roomAnalyzer.state.load(), played >= 0.5 ? AnalyzerState::Ready : AnalyzerState::Idle);
        EXPECT_TRUE (p->roomMedia.empty());
        EXPECT_EQ (p->analysisStatusText (TrackAnalysisKind::room), AnalysisWorker::unreadableMediaStatus) << "the user is told why";
    }
}

TEST_F (TrackAnalyses, StopsAndResetsEndAWorkerPromptlyWhileItReadsOrAnalyses)
{
    const auto items = longMedia();
    for (const auto kind : allKinds)
        for (const bool reset : { false, true })
            for (const float progressBeforeStop : { 0.0f, 0.05f }) // reading (up to 0.04), then analysing
            {
                SCOPED_TRACE (juce::String (nameOf (kind)) + (reset ? " reset" : " stop") + " at " + juce::String (progressBeforeStop));
                auto& a = parts (kind).analyzer;
                p->startMediaAnalysis (kind, items);
                const auto start = std::chrono::steady_clock::now();
                // The breath worker posts no progress while it reads: its read is caught a moment after the start.
                const auto waited = [&] (int ms)
                { return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds (ms); };
                while (a.progress.load() <= progressBeforeStop && a.state.load() == AnalyzerState::Analysing && ! waited (30000)
                       && ! (progressBeforeStop == 0.0f && waited (30)))
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                const bool wasAnalysing = a.state.load() == AnalyzerState::Analysing;

                const auto ms = processorMillisecondsOf ([&]
                                                         { reset ? p->resetAnalysis (kind) : p->stopAnalysis (kind); });
                EXPECT_LT (ms, promptMs);
                EXPECT_EQ (parts (kind).mediaWorker, nullptr);
                if (wasAnalysing || reset)
                {
                    EXPECT_EQ (a.state.load(), AnalyzerState::Idle);
                }
                if (progressBeforeStop == 0.0f && ! reset && wasAnalysing)
                {
                    EXPECT_EQ (parts (kind).media.size(), items.size()); // a read cut short keeps the list
                }

                // A new start works.
                p->resetAnalysis (kind);
                playInto (a, 1.0);
                parts (kind).media.clear();
                p->startCaptureAnalysis (kind);
                auto& worker = kind == TrackAnalysisKind::breath ? p->breathWorker : parts (kind).mediaWorker;
                waitForRun (kind, worker);
                EXPECT_NE (a.state.load(), AnalyzerState::Analysing);
            }
}

TEST_F (TrackAnalyses, TheLiveBreathAnalysisStartsOnlyOnAnIdleAnalyzer)
{
    playInto (p->breathAnalyzer, 2.0);
    p->breathAnalyzer.beginAnalysis(); // somebody else holds it
    p->startCaptureAnalysis (TrackAnalysisKind::breath);
    EXPECT_EQ (p->breathWorker, nullptr);

    p->breathAnalyzer.endAnalysisIdle();
    playInto (p->breathAnalyzer, 2.0);
    p->startCaptureAnalysis (TrackAnalysisKind::breath);
    ASSERT_NE (p->breathWorker, nullptr);
    EXPECT_EQ (p->breathWorker->getThreadName(), "BreathAnalysis");
    waitForRun (TrackAnalysisKind::breath, p->breathWorker);
    EXPECT_NE (p->breathAnalyzer.state.load(), AnalyzerState::Analysing);
}

TEST_F (TrackAnalyses, TheProcessorEndsEveryBusyWorkerPromptly)
{
    const auto items = longMedia();
    for (const auto kind : allKinds)
        p->startMediaAnalysis (kind, items);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_LT (processorMillisecondsOf ([&]
                                        { p.processor.reset(); }),
               2 * promptMs);
}

//==============================================================================
namespace
{
class ThreadLogFile : public DesktopHome
{
protected:
    PreparedProcessor p { 512 };
    juce::File voice;

    void SetUp() override
    {
        DesktopHome::SetUp();
        voice = writeWavFile (home.getChildFile ("voice.wav"), Signals::speechLikeBursts (1, 48000 * 3, 48000.0, 9), 48000.0);
    }

    void run (TrackAnalysisKind kind, std::vector<TrackMediaInfo> items)
    {
        p->startMediaAnalysis (kind, items);
        auto& worker = kind == TrackAnalysisKind::room ? p->roomWorker : p->breathOfflineWorker;
        ASSERT_TRUE (worker->waitForThreadToExit (60000));
    }

    juce::String log() const { return desktopText ("corvane_thread_log.txt"); }
};
} // namespace

TEST_F (ThreadLogFile, IsWrittenOnlyWhenSwitchedOnOutsideDemoMode)
{
    struct Case
    {
        std::optional<juce::String> analysisLog, demo;
        bool written;
    };
    desktop.createDirectory();
    for (const auto& c : { Case { "1", std::nullopt, true }, Case { "1", "1", false }, Case { "true", std::nullopt, false },
                           Case { std::nullopt, std::nullopt, false } })
    {
        SCOPED_TRACE (c.analysisLog.value_or ("unset") + " / " + c.demo.value_or ("unset"));
        desktop.getChildFile ("corvane_thread_log.txt").deleteFile();
        const ScopedEnvironment logSwitch ("CORVANE_ANALYSIS_LOG", c.analysisLog), demoSwitch ("CORVANE_DEMO", c.demo);
        run (TrackAnalysisKind::room, { { voice.getFullPathName(), 1.0, 0.0, 3.0 } });
        EXPECT_EQ (log().isNotEmpty(), c.written);
    }
}

TEST_F (ThreadLogFile, TellsTheRoomAndBreathRuns)
{
    switchDiagnostics (true);
    const TrackMediaInfo missing { home.getChildFile ("missing.wav").getFullPathName(), 0.0, 0.0, 1.0 };
    run (TrackAnalysisKind::room, { { voice.getFullPathName(), 1.0, 0.0, 3.0 } });
    run (TrackAnalysisKind::breath, { missing, { voice.getFullPathName(), 1.0, 0.5, 2.0 } });
    run (TrackAnalysisKind::room, { missing }); // nothing played either: the room run falls back and ends

    const auto text = log();
    for (const auto* line : { "\r\n=== RoomOfflineThread ", "Priority1: 1 room media segments\r\n",
                              "Room calling loadAndAnalyze with 144000 samples, SR=48000\r\n",
                              "Room loadAndAnalyze returned \xe2\x80\x94 state=3 regions=", "\r\n=== BreathOfflineThread ",
                              "Priority1: 2 media segments\r\n", "  SKIP: can't read ", "missing.wav\r\n",
                              "  seg: voice.wav SR=48000 len=144000 ch=1 soffs=0.5 srcOff=24000 toRead=96000\r\n",
                              "FileRead done: allMono=96000 positions=1 commonSR=48000 projectSR=48000\r\n",
                              "Calling loadAndAnalyze with 96000 samples, SR=48000\r\n", "loadAndAnalyze returned \xe2\x80\x94 state=",
                              "Room thread exiting normally\r\n" })
        EXPECT_TRUE (text.contains (juce::CharPointer_UTF8 (line))) << line;
}

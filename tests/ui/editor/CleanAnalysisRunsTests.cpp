/*
 * Runs the room, noise, click and breath analyses for real on a voice played through the
 * processor, started from the editor's Clean panel. SetUp() switches the section on, gives the
 * analyzers their capture and plays the whole file before the editor opens; the tests then start
 * from that capture. The workers run on their own threads, so pollUntilFinished() ticks the panel,
 * which picks up the result and writes the suggestions to the parameters. The last test covers the
 * track name.
 */
#include "TestPaths.h"
#include "parameters/ParameterIds.h"
#include "support/FakePlayHead.h"
#include "support/HostSettings.h"
#include "support/ScratchFolder.h"
#include "support/SpokenVoice.h"
#include "ui/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using ZuvovIvez::AnalyzerState;

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;

/** A prepared processor in POST with the Clean section on, which has heard the spoken test file played once from
    the timeline's start, and its editor on a stopped clock, in a home folder without any REAPER project. */
class CleanAnalysisRuns : public ScratchFolder
{
protected:
    // Optional because the folder's path is known only after the base class has set it up.
    // Declared before the fixture, so it outlives the editor.
    std::optional<ScopedEnvironment> home;
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    EditorFixture f { false };
    FakePlayHead playHead;
    double playedSeconds = 0.0;

    void SetUp() override
    {
        ScratchFolder::SetUp();
        // Without the speech tools there is no voice to play; skipping in SetUp() also keeps the
        // test body from running.
        if (! SpokenVoice::canBeMade())
            GTEST_SKIP() << "espeak-ng and sox speak the test file";
        home.emplace ("HOME", folder.getFullPathName());
        auto voice = SpokenVoice::make (juce::File (CORVANE_SOURCE_DIR), folder);
        ASSERT_TRUE (voice.has_value());

        auto& p = f.processor;
        p.setPlayConfigDetails (2, 2, rate, blockSize);
        p.prepareToPlay (rate, blockSize);
        p.setPlayHead (&playHead);
        for (const auto& [id, value] : { std::pair { ParameterIds::cleanOn, 1.0f }, std::pair { ParameterIds::mode, 1.0f } })
            p.parameters.getParameter (id)->setValueNotifyingHost (p.parameters.getParameter (id)->convertTo0to1 (value));
        p.timerCallback(); // the timer's tick hands the analyzers their capture, now that the Clean section is on

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        playHead.timeInSamples = 0;
        for (int start = 0; start < voice->getNumSamples(); start += blockSize)
        {
            // The last block may be shorter: with blocks of 512, 1300 samples go through as 512,
            // 512 and 276.
            const auto n = std::min (blockSize, voice->getNumSamples() - start);
            // Resizes without keeping or clearing the contents and without reallocating, as both
            // channels are overwritten next. The voice must have at least two channels.
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, *voice, ch, start, n);
            p.processBlock (block, midi);
            // Moved after the block, so the processor sees the position of the block's first
            // sample and a timeline without gaps.
            playHead.timeInSamples += n;
        }
        playedSeconds = voice->getNumSamples() / rate;
        // Opened after the playback, so what the panel analyses was captured before the editor
        // existed.
        f.open();
    }

    CleanSection& clean() { return dynamic_cast<CleanSection&> (f.editor->getPanel (1)); }

    float plain (const char* id) { return f.processor.parameters.getRawParameterValue (id)->load(); }

    ZuvovIvez::TrackAnalyzerBase& analyzerOf (CleanTool tool)
    {
        auto& p = f.processor;
        switch (tool)
        {
            // Gate has no analyzer in this mapping and would get the breath one; the tests do not
            // ask for it.
            case CleanTool::deroom: return p.roomAnalyzer;
            case CleanTool::denoise: return p.noiseAnalyzer;
            case CleanTool::click: return p.clickAnalyzer;
            case CleanTool::deBreath:
            case CleanTool::gate: break;
        }
        return p.breathAnalyzer;
    }

    /** Runs the panel's poll until the analysis has left Analysing (at most 60 s), and once more to take the result. */
    bool pollUntilFinished (CleanTool tool)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        auto& analyzer = analyzerOf (tool);
        // The short sleep leaves the worker time to run, and the deadline turns a hanging analysis
        // into a false result instead of an endless loop.
        while (analyzer.state.load() == AnalyzerState::Analysing && std::chrono::steady_clock::now() < giveUp)
        {
            UiTick::run (clean());
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        // The worker can finish between the panel's last tick and the loop's check, so one more
        // tick is needed for the panel to take the result.
        UiTick::run (clean());
        return analyzer.state.load() != AnalyzerState::Analysing;
    }
};

} // namespace

TEST_F (CleanAnalysisRuns, EachAnalysisOfThePlayedVoiceIsReadyAndItsSuggestionsReachTheParameters)
{
    const auto& found = f.processor.editorContext().analyses.results;
    for (const auto tool : { CleanTool::deroom, CleanTool::denoise, CleanTool::click, CleanTool::deBreath })
    {
        SCOPED_TRACE ((int) tool);
        EXPECT_NEAR (analyzerOf (tool).capturedSeconds.load(), playedSeconds, 0.02);
        // Clicks the tool's AUTO chip, so the way from the button through the hook to the worker
        // is covered as well.
        clean().getAutoChip (tool).onClick();
        // Any state but Idle will do, as a quick run may already be past Analysing.
        EXPECT_NE (analyzerOf (tool).state.load(), AnalyzerState::Idle) << "started from the capture";
        ASSERT_TRUE (pollUntilFinished (tool));
        EXPECT_EQ (analyzerOf (tool).state.load(), AnalyzerState::Ready);
    }

    // Outside Master AUTO the suggestions arrive unchanged, so they equal the analysis results.
    // For breath just the Ready state is checked.
    EXPECT_NEAR (plain (ParameterIds::cleanDeroomAmount), found.room.amount.load(), 1e-4f);
    EXPECT_NEAR (plain (ParameterIds::cleanDeroomTailMs), found.room.tailMs.load(), 1e-2f);
    EXPECT_NEAR (plain (ParameterIds::cleanDenoiseAmount), found.noise.amount.load(), 1e-4f);
    EXPECT_NEAR (plain (ParameterIds::cleanDenoisePresence), found.noise.presence.load(), 1e-4f);
    EXPECT_NEAR (plain (ParameterIds::cleanDenoiseSmoothMs), found.noise.smoothMs.load(), 1e-2f);
    EXPECT_NEAR (plain (ParameterIds::cleanClickSensitivity), found.click.sensitivity.load(), 1e-4f);
    // Guards against a match of zeros: an analysis that found nothing would pass the comparisons
    // above.
    EXPECT_GT (plain (ParameterIds::cleanDenoiseAmount), 0.0f) << "the hiss asks for some de-noise";
    EXPECT_EQ (f.processor.roomWorker, nullptr) << "the finished workers are gone";
    EXPECT_EQ (f.processor.noiseWorker, nullptr);
    EXPECT_EQ (f.processor.clickWorker, nullptr);
}

// A reset has to clear the run but not the capture; otherwise the user would have to play the
// passage again.
TEST_F (CleanAnalysisRuns, AResetDuringARunKeepsThePlayedVoiceForTheNextStart)
{
    auto& panel = clean();
    struct Hooks
    {
        CleanTool tool;
        std::function<void()> start, reset;
    };
    const Hooks hooks[] = {
        { CleanTool::deroom, [&]
          { panel.onRoomAnalyzeCapture(); },
          [&]
          { panel.onRoomReset(); } },
        { CleanTool::denoise, [&]
          { panel.onNoiseAnalyzeCapture(); },
          [&]
          { panel.onNoiseReset(); } },
        { CleanTool::click, [&]
          { panel.onClickAnalyzeCapture(); },
          [&]
          { panel.onClickReset(); } },
        { CleanTool::deBreath, [&]
          { panel.onBreathAnalyzeCapture(); },
          [&]
          { panel.onBreathReset(); } },
    };
    for (const auto& h : hooks)
    {
        SCOPED_TRACE ((int) h.tool);
        auto& analyzer = analyzerOf (h.tool);
        h.start();
        EXPECT_EQ (analyzer.state.load(), AnalyzerState::Analysing);
        // Called while the run is still Analysing, so the reset has to stop a worker in the middle
        // of its work.
        h.reset();
        EXPECT_EQ (analyzer.state.load(), AnalyzerState::Idle);
        EXPECT_EQ (analyzer.progress.load(), 0.0f);
        EXPECT_EQ (analyzer.regionCount.load(), 0);
        // The state, progress and regions are back at their start, yet the captured length is
        // still the whole voice.
        EXPECT_NEAR (analyzer.capturedSeconds.load(), playedSeconds, 0.02);

        // Nothing was played since the reset, so reaching Ready proves that the kept audio can be
        // used and not just its length.
        h.start();
        ASSERT_TRUE (pollUntilFinished (h.tool));
        EXPECT_EQ (analyzer.state.load(), AnalyzerState::Ready) << "without new playback";
    }
}

TEST_F (CleanAnalysisRuns, TheTrackNameIsTheHostsOnceItNamedTheTrack)
{
    EXPECT_EQ (clean().getTrackName(), "");
    juce::AudioProcessor::TrackProperties properties;
    properties.name = "Lead Vox";
    // This is the call by which a JUCE host tells a plug-in its track's name; the panel sees it
    // without being reopened.
    f.processor.updateTrackProperties (properties);
    EXPECT_EQ (clean().getTrackName(), "Lead Vox");
}

/*
 * Plays a spoken recording through the real processor while the editor ticks, to check Master AUTO
 * as a whole and the time its ticks take. The first test follows one run from start to end and
 * notes the tick in which each stage begins, using the record's flags. The second sets every pass
 * listening together and times the ticks. Both print their measurements, and their time limits are
 * counted in ticks of 33 ms.
 */
#include "parameters/ParameterIds.h"
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"
#include "ui/editor/SpokenVoicePlaying.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"
#include "ui/sections/ListeningSection.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
/** The spoken test file played over and over through a prepared processor while the editor ticks; the processor's
    housekeeping runs once a tick, as its timer would, so that output matching can end by itself. */
class MasterAutoOnSpokenVoice : public SpokenVoicePlaying
{
protected:
    // Playback and the editor's tick come first, the housekeeping after them, so what the
    // housekeeping changes is seen by the editor one tick later.
    void tick()
    {
        playing->tick ([this] (juce::int64 index)
                       { return played (index); });
        playing->f.processor.timerCallback();
    }

    CorvaneAudioProcessorEditor& editor() { return playing->editor(); }
    MasterAutoRecord& record() { return editor().getMasterAutoRecord(); }
    juce::String plain (const char* id) { return juce::String (playing->plain (id), 3); }
};

// Turns a number of ticks into played time, not wall time: 1000 ticks give "33.00 s".
juce::String seconds (int ticks) { return juce::String (ticks * CorvaneAudioProcessorEditor::timerIntervalMs / 1000.0, 2) + " s"; }
} // namespace

TEST_F (MasterAutoOnSpokenVoice, AWholeRunStagesTheChainAndMatchesTheOutput)
{
    editor().getScopeArea().onMasterAutoStart();
    // -1 stands for "not seen yet". Ticks count from 1, so each number is also the count of ticks
    // played up to that event.
    int chainStageTick = -1, outputStageTick = -1, endTick = -1;
    double slowestTickMs = 0.0;
    int slowestTick = 0;
    // 40 s at 33 ms a tick are 1212 whole ticks; the loop stops there even if the run never ends.
    const auto maxTicks = (int) (40000 / CorvaneAudioProcessorEditor::timerIntervalMs);
    for (int i = 1; i <= maxTicks && endTick < 0; ++i)
    {
        tick();
        if (playing->lastTickMs > slowestTickMs)
        {
            slowestTickMs = playing->lastTickMs;
            slowestTick = i;
        }
        // The flags stay set once a stage has begun, so only the first tick that shows one is
        // kept. They are read before the end is checked, so a stage seen in the final tick is
        // still noted.
        if (chainStageTick < 0 && record().masterStage2Started)
            chainStageTick = i;
        if (outputStageTick < 0 && record().masterOutputStageStarted)
            outputStageTick = i;
        if (! editor().getMasterAutoSequence().isRunning())
            endTick = i;
    }

    ASSERT_GT (endTick, 0) << "the run ends";
    // Read before another tick runs, so this is the text the run ended with.
    const auto message = editor().getCatBubble().getText();
    std::cout << "[ measure  ] Master AUTO on the spoken file: " << seconds (endTick) << " in all; input stage "
              << seconds (chainStageTick) << ", chain stage "
              << (outputStageTick > 0 ? seconds (outputStageTick - chainStageTick) : juce::String ("(no output stage)"))
              << ", output stage " << (outputStageTick > 0 ? seconds (endTick - outputStageTick) : juce::String ("-"))
              << "; slowest tick " << juce::String (slowestTickMs, 3) << " ms at " << seconds (slowestTick)
              << " (wall time: other work on the machine counts too)\n";
    std::cout << "[ measure  ] done: input " << record().masterInputDone << ", gate " << record().masterGateDone << ", mic pre "
              << record().masterMicPreDone << ", EQ " << record().masterEqDone << ", colour " << record().masterColourDone
              << ", de-esser " << record().masterDeEsserDone << ", dynamics " << record().masterDynamicsDone << ", tape "
              << record().masterTapeDone << "\n";
    std::cout << "[ measure  ] wrote: inputGainDb " << plain (ParameterIds::inputGainDb) << ", gate amount " << plain (ParameterIds::cleanGateAmount)
              << ", micPreDrive " << plain (ParameterIds::micPreDrive) << ", body " << plain (ParameterIds::body) << ", clarity "
              << plain (ParameterIds::clarity) << ", air " << plain (ParameterIds::air) << ", deesserOn " << plain (ParameterIds::deesserOn)
              << ", deesserAmount " << plain (ParameterIds::deesserAmount) << ", peak " << plain (ParameterIds::peak) << ", level "
              << plain (ParameterIds::level) << ", tapeSat " << plain (ParameterIds::tapeSat) << ", outputAutoLevel "
              << plain (ParameterIds::outputAutoLevel) << ", learned trim " << playing->f.processor.autoLevelTrim.load() << "\n";
    std::cout << "[ measure  ] said: " << message << "\n";

    // getDoubleValue() reads the leading number and ignores the " s". The rounding matters: 1183
    // ticks are 39.039 s, printed as 39.04 and accepted, while 1184 give 39.07 and fail.
    EXPECT_LE (seconds (endTick).getDoubleValue(), 39.04);
    EXPECT_TRUE (record().masterInputDone) << "the Input pass heard the voice";
    // The last tick that passes is 333, at 10.989 s.
    EXPECT_LT (chainStageTick * CorvaneAudioProcessorEditor::timerIntervalMs, 11000) << "the chain stage began before 11 s";
    EXPECT_GT (outputStageTick, 0);
    // Only the ending is compared, since what comes before it depends on how the run went.
    EXPECT_TRUE (message.endsWith (MasterAutoSequence::revertSentence));
    EXPECT_TRUE (editor().getScopeArea().getMasterAutoButton().isRevertOffered());
}

TEST_F (MasterAutoOnSpokenVoice, OneTickWithEveryPassListeningStaysFarInsideItsPeriod)
{
    auto& e = editor();
    e.getScopeArea().onMasterAutoStart();
    tick();
    // These passes are started by hand after Master AUTO's first tick, so that they overlap
    // instead of following one another. Panels 0 and 4 are not started here, yet the checks after
    // the loop expect them to be listening too.
    dynamic_cast<CleanSection&> (e.getPanel (1)).onGateAutoStart();
    for (const auto index : { 2, 5, 6 })
        dynamic_cast<ListeningSection&> (e.getPanel (index)).startAutoAnalyze();
    auto& eq = dynamic_cast<EqSection&> (e.getPanel (3));
    eq.onToneAutoRequested();
    eq.onColourAutoRequested();

    std::vector<double> tickMs;
    // 60 ticks are 1.98 s, which is too short for the Gate's 4.5 s of voice.
    for (int i = 0; i < 60; ++i)
    {
        tick();
        tickMs.push_back (playing->lastTickMs);
    }
    // Checked after the timing: passes that are still listening now were a load on the ticks
    // measured above.
    for (const auto index : { 0, 2, 5, 6 })
        EXPECT_TRUE (dynamic_cast<ListeningSection&> (e.getPanel (index)).autoArmed()) << "panel " << index;
    EXPECT_TRUE (dynamic_cast<CleanSection&> (e.getPanel (1)).isGateAutoListening());
    EXPECT_TRUE (e.getEqAutoPasses().isToneListening());
    EXPECT_TRUE (e.getEqAutoPasses().isColourListening());
    EXPECT_TRUE (dynamic_cast<DeEsserSection&> (e.getPanel (4)).autoArmed());
    // Sorting puts the median at index 30 of 60 and the slowest tick at the back.
    std::sort (tickMs.begin(), tickMs.end());
    std::cout << "[ measure  ] one tick with Master AUTO running and every pass listening: median "
              << juce::String (tickMs[tickMs.size() / 2], 3) << " ms, slowest " << juce::String (tickMs.back(), 3) << " ms of 33 ms\n";
    // The limit applies to the slowest tick, so a single one of 33 ms or more fails the test.
    EXPECT_LT (tickMs.back(), 33.0);
}

/*
 * Plays a spoken recording through a prepared processor and measures how long the editor's Input,
 * Gate and Mic Pre AUTO passes listen before they decide, and how slow their ticks get. start()
 * launches a pass and stamps the run, and runUntilDecided() ticks the shared playback until no run
 * listens any more, filling in the ends. The test then checks the measured runs and reads the
 * parameters to see that the passes wrote something. A run has to be started before it is handed
 * to runUntilDecided().
 */
#include "parameters/ParameterIds.h"
#include "ui/editor/SpokenVoicePlaying.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
// One pass's run: from its start to the tick that decided, in ticks and in audio, and its slowest tick.
struct PassRun
{
    const char* name;
    std::function<bool()> listening;
    // An endTick of -1 means undecided: it keeps runUntilDecided() ticking, and it remains when
    // the tick limit is reached first.
    int startTick = 0, endTick = -1;
    double startSeconds = 0.0, endSeconds = 0.0;
    double slowestTickMs = 0.0;

    void print() const
    {
        std::cout << "[ measure  ] " << name << " AUTO: " << (endTick - startTick) << " ticks, "
                  << juce::String (endSeconds - startSeconds, 2) << " s of audio to its decision, slowest tick "
                  << juce::String (slowestTickMs, 3) << " ms\n";
    }
};

/** The spoken test file played over and over through a prepared processor while the editor ticks, as a Master AUTO
    run stages these passes: Input first, then Gate and Mic Pre side by side. */
class AutoPassesOnSpokenVoice : public SpokenVoicePlaying
{
protected:
    void start (PassRun& run, const std::function<void()>& startPass)
    {
        // The stamps are read after the pass has started. endTick is left alone, so a PassRun
        // serves for one run: a decided one started again would be skipped as finished.
        startPass();
        run.startTick = playing->ticks;
        run.startSeconds = playing->playedSeconds();
    }

    /** Ticks until none of the runs listens; each run's end and slowest tick are noted as it decides. */
    void runUntilDecided (std::initializer_list<PassRun*> runs, int maxTicks)
    {
        auto& p = *playing;
        const auto sample = [this] (juce::int64 index)
        { return played (index); };
        for (int i = 0; i < maxTicks && std::any_of (runs.begin(), runs.end(), [] (auto* r)
                                                     { return r->endTick < 0; });
             ++i)
        {
            p.tick (sample);
            for (auto* run : runs)
            {
                // A decided run is frozen; ticks that go on for the others must not move its end
                // or count towards its slowest tick.
                if (run->endTick >= 0)
                    continue;
                // Taken before asking whether the pass still listens, so that the deciding tick,
                // which may do the most work, is measured too.
                run->slowestTickMs = std::max (run->slowestTickMs, p.lastTickMs);
                if (! run->listening())
                {
                    run->endTick = p.ticks;
                    run->endSeconds = p.playedSeconds();
                }
            }
        }
    }
};
} // namespace

TEST_F (AutoPassesOnSpokenVoice, EachPassDecidesFromTheSpokenFileWithinItsLimits)
{
    auto& editor = playing->editor();
    // The cast to a reference throws if the panel at this index is another section.
    auto& input = dynamic_cast<InputSection&> (editor.getPanel (0));
    auto& clean = dynamic_cast<CleanSection&> (editor.getPanel (1));
    auto& micPre = dynamic_cast<MicPreSection&> (editor.getPanel (2));

    PassRun inputRun { "Input", [&]
                       { return input.autoArmed(); } };
    PassRun gateRun { "Gate", [&]
                      { return clean.isGateAutoListening(); } };
    PassRun micPreRun { "Mic Pre", [&]
                        { return micPre.autoArmed(); } };
    start (inputRun, [&]
           { input.startAutoAnalyze(); });
    runUntilDecided ({ &inputRun }, 400);
    start (gateRun, [&]
           { clean.onGateAutoStart(); });
    start (micPreRun, [&]
           { micPre.startAutoAnalyze(); });
    // Both runs share the ticks but get their own ends. At a 33 ms period 400 ticks are about 13.2
    // s, beyond the 10.1 s allowed below.
    runUntilDecided ({ &gateRun, &micPreRun }, 400);

    for (const auto* run : { &inputRun, &gateRun, &micPreRun })
    {
        run->print();
        // Needed beside the time check: an undecided run keeps endSeconds at 0, so its duration
        // comes out as zero or negative and would pass.
        EXPECT_GE (run->endTick, 0) << run->name << " decided";
        EXPECT_LE (run->endSeconds - run->startSeconds, 10.1) << run->name;
        EXPECT_LT (run->slowestTickMs, 33.0) << run->name << ": a tick stays inside its period";
    }

    const auto p = [this] (const char* id)
    { return juce::String (playing->plain (id), 3); };
    // The gate amount is also printed as a threshold: 0 is -70 dB, 1 is -25 dB, and 0.4 gives -70
    // + 18 = -52 dB.
    std::cout << "[ measure  ] wrote: inputGainDb " << p (ParameterIds::inputGainDb) << ", HPF " << p (ParameterIds::inputHpfEnable)
              << " at " << p (ParameterIds::inputHpfHz) << " Hz, LPF " << p (ParameterIds::inputLpfEnable) << " at "
              << p (ParameterIds::inputLpfHz) << " Hz; gate amount " << p (ParameterIds::cleanGateAmount) << " ("
              << juce::String (-70.0f + 45.0f * playing->plain (ParameterIds::cleanGateAmount), 1) << " dB), attack "
              << p (ParameterIds::cleanGateAttackMs) << " ms, release " << p (ParameterIds::cleanGateReleaseMs)
              << " ms; mic pre " << micPre.getTypeSelector().getText() << ", focus " << micPre.getFocusSelector().getText()
              << ", drive " << p (ParameterIds::micPreDrive) << ", mix " << p (ParameterIds::micPreMix) << "\n";

    // That a pass stopped listening does not tell whether it wrote anything, so acceptance is read
    // from the parameters.
    EXPECT_EQ (playing->plain (ParameterIds::inputHpfEnable), 1.0f) << "the Input pass was accepted";
    EXPECT_GT (playing->plain (ParameterIds::cleanGateAmount), 0.0f) << "the Gate pass was accepted";
    EXPECT_EQ (playing->plain (ParameterIds::micPreOn), 1.0f) << "the Mic Pre pass was accepted";

    for (const auto& [index, name] : { std::pair { 0, "auto_pass_input_panel" }, std::pair { 1, "auto_pass_clean_panel" },
                                       std::pair { 2, "auto_pass_mic_pre_panel" } })
        Snapshots::save (Painting::of (editor.getPanel (index), 2.0f).image, name);
}

// The message thread's share of the Clean panel's poll timer while a lane waits for playback: one tick polls the
// four lanes, and every 30th tick of the waiting lane starts its media re-check in the background. The look-up
// here takes 200 ms, as a slow disk would make it; its own cost is in ReaperLookupBench.

#include "support/ParameterTreeHost.h"
#include "ui/common/UiTick.h"
#include "ui/sections/CleanSection.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
/** A Clean panel whose Deroom lane waits for playback, four idle analyses and a look-up that finds nothing. */
struct WaitingPanel
{
    ParameterTreeHost host;
    ZuvovIvez::AnalyzerStatus breath, room, noise, click;
    std::atomic<float> found[8] {};
    CleanSection panel { host.tree };

    WaitingPanel()
    {
        panel.setAnalyzers ({ breath, room, noise, click, { { found[0], found[1], found[2] }, { found[3], found[4], found[5], found[6] }, { found[7] } } });
        panel.getTrackName = []
        { return juce::String ("Lead Vox"); };
        panel.findTrackMedia = [] (const juce::String&)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (200));
            return std::vector<TrackMediaInfo>();
        };
        panel.getAutoChip (CleanTool::deroom).onClick();
        room.capturedSeconds = 0.2f; // played a little, not enough to analyse
    }
};

/** Arg 0: the ticks timed in a row; among 30, one starts the re-check unless the last one still runs. */
void BM_CleanWaitingLanePoll (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    WaitingPanel waiting;
    const auto ticks = (int) state.range (0);
    for (auto _ : state)
        for (int i = 0; i < ticks; ++i)
            UiTick::run (waiting.panel);
}

/** The tick that starts the background re-check alone (the 29 ticks before it are not timed). */
void BM_CleanWaitingLaneRecheckStart (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    WaitingPanel waiting;
    for (auto _ : state)
    {
        state.PauseTiming();
        while (waiting.panel.isLookingUpMedia (CleanTool::deroom))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        for (int i = 0; i < 29; ++i)
            UiTick::run (waiting.panel);
        state.ResumeTiming();
        UiTick::run (waiting.panel);
    }
}
} // namespace

BENCHMARK (BM_CleanWaitingLanePoll)->Arg (1)->Arg (30)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_CleanWaitingLaneRecheckStart)->Unit (benchmark::kMicrosecond)->Iterations (20);

// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "bridge/MonoSumToFifo.h"
#include "realtime/support/AllocationCounter.h"
#include "support/Signals.h"
#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeFrameRepaint.h"
#include "ui/displays/scope/ScopeSpectrum.h"

#include <gtest/gtest.h>

#include <memory>

TEST (ScopePanelAllocations, TicksPastTheSettleGateNeverAllocate)
{
    PlacedScope s;
    s.clock.advance (2000.0);
    // The tick after the two-second jump takes the one-time work out of the counted stretch; with
    // the 100 counted ticks it makes 101 frames.
    UiTick::run (s.scope);

    ScopedAllocationCount allocations;
    for (int i = 0; i < 100; ++i)
    {
        s.clock.advance (16.0);
        UiTick::run (s.scope);
    }
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (s.scope.getFramesRun(), 101);
}

TEST (ScopePanelAllocations, SteadySpectrumAndMicPreUpdatesNeverAllocate)
{
    using Fifo = SpscSampleFifo<32768>;
    // The scope keeps plain pointers to these queues, so they are declared before it and are
    // destroyed after it.
    const auto output = std::make_unique<Fifo>(), micPreIn = std::make_unique<Fifo>(), micPreOut = std::make_unique<Fifo>();
    const auto voice = Signals::harmonicComplex (1, 800, 180.0, 48000.0);
    auto boosted = voice;
    // Doubling the signal gives the mic pre's output a known gain over its input, which the last
    // check reads back.
    boosted.applyGain (2.0f);

    PlacedScope s;
    s.scope.outputFifo = output.get();
    s.scope.micPreInFifo = micPreIn.get();
    s.scope.micPreOutFifo = micPreOut.get();
    auto& spectrum = s.scope.getSpectrum();
    spectrum.micPre.micPreEnabled = true;
    spectrum.micPre.micPreDriveValue = 0.6f;
    s.clock.advance (2000.0);
    const auto nextTick = [&]
    {
        // Fresh samples go in before the tick, so each update has new audio in all three queues.
        pushMonoSummedToFifo (*output, voice);
        pushMonoSummedToFifo (*micPreIn, voice);
        pushMonoSummedToFifo (*micPreOut, boosted);
        s.clock.advance (16.0);
        UiTick::run (s.scope);
    };
    for (int i = 0; i < 8; ++i) // until the rings hold a whole transform and the paths have their points
        nextTick();
    // The warm-up's updates are subtracted later, so 100 counted ticks must give exactly 100
    // updates, one for each.
    const auto updates = spectrum.getUpdateCount();
    ASSERT_GT (updates, 0u);

    ScopedAllocationCount allocations;
    for (int i = 0; i < 100; ++i)
        nextTick();
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (spectrum.getUpdateCount() - updates, 100u);
    // Zero allocations would prove little if the curve were never worked out; a value above 1.5
    // from a doubled signal shows that it was.
    EXPECT_GT (spectrum.micPre.micPreGainSmooth[15], 1.5f) << "the curve was measured";
}

TEST (ScopePanelAllocations, FramesWhereOnlyTheTraceAndTheDynamicsReadingsMoveNeverAllocate)
{
    using Fifo = SpscSampleFifo<32768>;
    // One queue serves both passes and outlives the scope that each pass builds anew.
    const auto output = std::make_unique<Fifo>();
    const auto voice = Signals::harmonicComplex (1, 800, 180.0, 48000.0);
    auto louder = voice;
    louder.applyGain (2.0f);

    for (const auto dynamicsLive : { false, true })
    {
        PlacedScope s;
        s.scope.outputFifo = output.get();
        auto& dynamics = s.scope.getDynamicsHistory().dynamicsView;
        dynamics.dynLive = dynamicsLive;
        dynamics.peakAmount = dynamics.levelAmount = 0.5f;
        dynamics.peakGrDb = 4.0f;
        s.clock.advance (2000.0);
        int tick = 0;
        const auto nextTick = [&]
        {
            // Odd ticks push the doubled signal and even ones the plain signal, so the trace has
            // something new to draw on each frame.
            pushMonoSummedToFifo (*output, ++tick % 2 == 0 ? voice : louder);
            s.clock.advance (16.0);
            UiTick::run (s.scope);
        };
        // Long enough for the layer's emphasis and the reduction to settle and fill the history; then the reduction
        // steps, and the step moves along the history.
        for (int i = 0; i < (dynamicsLive ? 700 : 8); ++i)
            nextTick();
        // Raising the reduction from 4 to 5 dB after the warm-up puts an edge into a history that
        // was flat.
        dynamics.peakGrDb = 5.0f;
        const auto inParts = s.scope.getFrameRepaint().traceRepaints;

        ScopedAllocationCount allocations;
        for (int i = 0; i < 100; ++i)
            nextTick();
        EXPECT_EQ (allocations.count(), 0u) << "dynamics live: " << dynamicsLive;
        // The repaint counter must grow by more than 50 during the 100 frames, so the allocation
        // check covers frames that really repainted the trace by this route.
        EXPECT_GT (s.scope.getFrameRepaint().traceRepaints - inParts, 50) << "dynamics live: " << dynamicsLive;
    }
}

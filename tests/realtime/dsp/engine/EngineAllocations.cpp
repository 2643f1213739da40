// Built into its own executable with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/DspEngine.h"
#include "realtime/support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
void switchEveryStageOn (DspEngineCore& core)
{
    core.micPre.on = core.eqOn = core.deesserOn = core.dynamicsOn = core.tape.on = true;
}

void switchEveryStageOff (DspEngineCore& core)
{
    core.micPre.on = core.eqOn = core.deesserOn = core.dynamicsOn = core.tape.on = false;
}
} // namespace

TEST (EngineAllocations, ProcessingAfterPreparationNeverAllocates)
{
    for (int factor : { 1, 2 })
    {
        DspEngine engine;
        engine.prepare (48000.0, 512, 2, factor);
        auto& router = engine.router;
        router.cleanCore.cleanEnabled = router.cleanCore.gateEnabled = true;
        juce::Random random (4);
        auto chunk = Signals::noise (random, 2, 512, 0.1f);

        ScopedAllocationCount allocations;

        for (int n = 0; n < 200; ++n)
        {
            // Twenty blocks on, twenty off, the same in both cores, so every stage is switched in
            // both directions within the counted part, whichever mode is in force.
            for (auto* core : { &router.liveCore, &router.postCore })
                (n / 20) % 2 == 0 ? switchEveryStageOn (*core) : switchEveryStageOff (*core);
            // True at n = 7, 57, 107 and 157: twice while the EQ is on and twice while it is off.
            router.postCore.eqCleanupDeltaListen = n % 50 == 7;

            // The request that follows asks for mode 0 at n = 30 and 90 and for mode 1 at n = 150,
            // right after the immediate change.
            if (n % 60 == 30)
                router.requestModeImmediate (ModeRouter::POST);
            router.requestMode ((n / 7) % 2); // crossfades, some of them reversed

            const int length = 1 + (n * 37) % 512;
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, length);

            router.cleanCore.processClean (view);
            // The reference has to be measured before the output is matched to it. Nothing alters
            // the view between the two calls here, so both see the same audio.
            engine.tuningLevelMatch.measureReference (view);
            engine.tuningLevelMatch.matchOutput (view, true);
            router.route (view);
            router.applyEffects (view);
            // The block only refers to the view's samples, so the gain is applied in place and
            // nothing is copied.
            juce::dsp::AudioBlock<float> block (view);
            engine.outputGain.process (block);
            engine.router.getLatencySamples();
        }

        EXPECT_EQ (allocations.count(), 0u) << "factor " << factor;
    }
}

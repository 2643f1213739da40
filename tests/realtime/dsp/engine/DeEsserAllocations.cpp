// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/DspEngine.h"
#include "parameters/ParameterIds.h"
#include "realtime/support/AllocationCounter.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
/** Every control somewhere else on every call: the frequency and width far enough to remake the filters. */
DeEsserProcessor::Parameters movingControls (int n)
{
    // Seventeen steps from 0 to 1. For n = 8 the phase is 0.5 and the five values are 0.5, 7000,
    // 0.5, 0.75 and 135; from n = 16 to 17 the second one drops from 12000 to 2000 in a single
    // call.
    const float phase = (float) (n % 17) / 16.0f;
    return { phase, 2000.0f + 10000.0f * phase, 1.0f - phase, (float) (n % 5) / 4.0f, 20.0f + 230.0f * phase };
}
} // namespace

TEST (DeEsserAllocations, TheStageNeverAllocatesWhateverItsControlsLookaheadAndBlockLength)
{
    DeEsserProcessor stage;
    stage.prepare ({ 96000.0, 256, 2 });
    juce::Random random (8);
    auto input = Signals::noise (random, 2, 1024, 0.3f);

    ScopedAllocationCount allocations;
    for (int n = 0; n < 400; ++n)
    {
        // Not running on one call in 37, the very first included, so the stage starts and stops
        // inside the counted part.
        stage.running = n % 37 != 0;
        stage.listenDelta = n % 3 == 0;
        stage.setParameters (movingControls (n));
        // Lookahead goes on at n = 25, off at 75, on again at 125 and so on, with the counter
        // already active: switching it must not allocate either.
        if (n % 50 == 25)
            stage.useLookahead ((n / 50) % 2 == 0);

        juce::AudioBuffer<float> view (input.getArrayOfWritePointers(), 2, 1 + (n * 53) % 1024); // up to four pieces
        stage.process (view);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

TEST (DeEsserAllocations, BothChainsWithModeSwitchesAndEveryControlMovingNeverAllocate)
{
    for (int factor : { 1, 2 })
    {
        DspEngine engine;
        engine.prepare (48000.0, 512, 2, factor);
        auto& router = engine.router;
        juce::Random random (6);
        auto chunk = Signals::noise (random, 2, 512, 0.3f);

        ScopedAllocationCount allocations;
        for (int n = 0; n < 300; ++n)
        {
            for (auto* core : { &router.liveCore, &router.postCore })
            {
                // Off from n = 120 to 159 and again from 280 to the end.
                core->deesserOn = (n / 40) % 4 != 3; // off now and then, long enough to fade out
                core->deesserPlacement = (n / 10) % 2;
                core->deesser.listenDelta = n % 30 == 7;
                core->deesser.setParameters (movingControls (n));
                // Comes after the switch and the settings are written, so that it works from this
                // block's values and not those of the block before.
                core->updateDeEsserRunning();
            }

            // The immediate switch is followed by an ordinary request in the same block. At n = 30
            // and 90 that request asks for the opposite mode, at 150, 210 and 270 for the same
            // one, so both sequences are covered.
            if (n % 60 == 30)
                router.requestModeImmediate ((n / 60) % 2);
            router.requestMode ((n / 9) % 2);

            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), 2, 1 + (n * 41) % 512);
            router.route (view);
            router.coreOfModeInForce().publishDeEsserReadings();
            router.getLatencySamples();
        }
        EXPECT_EQ (allocations.count(), 0u) << "factor " << factor;
    }
}

TEST (DeEsserAllocations, BlockCallbackWithTheDeEsserOnAndItsParametersMovingNeverAllocates)
{
    PreparedProcessor p (512); // POST with 2x oversampling
    p.set (ParameterIds::deesserOn, 1.0f);
    juce::AudioBuffer<float> buffer (2, 700); // cut into chunks of the prepared 512
    juce::Random random (2);
    const char* const controls[] = { ParameterIds::deesserAmount, ParameterIds::deesserFreqHz, ParameterIds::deesserWidth,
                                     ParameterIds::deesserSens, ParameterIds::deesserReleaseMs };

    std::size_t counted = 0;
    for (int block = 0; block < 400; ++block)
    {
        // Parameter changes arrive from the host between blocks; only the block callback is counted.
        for (size_t i = 0; i < std::size (controls); ++i)
        {
            auto* parameter = p->parameters.getParameter (controls[i]);
            // Normalised values in eleven steps from 0 to 1, each control three steps ahead of the
            // one before it: block 0 gives 0, 0.3, 0.6, 0.9 and 0.1.
            parameter->setValueNotifyingHost ((float) ((block + 3 * (int) i) % 11) / 10.0f);
        }
        p.set (ParameterIds::deesserPlacement, (float) ((block / 25) % 2));
        // Mode 1 for the first hundred blocks, then 0, changing every hundred, so the callback
        // also meets the switch in both directions.
        p.set (ParameterIds::mode, (float) ((block / 100) % 2 == 0 ? 1 : 0));
        Signals::fillNoise (buffer, random, 0.3f);

        // A new counter for each block, made after the parameter changes and the noise. Its count
        // has to be added to the total before the scope ends.
        ScopedAllocationCount allocations;
        p.process (buffer);
        counted += allocations.count();
    }
    EXPECT_EQ (counted, 0u);
}

// Built into its own executable with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/DspEngine.h"
#include "realtime/support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
/** The settings of chunk n: modules and the suite switching on and off, every setting moving through its range. */
void moveSettings (VocalSuiteState& s, int n)
{
    // The suite stays on for 270 chunks and is off for 90, so in a run of 600 it is off once, from
    // chunk 270 to 359. The modules use other periods, which makes their switches fall at
    // different chunks.
    s.effectOn = (n / 90) % 4 != 3;
    s.effectDelayOn = (n / 25) % 3 != 0;
    s.effectReverbOn = (n / 40) % 3 != 1;
    s.effectHarmonyOn = (n / 60) % 3 != 0;
    s.effectCharacterOn = (n / 70) % 2 == 1;
    // Every fiftieth chunk gives a tempo of 0 and the others 60 to 179. At chunk 50 the delay is
    // on with sync set, so a synced delay also meets the zero.
    s.hostTempoBpm = n % 50 == 0 ? 0.0 : 60.0 + n % 120;

    // Harmony voices moving between Off, every interval and Double, IN KEY coming and going.
    s.effectHarmonyVoices = { (n / 9) % 8, (n / 14) % 8, (n / 31) % 3 == 0 ? 7 : 0 };
    s.effectHarmonyLevels = { 0.8f, (float) (n % 5) / 4.0f, 0.5f };
    s.effectHarmonyScaleAware = (n / 20) % 2 == 0;
    s.effectHarmonyMix = (n / 45) % 4 == 0 ? 0.0f : 0.6f;
    s.effectHarmonyWidth = (float) ((n / 6) % 3) / 2.0f;
    s.inKey = { 150.0f + (float) (n % 200), (n / 12) % 3 == 0 ? 0.05f : 0.8f, n % 12, (n / 8) % 11, (n / 16) % 2 == 0 };

    auto& d = s.delayParams;
    d.mode = (n / 11) % 4;
    d.sync = (n / 13) % 2 == 1;
    d.division = n % 6;
    // The time jumps instead of gliding: chunk 54 gives 1999 ms and chunk 55 gives 36 ms.
    d.timeMs = 1.0f + (float) ((n * 37) % 2000);
    d.feedback = 0.95f * (float) ((n / 5) % 10) / 9.0f;
    d.tone = d.saturation = d.duck = d.width = (float) ((n / 3) % 5) / 4.0f;
    // The mix runs against the other four settings: it is 0 when they are at 1, and 1 when they
    // are at 0.
    d.mix = 1.0f - d.tone;

    auto& r = s.reverbParams;
    r.mode = (n / 17) % 4;
    r.size = r.tone = r.saturation = r.duck = r.width = (float) ((n / 7) % 5) / 4.0f;
    r.predelayMs = 150.0f * r.size;
    r.mix = 1.0f - r.size;
}
} // namespace

TEST (EffectsAllocations, SuiteWithModulesSwitchingModeCrossfadesAndMovingSettingsAllocatesNothing)
{
    for (int numChannels : { 1, 2 })
    {
        DspEngine engine;
        engine.prepare (48000.0, 512, numChannels, 2);
        auto& router = engine.router;
        router.effectsTrace.setEnabled (true);
        juce::Random random (5);
        auto chunk = Signals::noise (random, numChannels, 512, 0.3f);

        // Declared after the engine, the trace and the noise are set up, so that only the loop is
        // counted.
        ScopedAllocationCount allocations;

        for (int n = 0; n < 600; ++n)
        {
            for (auto* core : { &router.liveCore, &router.postCore })
                moveSettings (core->suite, n);
            // The view below points into chunk, so whatever the router writes there is the next
            // input until new noise replaces it.
            if (n % 45 == 0)
                Signals::fillNoise (chunk, random, 0.3f);

            router.requestMode ((n / 33) % 2); // mode crossfades, some of them reversed
            const int length = 1 + (n * 53) % 512;
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), numChannels, length);
            router.route (view);
            router.applyEffects (view);
            router.getLatencySamples();
        }

        // The count is read before take(), which stays outside the claim and only shows that the
        // trace did record something during the loop.
        EXPECT_EQ (allocations.count(), 0u) << numChannels << " channels";
        EXPECT_TRUE (router.effectsTrace.take().has_value());
    }
}

// Built into its own executable with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/EqStage.h"
#include "parameters/ParameterIds.h"
#include "realtime/support/AllocationCounter.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
/** Every EQ setting and every band somewhere else in block n. */
void moveEverySetting (EqStage& stage, int n)
{
    // Seven steps, a period that shares no factor with the five filter types, so 35 blocks bring
    // every step together with every type.
    const float wave = (float) (n % 7) / 6.0f; // 0 ... 1
    stage.setToneParams (wave - 0.5f, 0.5f - wave, wave);
    stage.toneHz = { 50.0f + 200.0f * wave, 1000.0f + 5000.0f * wave, 6000.0f + 10000.0f * wave };
    stage.toneQ = { 0.3f + wave, 3.0f - wave, 0.707f };
    // Offsets of 0, 2 and 4 keep the three types different from each other: block 1 gives 1, 3 and
    // 0.
    stage.toneType = { (EqStage::PeqType) (n % 5), (EqStage::PeqType) ((n + 2) % 5), (EqStage::PeqType) ((n + 4) % 5) };

    stage.setDynamicCleanupParams (wave, 1.0f - wave, 0.4f + 3.0f * wave);
    stage.setColourParams (wave, 1.0f - wave, 0.5f * wave, 1.0f, n % 2);
    // The frequency moves in equal ratios from 20 Hz to 20 kHz and the gain from -18 to 18.
    // Halfway, at wave = 0.5, that is about 632 Hz, a gain of 0 and a Q of 5.05.
    for (int band = 0; band < EqStage::numPeqBands; ++band)
        stage.setPeqBand (band, (n + band) % 3 != 0, 20.0f * std::pow (1000.0f, wave), 36.0f * wave - 18.0f, 0.1f + 9.9f * wave, (n + band) % 5);

    stage.cleanupMode = n % 9 != 4;
    stage.cleanupDelta = n % 4 == 1;
    stage.rangePosition = (float) (n % 4) / 3.0f;
    stage.cleanupTune = wave - 0.5f;
    stage.mudOffset = -2.0f * wave;
    stage.boxOffset = 10.0f * wave;
    // Off for a single block in 25, so the stage is stopped and started again while its settings
    // go on moving.
    stage.enabled = n % 25 != 24;
}
} // namespace

TEST (EqStageAllocations, MovingEverySettingEachBlockNeverAllocates)
{
    for (double rate : { 48000.0, 96000.0 }) // 96 kHz: the POST chain oversampled
    {
        EqStage stage;
        stage.prepare ({ rate, 512, 2 });
        auto audio = Signals::noise (9, 2, 4 * 512, 0.3f);

        ScopedAllocationCount allocations;
        for (int n = 0; n < 400; ++n)
        {
            moveEverySetting (stage, n);
            // Called at n = 10, 60 and so on up to 360, taking the centres from 160 and 610 to 510
            // and 960.
            if (n % 50 == 10)
                stage.setCustomCentres (150.0f + (float) n, 600.0f + (float) n);

            // Up to four times the prepared 512. The step 211 shares no factor with 2048, so no
            // length repeats within the 400 blocks: n = 1 gives 212, n = 10 gives 63.
            const int length = 1 + (n * 211) % (4 * 512);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, length);
            if (n % 30 == 3)
                block.clear();
            stage.process (block);
        }
        EXPECT_EQ (allocations.count(), 0u) << rate;
    }
}

TEST (EqStageAllocations, TheBlockCallbackPushingEveryEqParameterNeverAllocates)
{
    PreparedProcessor p (512); // POST with 2x oversampling
    p.set (ParameterIds::eqOn, 1.0f);
    // The test stores into the cached raw values directly, without going through the host's
    // notifications. That lets one counter span the whole loop, stores included.
    auto& raw = p->rawParams;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (5);

    ScopedAllocationCount allocations;
    for (int n = 0; n < 600; ++n)
    {
        const float wave = (float) (n % 7) / 6.0f;
        for (auto* slot : { raw.body, raw.clarity, raw.air, raw.cleanupTune })
            slot->store (2.0f * wave - 1.0f);
        for (auto* slot : { raw.mud, raw.box, raw.eqColourWarmth, raw.eqColourHoney, raw.eqColourBite, raw.eqColourSilk })
            slot->store (wave);
        raw.bodyHz->store (50.0f + 200.0f * wave);
        raw.clarityQ->store (0.3f + 2.7f * wave);
        raw.airType->store ((float) (n % 5));
        raw.eqMode->store ((float) (n % 3));
        raw.voiceRange->store ((float) (n / 50 % 4));
        raw.cleanupQ->store (0.4f + 3.1f * wave);
        raw.cleanupMudOffset->store (-10.0f + 20.0f * wave);
        raw.eqColourCharacter->store ((float) (n % 2));
        for (int band = 0; band < RawParamCache::numBands; ++band)
        {
            // Neighbouring bands are in opposite states and each band flips on every block.
            raw.peqOn[(size_t) band]->store ((float) ((n + band) % 2));
            raw.peqFreq[(size_t) band]->store (20.0f * std::pow (1000.0f, wave));
            raw.peqGain[(size_t) band]->store (36.0f * wave - 18.0f);
            raw.peqQ[(size_t) band]->store (0.1f + 9.9f * wave);
            raw.peqType[(size_t) band]->store ((float) ((n + band) % 5));
        }
        // Half the blocks run in each mode, and the change itself happens while counting.
        if (n == 300)
            raw.mode->store (0.0f); // then the LIVE chain

        // Runs under the counter too, so filling the noise must not allocate any more than the
        // callback may.
        Signals::fillNoise (buffer, random, 0.3f);
        p.process (buffer);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

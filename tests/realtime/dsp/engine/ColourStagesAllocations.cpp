// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/engine/DspEngineCore.h"
#include "realtime/support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <memory>

TEST (ColourStagesAllocations, MicPreAndTapeWithEverySettingMovingNeverAllocate)
{
    for (double rate : { 48000.0, 409600.0 }) // the second needs the longer tape ring
    {
        DspEngineCore core;
        core.prepare ({ rate, 512, 2 }, { 48000.0, 512, 2 });
        auto input = std::make_unique<SpscSampleFifo<32768>>();
        auto output = std::make_unique<SpscSampleFifo<32768>>();
        auto tap = std::make_unique<SpscSampleFifo<16384>>();
        core.micPreInputFifo = input.get();
        core.micPreOutputFifo = output.get();
        core.micPreTapRing = tap.get();

        juce::Random random (9);
        auto chunk = Signals::noise (random, 2, 512, 0.3f);

        ScopedAllocationCount allocations;

        for (int n = 0; n < 300; ++n)
        {
            const float sweep = (float) (n % 50) / 49.0f;
            core.micPre.on = n % 100 < 80;
            core.micPre.autoGainOn = n % 3 != 0;
            core.micPre.type = n % 3;
            core.micPre.mode = (n / 3) % 3;
            core.micPre.drive = sweep;
            core.micPre.mix = 1.0f - 0.5f * sweep;

            core.tape.on = n % 120 < 90; // switched off while wow and flutter run, so it fades out and stops
            core.tape.autoGainOn = n % 4 != 0;
            core.tape.speed = (n / 7) % 3;
            core.tape.saturation = sweep;
            core.tape.pushDb = 18.0f * sweep;
            core.tape.tone = 2.0f * sweep - 1.0f;
            core.tape.bias = 1.0f - 2.0f * sweep;
            core.tape.bump = 2.0f * sweep;
            core.tape.flutter = sweep;
            core.tape.wow = 1.0f - sweep;

            Signals::fillNoise (chunk, random, 0.3f);
            const int length = 1 + (n * 37) % 512;
            juce::AudioBuffer<float> view (chunk.getArrayOfWritePointers(), n % 5 == 0 ? 1 : 2, length); // mono too
            core.process (view);                                                                         // nothing drains the taps: they fill up and drop
        }

        EXPECT_EQ (allocations.count(), 0u) << rate;
    }
}

// Built into corvane_alloc_tests with the counting operator new and mutex functions (see tests/CMakeLists.txt).

#include "dsp/engine/DspEngineCore.h"
#include "realtime/support/AllocationCounter.h"
#include "realtime/support/LockCounter.h"
#include "support/ChainWithoutOversampling.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (CharacterAllocations, InRealTimeTheShiftAndSubOctavePathsAndTheirSwitchingAllocateNothingAndNeverWait)
{
    // The pitch worker runs on its own thread meanwhile, as it does while the host renders in real time.
    for (int numChannels : { 1, 2 })
    {
        DspEngineCore core;
        prepareWithoutOversampling (core, 48000.0, 512, numChannels);
        core.setUpForMode (false);
        auto& s = core.suite;
        s.effectOn = s.effectCharacterOn = true;
        s.effectCharacterMix = s.characterMixSmoothed = 1.0f;
        const auto source = Signals::harmonicComplex (numChannels, 512, 190.0, 48000.0);
        auto voice = source;

        ScopedAllocationCount allocations;
        ScopedLockCount locks;
        for (int n = 0; n < 500; ++n)
        {
            // The shift path through either engine, the sub-octave alone, nothing, and mixes and a clearing between.
            const int phase = (n / 40) % 5;
            s.effectCharacterPitch = phase == 0 ? -12.0f : phase == 1 ? 5.0f
                                                                      : 0.0f;
            s.effectCharacterShift = phase == 2 ? 0.4f : 0.0f;
            s.effectCharacterDrive = phase == 2 ? 0.7f : 0.0f;
            s.effectCharacterMonster = (float) (n % 3) - 1.0f;
            s.effectCharacterSub = phase == 4 ? 0.0f : 0.6f;
            s.effectCharacterMix = n % 90 < 80 ? 1.0f : 0.0f;
            if (n % 150 == 149)
                core.clearCharacterEffectState();

            const int length = 1 + (n * 53) % 512;
            voice.makeCopyOf (source, true);
            juce::AudioBuffer<float> view (voice.getArrayOfWritePointers(), numChannels, length);
            core.processCharacter (view);
        }
        const auto allocated = allocations.count();
        const auto locked = locks.count();

        EXPECT_EQ (allocated, 0u) << numChannels << " channels";
        EXPECT_EQ (locked, 0u) << numChannels << " channels";
    }
}

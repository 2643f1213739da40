// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/pitch/VocalTuningProcessor.h"
#include "realtime/support/AllocationCounter.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

TEST (VocalTuningAllocations, AnalysisCorrectionKeyScoringAndFindKeyNeverAllocate)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        VocalTuningProcessor tuner;
        tuner.prepare (rate);
        tuner.pitchClassHistogram.fill (30.0f); // enough history that every eighth observation scores
        const auto voice = Signals::speechLikeBursts (2, (int) rate, rate, 4);
        juce::Random random (2);

        ScopedAllocationCount allocations;
        int position = 0;
        bool scored = false;
        for (int n = 0; n < 600; ++n)
        {
            const int length = 1 + (n * 37) % 512;
            // Goes back to the start when the next block would run past the end, so the pointers
            // below always have length samples in front of them.
            if (position + length > voice.getNumSamples())
                position = 0;
            const float* first = voice.getReadPointer (0, position);
            // Every third block passes no second channel, so mono and stereo input alternate on
            // the same tuner.
            const float* second = n % 3 == 0 ? nullptr : voice.getReadPointer (1, position);
            position += length;

            tuner.targetMode = n % 3;
            tuner.autoKey = n % 5 != 0;
            tuner.scale = n % 11;
            tuner.smoothing = random.nextFloat();
            tuner.humanize = random.nextFloat();
            if (n % 2 == 0)
                tuner.updateCorrection (first, second, length);
            else
                tuner.updateDetectionOnly (first, second, length);

            // Called directly on every pass, so they are counted whether or not the update above
            // has gathered enough input to reach them.
            tuner.analysePitch();
            tuner.accumulateKeyHistory (48.0f + (float) (n % 24), 0.9f);
            tuner.scoreKey();
            // Remembered across passes, because the key is reset every hundredth pass. Without a
            // valid key at some point, a count of zero would say little about the scoring.
            scored = scored || tuner.keyValid;
            if (n % 100 == 99)
                tuner.findKeyReset();
        }
        EXPECT_EQ (allocations.count(), 0u) << rate;
        EXPECT_TRUE (scored) << rate;
    }
}

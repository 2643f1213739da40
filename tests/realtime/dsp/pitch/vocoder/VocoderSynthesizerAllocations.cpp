// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/pitch/vocoder/VocoderSynthesizer.h"
#include "realtime/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vocoder;

TEST (VocoderSynthesizerAllocations, QueueingRenderingAndRefreshingNeverAllocate)
{
    // As the pitch worker runs it: 5 ms frames, 64-sample buffers, 100 slots; voiced and unvoiced frames, pulse
    // intervals above the FFT size (15 Hz), a full queue, and refreshes.
    VocoderSynthesizer synth;
    InitializeSynthesizer (44100, 5.0, 2048, 64, 100, &synth);

    std::vector<double> envelope ((size_t) synth.bins(), 0.01), aperiodicity ((size_t) synth.bins(), 0.3);
    const double* envelopeRow = envelope.data();
    const double* aperiodicityRow = aperiodicity.data();
    const double f0s[] = { 180.0, 0.0, 15.0, 420.0 };

    double sum = 0.0;
    int rendered = 0;
    ScopedAllocationCount allocations;

    for (int frame = 0; frame < 800; ++frame)
    {
        const double f0 = f0s[(frame / 50) % 4];
        if (AddParameters (&f0, 1, &envelopeRow, &aperiodicityRow, &synth) == 0 && IsLocked (&synth) == 1)
            RefreshSynthesizer (&synth);
        while (Synthesis2 (&synth) == 1)
        {
            sum += synth.buffer[0];
            ++rendered;
        }
        if (frame % 300 == 299)
            RefreshSynthesizer (&synth);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_GT (rendered, 2000);
    EXPECT_TRUE (std::isfinite (sum));
    DestroySynthesizer (&synth);
}

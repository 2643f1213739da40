// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/pitch/spectral/SpectralStretch.h"
#include "realtime/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (SpectralStretchAllocations, ProcessAndTheSettersNeverAllocateAfterConfiguration)
{
    spectral::stretch::SpectralStretch<float> stretch;
    ASSERT_TRUE (stretch.configure (1, 2880, 720));
    stretch.setPitchFactor (1.0f, 0.0f);
    stretch.setFormantScale (1.0f, true);
    stretch.reset();

    // A voice that stops now and then for long enough to bypass, and a chunk longer than a block.
    std::vector<float> input (8192), silence (8192), output (8192);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.3f * std::sin (0.026f * (float) i) + 0.1f * std::sin (0.31f * (float) i);

    float sum = 0.0f;
    ScopedAllocationCount allocations;

    for (int n = 0; n < 600; ++n)
    {
        const auto semitones = (float) (n % 13 - 6) * 0.5f;
        stretch.setPitchFactor (std::pow (2.0f, semitones / 12.0f), 0.18f);
        stretch.setFormantScale (n % 3 == 0 ? 1.0f : 0.8f + 0.05f * (float) (n % 9), n % 5 != 0);

        const int length = n % 100 == 0 ? 8192 : 1 + (n * 37) % 512;
        const bool silent = n % 150 >= 120;
        const float* in = silent ? silence.data() : input.data();
        float* out = output.data();
        stretch.process (&in, length, &out, length);
        sum += output[0];

        if (n == 300)
            stretch.reset();
    }

    // Four output samples per input sample: blocks close together in the input step at random.
    const float* in = input.data();
    float* out = output.data();
    stretch.process (&in, 256, &out, 1024);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}

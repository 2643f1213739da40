#include "dsp/common/GainRamp.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cstring>

// The ramp worked out once for every channel must give what the framework's ramp gives channel by channel, bit for
// bit: rising, falling and still ramps, blocks shorter and longer than a stretch of gains, one channel or several.
TEST (GainRamp, GivesTheFrameworksRampBitForBit)
{
    struct Case
    {
        int channels, samples;
        float start, end;
    };
    // Lengths that leave 0 to 3 gains after the ramp's turns of four, within and across its stretches of 256.
    const Case cases[] = { { 2, 64, 1.0f, 0.7f }, { 2, 512, 0.31f, 1.9f }, { 1, 1000, 2.0f, 0.125f }, { 3, 257, 0.9999f, 1.0001f }, { 2, 300, 0.5f, 0.5f }, { 2, 1, 1.2f, 0.8f }, { 2, 262, 1.1f, 0.6f }, { 1, 7, 0.2f, 1.3f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.samples);
        juce::Random random (c.samples);
        auto expected = Signals::noise (random, c.channels, c.samples, 1.0f);
        auto actual = expected;

        for (int ch = 0; ch < c.channels; ++ch)
            expected.applyGainRamp (ch, 0, c.samples, c.start, c.end);
        GainRamp::apply (actual, c.start, c.end);

        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (float) * (size_t) c.samples), 0)
                << "channel " << ch;
    }
}

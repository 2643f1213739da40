/*
 * Holds LagrangeDelayLines to JUCE's third-order Lagrange delay line, bit for bit, for fixed,
 * clamped and gliding delays. Both sides get the same samples through a feedback loop, so a single
 * deviation also feeds into what is written later. The order within a sample matters: find the
 * tap, read and write every channel, then advance once.
 */
#include "dsp/effects/LagrangeDelayLines.h"
#include "support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

TEST (LagrangeDelayLines, GiveTheFrameworksLagrangeLinesBitForBit)
{
    // The framework's line popped and then pushed once a sample, one per channel, is the reference; a short ring makes
    // the reads wrap around it often.
    using Reference = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd>;
    constexpr int maximum = 37, numChannels = 2, length = 1000;
    const struct
    {
        std::string what;
        std::function<float (int)> delayAt;
    } cases[] = {
        { "whole", [] (int)
          { return 7.0f; } },
        { "fractional", [] (int)
          { return 7.3f; } },
        { "none", [] (int)
          { return 0.0f; } },
        { "under one", [] (int)
          { return 0.45f; } },
        { "the maximum", [] (int)
          { return (float) maximum; } },
        { "past the maximum", [] (int)
          { return maximum + 5.5f; } },
        { "gliding through the ring", [] (int i)
          { return 18.5f + 18.5f * (float) std::sin (0.013 * i); } },
    };

    const auto input = Signals::noise (7, numChannels, length, 1.0f);
    for (const auto& c : cases)
    {
        Reference reference[numChannels];
        for (auto& line : reference)
        {
            line.setMaximumDelayInSamples (maximum);
            line.prepare ({ 48000.0, 1, 1 });
        }
        LagrangeDelayLines lines;
        lines.make (numChannels, maximum);

        int differing = 0;
        for (int i = 0; i < length; ++i)
        {
            // By sample 500 the ring of about 37 samples has wrapped many times, so the reset has
            // old contents to remove.
            if (i == length / 2) // a reset midway
            {
                lines.clear();
                for (auto& line : reference)
                    line.reset();
            }
            const auto tap = lines.tapAt (c.delayAt (i));
            for (int ch = 0; ch < numChannels; ++ch)
            {
                // The reference gets its delay limited here, while tapAt receives the raw value
                // and must limit it itself: 42.5 has to read like 37.
                const float expected = reference[ch].popSample (0, std::min (c.delayAt (i), (float) maximum));
                const float got = lines.read (ch, tap);
                // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
                differing += std::memcmp (&expected, &got, sizeof (float)) != 0;
                const float next = input.getSample (ch, i) + 0.5f * got;
                reference[ch].pushSample (0, next);
                lines.write (ch, next);
            }
            // The channels share one position, so it moves only after both have been written.
            lines.advance();
        }
        EXPECT_EQ (differing, 0) << c.what;
    }
}

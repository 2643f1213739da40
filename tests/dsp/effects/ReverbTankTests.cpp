#include "dsp/effects/ReverbTank.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
enum class TankChannels
{
    stereo,
    mono,
    eitherPerBlock // each block mono or stereo at random: a side left alone must resume where it stopped
};

struct TankScenario
{
    const char* name;
    double rate;
    TankChannels channels;
    int longestBlock;
};

juce::Reverb::Parameters randomTankParameters (juce::Random& random)
{
    juce::Reverb::Parameters p;
    p.roomSize = random.nextFloat();
    p.damping = random.nextFloat();
    p.wetLevel = random.nextFloat();
    p.dryLevel = random.nextFloat();
    p.width = random.nextFloat();
    p.freezeMode = random.nextInt (8) == 0 ? 1.0f : 0.0f;
    return p;
}

/** The index of the first sample whose bits differ, or -1. */
int firstDifference (const float* a, const float* b, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (std::memcmp (a + i, b + i, sizeof (float)) != 0)
            return i;
    return -1;
}
} // namespace

// The tank against the framework's reverb fed the same calls: bursts of noise and long silences (the tails decay far
// past the denormal range), settings changing mid-stream so the glides run, resets, and blocks of every length from
// one sample on, over several moves of the lines. Every output sample must have the same bits.
TEST (ReverbTank, GivesTheFrameworksReverbBitForBit)
{
    const TankScenario scenarios[] = {
        { "stereo 48k", 48000.0, TankChannels::stereo, 700 },
        { "mono 48k", 48000.0, TankChannels::mono, 700 },
        { "mixed 44.1k", 44100.0, TankChannels::eitherPerBlock, 300 },
        { "stereo 96k", 96000.0, TankChannels::stereo, 2048 },
        { "stereo 22.05k, short lines", 22050.0, TankChannels::stereo, 200 },
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.name);
        juce::Random random (17);
        auto reference = std::make_unique<juce::Reverb>();
        auto tank = std::make_unique<ReverbTank>();
        reference->setSampleRate (scenario.rate);
        tank->prepare (scenario.rate);

        const int total = (int) (3.0 * scenario.rate);
        juce::AudioBuffer<float> expected (2, scenario.longestBlock), actual (2, scenario.longestBlock);
        int position = 0;
        while (position < total)
        {
            const int length = 1 + random.nextInt (scenario.longestBlock);
            if (random.nextInt (6) == 0)
            {
                const auto p = randomTankParameters (random);
                reference->setParameters (p);
                tank->setParameters (p);
            }
            if (random.nextInt (40) == 0)
            {
                reference->reset();
                tank->reset();
            }

            expected.setSize (2, length, false, false, true);
            const bool loud = (position / 9000) % 3 == 0;
            Signals::fillNoise (expected, random, loud ? 0.8f : 0.0f);
            actual.makeCopyOf (expected, true);

            const bool stereo = scenario.channels == TankChannels::stereo
                                || (scenario.channels == TankChannels::eitherPerBlock && random.nextBool());
            if (stereo)
            {
                reference->processStereo (expected.getWritePointer (0), expected.getWritePointer (1), length);
                tank->processStereo (actual.getWritePointer (0), actual.getWritePointer (1), length);
            }
            else
            {
                reference->processMono (expected.getWritePointer (0), length);
                tank->processMono (actual.getWritePointer (0), length);
            }

            for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
            {
                const int at = firstDifference (expected.getReadPointer (ch), actual.getReadPointer (ch), length);
                ASSERT_EQ (at, -1) << "channel " << ch << ", sample " << position + at << ": "
                                   << expected.getSample (ch, std::max (at, 0)) << " expected, "
                                   << actual.getSample (ch, std::max (at, 0));
            }
            position += length;
        }
    }
}

/*
 * Checks the shifter against numbers worked out by hand. The window and wet rules return plain
 * values, so tables of inputs cover them, while shift and writeHistory work on a ChannelState that
 * carries the ring, its write position and the smoothed window from chunk to chunk. Each test or
 * table case that needs a channel builds its own, so no state leaks between them. shift overwrites
 * the samples it is given, so expectations come from a separate copy or from known figures.
 */
#include "dsp/pitch/LiveSafeShifter.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

// The Live Safe shifter on its own: its window and wet rules, and the pitch it produces from a steady voice.

namespace
{
using HostSettings::rate;

// Passing 0 gives an empty ring. The window starts at 12 ms, 576 samples at 48 kHz, which the
// smoothing test relies on as its starting point.
VocalTuningProcessor::ChannelState preparedChannel (size_t ringLength = 6720)
{
    VocalTuningProcessor::ChannelState channel;
    channel.ring.assign (ringLength, 0.0f);
    channel.windowLength = (float) (0.012 * rate);
    return channel;
}
} // namespace

TEST (LiveSafeShifter, WindowIsTwoPeriodsWithin4To35Milliseconds)
{
    // Two periods of 200 Hz are 2 x 48000 / 200 = 480 samples. For 20 Hz they would be 4800, yet
    // 960 is expected and not the 1680 ceiling: the fallback for no pitch takes precedence over
    // the limits.
    const struct
    {
        float f0;
        float window;
    } cases[] = {
        { 200.0f, 480.0f },    // two periods
        { 20.0f, 960.0f },     // no pitch: 20 ms
        { 0.0f, 960.0f },      //
        { 1000.0f, 192.0f },   // two periods would be 96: held at 4 ms
        { 30.0f, 1680.0f },    // two periods would be 3200: held at 35 ms
        { 447.7f, 214.4294f }, //
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LiveSafeShifter::windowTarget (c.f0, rate), c.window, 1.0e-3f) << c.f0;
}

TEST (LiveSafeShifter, WetOpensWithConfidenceAndTheSizeOfTheCorrection)
{
    // The wet is a product of two ramps: confidence from 0.38 to 0.5, and correction size from 0
    // to 0.08 semitone. For 0.44 and 0.04 that is 0.5 x 0.5 = 0.25.
    const struct
    {
        float confidence, correction, wet;
    } cases[] = {
        { 0.5f, 0.04f, 0.5f },   // fully voiced, half the size that opens it fully
        { 0.44f, 0.04f, 0.25f }, // half voiced
        { 0.38f, 0.04f, 0.0f },  // not voiced
        { 0.2f, 2.0f, 0.0f },    //
        { 0.9f, 0.08f, 1.0f },   //
        { 0.9f, -0.3f, 1.0f },   // either direction
        { 0.9f, 0.0f, 0.0f },    //
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LiveSafeShifter::wetTarget (c.confidence, c.correction), c.wet, 1.0e-5f) << c.confidence << " " << c.correction;
}

TEST (LiveSafeShifter, WetRisesWithTheAttackAndFallsWithTheRelease)
{
    const struct
    {
        const char* what;
        float from, target, attack;
        double timeConstantSeconds;
    } cases[] = {
        { "rising, attack 0", 0.0f, 1.0f, 0.0f, 0.005 },
        { "rising, attack 1", 0.2f, 1.0f, 1.0f, 0.1 },
        { "rising, attack 0.5", 0.0f, 0.5f, 0.5f, 0.005 + 0.095 * 0.25 },
        { "falling, any attack", 1.0f, 0.0f, 0.0f, 0.14 },
    };
    for (const auto& c : cases)
    {
        const int n = 512;
        // An exponential approach over n samples. With attack 0.5 the time constant is 28.75 ms or
        // 1380 samples, so the step is 1 - exp(-512 / 1380), about 0.31, and the wet goes from 0
        // to about 0.155.
        const double step = 1.0 - std::exp (-n / (c.timeConstantSeconds * rate));
        EXPECT_NEAR (LiveSafeShifter::followWet (c.from, c.target, c.attack, n, rate), c.from + (c.target - c.from) * step, 1.0e-5)
            << c.what;
    }
}

TEST (LiveSafeShifter, SmoothedWindowMovesFivePercentPerChunk)
{
    auto channel = preparedChannel();
    std::vector<float> chunk (512, 0.1f);
    const float start = channel.windowLength; // 576
    LiveSafeShifter::shift (channel, chunk.data(), 512, 480.0f, { 0.5f, 0.5f }, { 1.0f, 1.0f });
    EXPECT_FLOAT_EQ (channel.windowLength, start + (480.0f - start) * 0.05f);
    LiveSafeShifter::shift (channel, chunk.data(), 512, 480.0f, { 0.5f, 0.5f }, { 1.0f, 1.0f });
    // The gap of 96 samples shrinks by 0.95 per call: 576, 571.2, then 566.64.
    EXPECT_NEAR (channel.windowLength, 480.0f + (start - 480.0f) * 0.95f * 0.95f, 1.0e-3f);
}

TEST (LiveSafeShifter, WithoutWetOrRingTheShiftedSignalIsNotHeard)
{
    const struct
    {
        const char* what;
        size_t ringLength;
        float wet;
        float dryShare; // of the input left in the output
    } cases[] = {
        { "wet 0", 6720, 0.0f, 1.0f },
        { "no ring", 0, 1.0f, 1.0f },
        { "a ring too short to read: the shifted part is silent", 2, 0.25f, 0.75f },
    };
    const auto voice = Signals::harmonicComplex (1, 512, 220.0, rate);
    for (const auto& c : cases)
    {
        auto channel = preparedChannel (c.ringLength);
        auto chunk = voice;
        LiveSafeShifter::shift (channel, chunk.getWritePointer (0), 512, 436.0f, { -1.0f, -1.0f }, { c.wet, c.wet });
        for (int i = 0; i < 512; ++i)
            ASSERT_FLOAT_EQ (chunk.getSample (0, i), c.dryShare * voice.getSample (0, i)) << c.what << " at " << i;
    }
}

TEST (LiveSafeShifter, HistoryKeepsTheRingCurrentWithoutChangingTheChunk)
{
    auto channel = preparedChannel (8);
    const float samples[] = { 1, 2, 3, 4, 5 };
    LiveSafeShifter::writeHistory (channel, samples, 5);
    LiveSafeShifter::writeHistory (channel, samples, 5);
    EXPECT_EQ (channel.writeIndex, 2);
    // The second write fills slots 5 to 7 with 1, 2, 3 and wraps to put 4, 5 in slots 0 and 1;
    // slots 2 to 4 keep the first write.
    EXPECT_EQ (channel.ring, (std::vector<float> { 4, 5, 3, 4, 5, 1, 2, 3 }));
    EXPECT_EQ (channel.phase, 0.0f);
}

TEST (LiveSafeShifter, ShiftsASteadyVoiceByTheCorrection)
{
    // A vowel 30 cents sharp of A4, shifted chunk by chunk with a steady correction and full wet; the pitch of the
    // last 1.4 s is measured with a long FFT.
    const double f0 = 447.7;
    const int length = 2 * (int) rate;
    for (float correction : { -0.3f, 1.0f, -2.0f, 0.02f })
    {
        auto voice = Signals::harmonicComplex (1, length, f0, rate);
        auto channel = preparedChannel();
        const float window = LiveSafeShifter::windowTarget ((float) f0, rate);
        for (int start = 0; start < length; start += 512)
            LiveSafeShifter::shift (channel, voice.getWritePointer (0, start), std::min (512, length - start), window,
                                    { correction, correction }, { 1.0f, 1.0f });

        const int measured = 65536;
        // The outputs lie between about 399 and 474 Hz, so the search range holds the fundamental
        // but not its second harmonic.
        const double out = Measures::peakFrequency (voice.getReadPointer (0, length - measured), measured, rate, 300.0, 600.0);
        // The smallest correction, 0.02 semitone, is 2 cents, more than the tolerance, so an
        // unshifted voice would fail it.
        EXPECT_NEAR (Measures::cents (out, f0), 100.0 * correction, 1.5) << correction;
    }
}

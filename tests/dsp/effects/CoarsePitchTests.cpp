/*
 * Checks a pitch tracker through the period it returns after a block of samples. A helper cuts a
 * signal into blocks, feeds them in order and collects the periods, which the tests compare with
 * rate / f0, with the period the tracker starts from, or with those of a second tracker. The
 * tracker carries its state from block to block, so a test prepares its own before the first call,
 * and a reused tracker still holds what it heard before.
 */
#include "dsp/effects/CoarsePitch.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
/** The periods the tracker returns after every block of a signal's first channel. */
std::vector<float> periodsOf (CoarsePitch& tracker, const juce::AudioBuffer<float>& signal, int blockLength)
{
    std::vector<float> periods;
    // The last block is cut to what remains: 24000 samples in blocks of 512 give 47 periods, the
    // last after 448 samples. A blockLength of 0 would never end the loop.
    for (int start = 0; start < signal.getNumSamples(); start += blockLength)
        periods.push_back (tracker.process (signal.getReadPointer (0, start), std::min (blockLength, signal.getNumSamples() - start)));
    return periods;
}
} // namespace

TEST (CoarsePitch, LagsAndHopFollowTheRate)
{
    struct Case
    {
        double rate;
        int minimumLag, maximumLag, hop;
        float period;
    };
    // The expected periods are rate / 160, such as 48000 / 160 = 300, and the hops are 12 ms cut
    // to whole samples: 0.012 x 44100 = 529.2 gives 529. A rate of 0 must yield the figures of
    // 44100 Hz.
    const Case cases[] = { { 44100.0, 22, 315, 529, 275.625f }, { 48000.0, 24, 342, 576, 300.0f }, { 8000.0, 4, 57, 96, 50.0f }, { 0.0, 22, 315, 529, 275.625f } };
    for (const auto& c : cases)
    {
        CoarsePitch tracker;
        tracker.prepare (c.rate);
        EXPECT_EQ (tracker.getMinimumLag(), c.minimumLag) << c.rate;
        EXPECT_EQ (tracker.getMaximumLag(), c.maximumLag) << c.rate;
        EXPECT_EQ (tracker.getHop(), c.hop) << c.rate;
        EXPECT_FLOAT_EQ (tracker.getPeriod(), c.period) << c.rate;
    }
}

TEST (CoarsePitch, FindsThePeriodOfAVoiceWithinTwoSamples)
{
    for (double rate : { 44100.0, 48000.0 })
        for (double f0 : { 80.0, 110.0, 200.0, 330.0, 600.0 })
        {
            CoarsePitch tracker;
            tracker.prepare (rate);
            const auto voice = Signals::harmonicComplex (1, (int) rate, f0, rate);
            const auto periods = periodsOf (tracker, voice, 256);
            EXPECT_NEAR (periods.back(), rate / f0, 2.0) << rate << " Hz, " << f0 << " Hz";
        }
}

TEST (CoarsePitch, ExactlyPeriodicVoiceNeverJumpsAnOctave)
{
    // At 48 kHz a 200 Hz or 240 Hz voice repeats every 240 or 200 samples, whole numbers on the half-rate data too: the
    // dips at the period and at twice the period are both rounding noise, and only a clear margin keeps the octave.
    constexpr double rate = 48000.0;
    for (double f0 : { 200.0, 240.0 })
    {
        CoarsePitch tracker;
        tracker.prepare (rate);
        const auto voice = Signals::harmonicComplex (1, (int) (5.0 * rate), f0, rate);
        const auto periods = periodsOf (tracker, voice, 128);
        // Skips the first half second, 187 of the 1875 blocks. The shortest and longest of the
        // rest bound all the others, so a single jump to 480 or 120 samples at 200 Hz fails the
        // test.
        const auto settled = std::vector<float> (periods.begin() + (int) (0.5 * rate / 128), periods.end());
        const auto [shortest, longest] = std::minmax_element (settled.begin(), settled.end());
        EXPECT_NEAR (*shortest, rate / f0, 1.0) << f0 << " Hz";
        EXPECT_NEAR (*longest, rate / f0, 1.0) << f0 << " Hz";
    }
}

TEST (CoarsePitch, KeepsItsPeriodWithoutAClearDipAndAfterBadSamples)
{
    constexpr double rate = 48000.0;
    CoarsePitch tracker;
    tracker.prepare (rate);
    const auto silence = Signals::constant (1, 24000, 0.0f);
    EXPECT_FLOAT_EQ (periodsOf (tracker, silence, 512).back(), 300.0f);

    const auto noise = Signals::noise (3, 1, 24000, 0.5f);
    EXPECT_FLOAT_EQ (periodsOf (tracker, noise, 512).back(), 300.0f) << "white noise has no dip below 0.15";

    auto voice = Signals::harmonicComplex (1, 48000, 160.0, rate);
    voice.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
    voice.setSample (0, 20000, INFINITY);
    // A NaN period would fail here too, since a comparison with NaN is false.
    EXPECT_NEAR (periodsOf (tracker, voice, 512).back(), 300.0f, 2.0f);
}

TEST (CoarsePitch, AnalysesFallOnTheSameSamplesInAnyBlocks)
{
    const auto voice = Signals::speechLikeBursts (1, 96000, 48000.0, 7);
    std::vector<float> perSample;
    CoarsePitch tracker;
    tracker.prepare (48000.0);
    for (int i = 0; i < voice.getNumSamples(); ++i)
        perSample.push_back (tracker.process (voice.getReadPointer (0, i), 1));

    for (int blockLength : { 17, 64, 1000 })
    {
        CoarsePitch blocked;
        blocked.prepare (48000.0);
        const auto periods = periodsOf (blocked, voice, blockLength);
        for (size_t b = 0; b < periods.size(); ++b)
        {
            // Block 0 of 17 samples is matched with perSample[16]. The limit covers a short last
            // block: 96000 samples leave one over after 5647 blocks of 17.
            const size_t last = std::min ((b + 1) * (size_t) blockLength, perSample.size()) - 1;
            ASSERT_EQ (periods[b], perSample[last]) << "blocks of " << blockLength << ", block " << b;
        }
    }
}

TEST (CoarsePitch, ResetReturnsToThePreparedState)
{
    const auto voice = Signals::harmonicComplex (1, 48000, 150.0, 48000.0);
    CoarsePitch fresh, reused;
    fresh.prepare (48000.0);
    reused.prepare (48000.0);
    // A voice of another pitch fills the tracker first, so that state surviving reset() can show
    // in the exact comparison below.
    periodsOf (reused, Signals::harmonicComplex (1, 30000, 310.0, 48000.0), 512);
    reused.reset();
    EXPECT_FLOAT_EQ (reused.getPeriod(), 300.0f);
    EXPECT_EQ (periodsOf (reused, voice, 512), periodsOf (fresh, voice, 512));
}

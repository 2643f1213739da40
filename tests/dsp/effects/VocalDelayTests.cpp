/*
 * Runs impulses, noise and tones through the delay and checks where its echoes land, how loud they
 * are and that they stay finite. Most tests prepare a delay, render a whole buffer in place block
 * by block, and then measure the result by peak position, RMS or exact comparison. The order of
 * calls matters throughout: the first block after a prepare or a reset takes its echo time at
 * once, while a later change glides. Lines made on demand add one more step, since a block must
 * have asked for them before they can be made.
 */
#include "dsp/effects/VocalDelay.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using HostSettings::rate;

/** A single clean echo: Digital, no feedback, all wet, neutral tone. */
VocalDelay::Params singleEcho (float timeMs)
{
    // Fields not set here keep their defaults, so a test changes only what it is about.
    VocalDelay::Params p;
    p.mode = VocalDelay::digital;
    p.timeMs = timeMs;
    p.feedback = 0.0f;
    p.mix = 1.0f;
    return p;
}

/** Runs a whole buffer through the delay in blocks of blockSize. */
void render (VocalDelay& delay, juce::AudioBuffer<float>& buffer, const VocalDelay::Params& params, double tempo = 120.0,
             int blockSize = 512)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // A view onto the buffer's own samples, not a copy, so processing it writes the result
        // back in place. The last block may be shorter.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (blockSize, buffer.getNumSamples() - start));
        delay.process (block, params, tempo);
    }
}

/** The sample, after the dry impulse at 0, where the output is largest. */
int echoPeakPosition (const juce::AudioBuffer<float>& out, int channel = 0)
{
    // Starting at 1 leaves the dry impulse out. Of equal peaks the first is kept, and a silent
    // buffer gives 1.
    int best = 1;
    for (int i = 1; i < out.getNumSamples(); ++i)
        if (std::abs (out.getSample (channel, i)) > std::abs (out.getSample (channel, best)))
            best = i;
    return best;
}

double energyAround (const juce::AudioBuffer<float>& out, int channel, int centre, int halfWidth = 200)
{
    // An RMS, by default over 400 samples from centre - 200. Near the start the window is moved to
    // 0, not shortened, so the buffer must reach far enough past the centre.
    return Measures::rms (out, channel, std::max (0, centre - halfWidth), 2 * halfWidth);
}
} // namespace

TEST (VocalDelay, EchoTimeFollowsTheTempoTheDivisionAndTheSlapbackLimits)
{
    auto synced = [] (int division, VocalDelay::Mode mode = VocalDelay::digital)
    {
        VocalDelay::Params p;
        p.sync = true;
        p.division = division;
        p.mode = mode;
        return p;
    };
    auto free = [] (float ms, VocalDelay::Mode mode)
    {
        VocalDelay::Params p;
        p.timeMs = ms;
        p.mode = mode;
        return p;
    };

    struct Case
    {
        const char* what;
        VocalDelay::Params params;
        double tempo, expectedMs;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A quarter lasts 60000 / tempo ms, so 90 BPM gives 666.67, and a division scales that: 1/8T
    // at 120 is 500 / 3 = 166.67. Tempos that cannot be used fall back to 120 BPM, hence the 500
    // ms. Slapback's limits of 40 and 160 ms come after the sync, which is why its synced quarter
    // of 500 ms ends at 160.
    const Case cases[] = {
        { "1/4 at 120", synced (0), 120.0, 500.0 },
        { "1/4. at 120", synced (1), 120.0, 750.0 },
        { "1/8 at 120", synced (2), 120.0, 250.0 },
        { "1/8. at 120", synced (3), 120.0, 375.0 },
        { "1/8T at 120", synced (4), 120.0, 166.6667 },
        { "1/16 at 120", synced (5), 120.0, 125.0 },
        { "1/4 at 90", synced (0), 90.0, 666.6667 },
        { "no host tempo", synced (0), 0.0, 500.0 },
        { "1 BPM counts as none", synced (0), 1.0, 500.0 },
        { "negative tempo", synced (0), -60.0, 500.0 },
        { "infinite tempo", synced (0), inf, 500.0 },
        { "NaN tempo", synced (0), std::nan (""), 500.0 },
        { "free time ignores the tempo", free (300.0f, VocalDelay::digital), 90.0, 300.0 },
        { "Slapback 30 ms", free (30.0f, VocalDelay::slapback), 120.0, 40.0 },
        { "Slapback 300 ms", free (300.0f, VocalDelay::slapback), 120.0, 160.0 },
        { "Slapback synced 1/4 at 120", synced (0, VocalDelay::slapback), 120.0, 160.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (VocalDelay::echoTimeMs (c.params, c.tempo), c.expectedMs, 1.0e-3) << c.what;

    VocalDelay delay;
    delay.prepare (rate, 2, 0.3f);
    // At 48 kHz, 1.9 s is 91200 samples, so 2000 ms is cut to the same length as 1900 ms. At the
    // other end the delay is at least one sample: 0.001 ms would be 0.048 samples and becomes 1.
    EXPECT_EQ (delay.targetDelaySamples (2000.0), 91200); // 1.9 s at most
    EXPECT_EQ (delay.targetDelaySamples (1900.0), 91200);
    EXPECT_EQ (delay.targetDelaySamples (125.0), 6000);
    EXPECT_EQ (delay.targetDelaySamples (0.0), 1);
    EXPECT_EQ (delay.targetDelaySamples (0.001), 1);
}

TEST (VocalDelay, ImpulseResponsePeaksWithinOneSampleOfTheDelay)
{
    VocalDelay delay;
    const auto check = [&] (const VocalDelay::Params& params, double tempo, const std::string& what)
    {
        // The expected time is worked out here from its own table of factors rather than taken
        // from echoTimeMs, so an error there cannot hide itself. The tempo is divided by as it is,
        // so synced cases need a usable one.
        const double expectedMs = params.sync ? 60000.0 / tempo * std::array<double, 6> { 1.0, 1.5, 0.5, 0.75, 1.0 / 3.0, 0.25 }[(size_t) params.division]
                                              : (double) params.timeMs;
        // The cap makes 1999 and 2000 ms both expect 91200 samples.
        const double expected = std::min (expectedMs * 0.001 * rate, 1.9 * rate);

        // Prepared anew for each case, so that the time jumps to its target. A glide from the
        // previous case's time would move the peak. The 2000 extra samples leave room for the echo
        // after the longest delay.
        delay.prepare (rate, 1, params.mix);
        auto buffer = Signals::impulse (1, (int) expected + 2000);
        render (delay, buffer, params, tempo);
        // One sample of tolerance covers targets between two samples: 1/8T at 90 BPM is 222.22 ms,
        // or 10666.67 samples.
        EXPECT_NEAR (echoPeakPosition (buffer), expected, 1.0) << what;
    };

    for (float ms : { 1.0f, 10.0f, 50.0f, 125.0f, 300.0f, 1000.0f, 1999.0f, 2000.0f })
        check (singleEcho (ms), 120.0, "free " + std::to_string (ms) + " ms");

    for (double tempo : { 90.0, 120.0 })
        for (int division = 0; division < 6; ++division)
        {
            auto params = singleEcho (300.0f);
            params.sync = true;
            params.division = division;
            check (params, tempo, "division " + std::to_string (division) + " at " + std::to_string (tempo));
        }
}

TEST (VocalDelay, SlapbackFeedbackActsAsAtMostPointTwo)
{
    auto run = [] (float feedback)
    {
        VocalDelay delay;
        delay.prepare (rate, 1, 1.0f);
        VocalDelay::Params p;
        p.mode = VocalDelay::slapback;
        p.timeMs = 100.0f;
        p.feedback = feedback;
        p.mix = 1.0f;
        // The same seed gives each run the same noise, so the outputs can be compared sample for
        // sample.
        auto buffer = Signals::noise (3, 1, 48000, 0.5f);
        render (delay, buffer, p);
        return buffer;
    };

    const auto capped = run (0.95f);
    const auto atLimit = run (0.2f);
    const auto below = run (0.1f);
    for (int i = 0; i < capped.getNumSamples(); ++i)
        ASSERT_EQ (capped.getSample (0, i), atLimit.getSample (0, i)) << i;
    // Without this check the equality above would also pass if Slapback ignored its feedback
    // altogether.
    EXPECT_GT (Measures::rms (atLimit), Measures::rms (below));
}

TEST (VocalDelay, TimeGlidesOverFortyMillisecondsExceptFromTheResetState)
{
    VocalDelay delay;
    delay.prepare (rate, 1, 0.3f);
    juce::AudioBuffer<float> silence (1, 1920); // 40 ms
    silence.clear();

    delay.process (silence, singleEcho (100.0f), 120.0);
    EXPECT_NEAR (delay.currentDelaySamples(), 4800.0, 1.0e-6) << "from the reset state the time jumps";

    delay.process (silence, singleEcho (200.0f), 120.0);
    // The block is as long as the time constant, so the glide covers 1 - 1/e of the way: 4800 +
    // 0.632 x 4800, about 7834 samples.
    EXPECT_NEAR (delay.currentDelaySamples(), 4800.0 + 4800.0 * (1.0 - std::exp (-1.0)), 10.0) << "one time constant";

    // Another 25 time constants, one second, leave far less than half a sample to go.
    for (int n = 0; n < 25; ++n)
        delay.process (silence, singleEcho (200.0f), 120.0);
    EXPECT_NEAR (delay.currentDelaySamples(), 9600.0, 0.5);

    delay.reset();
    // A current delay of 0 is the reset state. From there the next block must reach 50 ms, 2400
    // samples, without gliding from the old 9600.
    EXPECT_EQ (delay.currentDelaySamples(), 0.0);
    delay.process (silence, singleEcho (50.0f), 120.0);
    EXPECT_NEAR (delay.currentDelaySamples(), 2400.0, 1.0e-6) << "after a reset the time jumps again";
}

TEST (VocalDelay, WidthSendsTheFeedbackToTheOtherSideAndMonoKeepsItsOwn)
{
    constexpr int d = 4800; // 100 ms
    auto run = [] (float width, int numChannels)
    {
        VocalDelay delay;
        delay.prepare (rate, 2, 1.0f);
        auto p = singleEcho (100.0f);
        p.feedback = 0.5f;
        p.width = width;
        // Long enough for three echoes, at 4800, 9600 and 14400 samples, with the measuring window
        // around each.
        juce::AudioBuffer<float> buffer (numChannels, 4 * d + 1000);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f); // the left side only
        render (delay, buffer, p);
        return buffer;
    };

    // At full width the echoes alternate: left at d, right at 2d, left at 3d. Each time the
    // opposite side must be practically silent. The lower bounds drop from echo to echo because
    // the feedback halves the level on each pass.
    const auto pingPong = run (1.0f, 2);
    EXPECT_GT (energyAround (pingPong, 0, d), 1.0e-3);
    EXPECT_LT (energyAround (pingPong, 1, d), 1.0e-7);
    EXPECT_GT (energyAround (pingPong, 1, 2 * d), 1.0e-4);
    EXPECT_LT (energyAround (pingPong, 0, 2 * d), 1.0e-7);
    EXPECT_GT (energyAround (pingPong, 0, 3 * d), 1.0e-5);
    EXPECT_LT (energyAround (pingPong, 1, 3 * d), 1.0e-7);

    // At zero width each repeat stays on the side it came from, so the right side stays empty
    // throughout.
    const auto ownSide = run (0.0f, 2);
    for (int k = 1; k <= 3; ++k)
    {
        EXPECT_GT (energyAround (ownSide, 0, k * d), 1.0e-5) << k;
        EXPECT_LT (energyAround (ownSide, 1, k * d), 1.0e-7) << k;
    }

    const auto mono = run (1.0f, 1); // the width has nothing to send to
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR (energyAround (mono, 0, k * d), energyAround (ownSide, 0, k * d), 1.0e-6) << k;
}

TEST (VocalDelay, DuckingLowersTheEchoesWhileTheVoiceIsLoudOnly)
{
    // One second of a steady voice, then silence; the wet part is the output minus the voice.
    auto wet = [] (float duck)
    {
        VocalDelay delay;
        delay.prepare (rate, 1, 0.5f);
        auto p = singleEcho (150.0f);
        p.feedback = 0.6f;
        p.mix = 0.5f;
        p.duck = duck;
        auto voice = Signals::sine (1, 144000, 220.0, rate, 0.5f);
        // The voice stops after one second. From there on, what is heard is the tail that the
        // feedback keeps going.
        for (int i = 48000; i < voice.getNumSamples(); ++i)
            voice.setSample (0, i, 0.0f);
        juce::AudioBuffer<float> out;
        out.makeCopyOf (voice);
        render (delay, out, p);
        // Taking the whole voice away leaves only the echoes provided that the dry voice passes at
        // full level at a mix of 0.5.
        out.addFrom (0, 0, voice, 0, 0, voice.getNumSamples(), -1.0f);
        return out;
    };

    const auto open = wet (0.0f);
    const auto ducked = wet (1.0f);
    // Comparing the same half second of both runs cancels the echoes' own level and leaves the
    // ducking's gain. -16 dB is a factor of about 0.16.
    const double duringVoice = Measures::decibels (Measures::rms (ducked, 0, 24000, 24000) / Measures::rms (open, 0, 24000, 24000));
    // Measured from one second after the voice has ended, when the ducking has let go. A ratio
    // near 0 dB also shows that the repeats in the line were not lowered: ducking inside the
    // feedback loop would have left a quieter tail.
    const double afterVoice = Measures::decibels (Measures::rms (ducked, 0, 96000, 24000) / Measures::rms (open, 0, 96000, 24000));
    EXPECT_NEAR (duringVoice, -16.0, 1.5);
    EXPECT_NEAR (afterVoice, 0.0, 1.5);
}

TEST (VocalDelay, ResetSilencesTheEchoesAndMoreChannelsThanLinesAreLeftAlone)
{
    VocalDelay delay;
    delay.prepare (rate, 1, 1.0f);
    auto p = singleEcho (50.0f);
    p.feedback = 0.9f;
    // 100 ms of noise against a 50 ms delay with strong feedback, so the lines are full of echoes
    // when the reset comes.
    auto buffer = Signals::noise (5, 1, 4800, 0.5f);
    render (delay, buffer, p);

    delay.reset();
    juce::AudioBuffer<float> silence (1, 24000);
    silence.clear();
    render (delay, silence, p);
    EXPECT_EQ (Measures::peak (silence, 0, 0, silence.getNumSamples()), 0.0f);

    // The delay was prepared for one channel, so a block of two must come back untouched. The
    // second buffer comes from the same seed and serves as the copy to compare with.
    auto stereo = Signals::noise (6, 2, 512, 0.5f);
    const auto before = Signals::noise (6, 2, 512, 0.5f);
    delay.process (stereo, p, 120.0);
    EXPECT_EQ (Measures::largestDifference (stereo, before), 0.0f);
}

TEST (VocalDelay, StaysFiniteAndBoundedAtEveryExtremeAndWithNonFiniteInput)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Extreme 0 runs in free time at 1 ms, where the tempo has no say. Extreme 1 is synced to
    // 1/16: tempos of 0 and infinity fall back to 120 BPM, or 125 ms, and 1000 BPM gives 15 ms.
    // Slapback then limits these times to its own range.
    for (int mode = 0; mode < 4; ++mode)
        for (int extreme = 0; extreme < 2; ++extreme)
            for (double tempo : { 0.0, inf, 1000.0 })
            {
                const auto high = (float) extreme;
                VocalDelay::Params p;
                p.mode = mode;
                p.sync = extreme == 1;
                p.division = extreme == 1 ? 5 : 0;
                p.timeMs = extreme == 1 ? 2000.0f : 1.0f;
                p.feedback = 0.95f;
                p.tone = p.saturation = p.duck = p.width = high;
                p.mix = 1.0f;

                // A new delay for each combination, so that nothing left by one can reach the
                // next.
                VocalDelay delay;
                delay.prepare (rate, 2, 1.0f);
                auto buffer = Signals::noise (7, 2, 96000, 1.0f);
                // Both bad samples fall in the first block of 256. With 0.95 feedback, a NaN let
                // into a line would keep coming round for the rest of the two seconds.
                buffer.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
                buffer.setSample (1, 200, std::numeric_limits<float>::infinity());
                render (delay, buffer, p, tempo, 256);

                bool finite = true;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        finite = finite && std::isfinite (buffer.getSample (ch, i));
                EXPECT_TRUE (finite) << "mode " << mode << " extreme " << extreme << " tempo " << tempo;
                EXPECT_LT (buffer.getMagnitude (0, buffer.getNumSamples()), 5.0f) << "mode " << mode << " extreme " << extreme;
            }
}

TEST (VocalDelay, DigitalAtFullFeedbackStaysBoundedForAMinute)
{
    VocalDelay delay;
    delay.prepare (rate, 2, 1.0f);
    auto p = singleEcho (250.0f);
    p.feedback = 0.95f;

    juce::Random random (8);
    juce::AudioBuffer<float> block (2, 480);
    float largest = 0.0f;
    double lastSecondSquares = 0.0;
    // 480 samples are 10 ms, so 100 blocks make a second and 6000 a minute.
    const int blocks = 60 * 100;
    for (int n = 0; n < blocks; ++n)
    {
        // The block is processed in place, so it needs fresh noise each time. Otherwise the last
        // output would be fed in again.
        Signals::fillNoise (block, random, 0.5f);
        delay.process (block, p, 120.0);
        largest = std::max (largest, block.getMagnitude (0, block.getNumSamples()));
        // Averages the mean squares of the last 100 blocks. Its root is the RMS of the last
        // second, which shows a slow build-up that the peak bound alone could miss. Uncorrelated
        // repeats at 0.95 add up to about 1 / sqrt (1 - 0.95 x 0.95), or 3.2 times the RMS of a
        // single pass.
        if (n >= blocks - 100)
            lastSecondSquares += std::pow (Measures::rms (block), 2.0) / 100.0;
    }
    EXPECT_TRUE (std::isfinite (largest));
    EXPECT_LT (largest, 5.0f);
    EXPECT_LT (std::sqrt (lastSecondSquares), 1.0);
}

TEST (VocalDelay, LinesMadeOnDemandComeWhenAskedForAndTheVoicePassesWithoutEchoesUntilThen)
{
    const auto params = singleEcho (100.0f);
    const int echoAt = (int) (0.1 * rate);
    VocalDelay delay;
    for (int preparation = 0; preparation < 2; ++preparation) // the second lets the first one's lines go
    {
        // With the last argument true, prepare makes no lines. makeLines then refuses until a
        // processed block has asked for them, and refuses again once they are there.
        delay.prepare (rate, 2, params.mix, true);
        EXPECT_FALSE (delay.hasLines()) << preparation;
        EXPECT_FALSE (delay.makeLines()) << "nothing asked for them yet";

        auto before = Signals::impulse (2, echoAt + 2000);
        // The impulse must come through unchanged even though the mix is fully wet: while the
        // lines are missing, the mix must not take the dry voice away.
        const auto dry = before;
        render (delay, before, params);
        EXPECT_FALSE (delay.hasLines());
        EXPECT_EQ (Measures::largestDifference (before, dry), 0.0f) << "no echoes while the lines are missing";

        ASSERT_TRUE (delay.makeLines()) << "the blocks asked for them";
        EXPECT_TRUE (delay.hasLines());
        EXPECT_FALSE (delay.makeLines()) << "made once";
        auto after = Signals::impulse (2, echoAt + 2000);
        render (delay, after, params);
        // Exact here, without the one sample of tolerance used elsewhere, as 100 ms is a whole
        // 4800 samples. Making the lines late must not shift the echo.
        EXPECT_EQ (echoPeakPosition (after, 0), echoAt) << "the echo keeps its time to the sample";
        EXPECT_EQ (echoPeakPosition (after, 1), echoAt);
    }

    delay.prepare (rate, 2, params.mix); // made at once, unasked
    EXPECT_TRUE (delay.hasLines());
    EXPECT_FALSE (delay.makeLines());
}

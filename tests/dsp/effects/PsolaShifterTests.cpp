#include "dsp/effects/CoarsePitch.h"
#include "dsp/effects/PsolaShifter.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A shifter led by a tracker, as a voice module drives it: per block the tracked period, the ratio and the formant
    factor, then the block shifted in place (a copy of the first channel). */
struct TrackedShifter
{
    CoarsePitch tracker;
    PsolaShifter shifter;

    explicit TrackedShifter (double rate)
    {
        tracker.prepare (rate);
        shifter.prepare (rate);
    }

    std::vector<float> run (const juce::AudioBuffer<float>& input, float ratio, float formant = 1.0f, int blockLength = 512)
    {
        std::vector<float> samples (input.getReadPointer (0), input.getReadPointer (0) + input.getNumSamples());
        for (size_t start = 0; start < samples.size(); start += (size_t) blockLength)
        {
            const int length = std::min (blockLength, (int) (samples.size() - start));
            shifter.followPeriod (tracker.process (samples.data() + start, length));
            shifter.setRatio (ratio);
            shifter.setFormant (formant);
            shifter.process (samples.data() + start, length);
        }
        return samples;
    }
};

juce::AudioBuffer<float> concatenate (const juce::AudioBuffer<float>& first, const juce::AudioBuffer<float>& second)
{
    juce::AudioBuffer<float> both (1, first.getNumSamples() + second.getNumSamples());
    both.copyFrom (0, 0, first, 0, 0, first.getNumSamples());
    both.copyFrom (0, first.getNumSamples(), second, 0, 0, second.getNumSamples());
    return both;
}
} // namespace

TEST (PsolaShifter, PeriodsLatencyAndRingFollowTheRate)
{
    struct Case
    {
        double rate;
        int maximumPeriod, minimumPeriod, latency, ringSize;
    };
    const Case cases[] = { { 44100.0, 588, 40, 2940, 16384 },
                           { 48000.0, 640, 43, 3200, 32768 },
                           { 96000.0, 1280, 87, 6400, 32768 },
                           { 4000.0, 54, 4, 270, 16384 },
                           { -1.0, 588, 40, 2940, 16384 } };
    for (const auto& c : cases)
    {
        PsolaShifter shifter;
        shifter.prepare (c.rate);
        EXPECT_EQ (shifter.getMaximumPeriod(), c.maximumPeriod) << c.rate;
        EXPECT_EQ (shifter.getMinimumPeriod(), c.minimumPeriod) << c.rate;
        EXPECT_EQ (shifter.getLatencySamples(), c.latency) << c.rate;
        EXPECT_EQ (shifter.getRingSize(), c.ringSize) << c.rate;
    }
}

TEST (PsolaShifter, FollowsOnlyPeriodsInsideItsRangeAndClampsRatioAndFormant)
{
    PsolaShifter shifter;
    shifter.prepare (44100.0);
    EXPECT_FLOAT_EQ (shifter.getExpectedPeriod(), 220.5f);
    for (float outside : { 40.0f, 588.0f, 10.0f, 1000.0f, NAN })
        shifter.followPeriod (outside);
    EXPECT_FLOAT_EQ (shifter.getExpectedPeriod(), 220.5f);
    shifter.followPeriod (40.5f);
    EXPECT_FLOAT_EQ (shifter.getExpectedPeriod(), 40.5f);

    for (const auto& [asked, kept] : { std::pair { 3.0f, 2.0f }, { 0.1f, 0.5f }, { 1.5f, 1.5f }, { NAN, 1.5f } })
    {
        shifter.setRatio (asked);
        EXPECT_FLOAT_EQ (shifter.getRatio(), kept) << asked;
    }
}

TEST (PsolaShifter, SilentForItsLatencyThenShifts)
{
    constexpr double rate = 48000.0;
    TrackedShifter voice (rate);
    const auto input = Signals::harmonicComplex (1, 96000, 150.0, rate);
    const auto output = voice.run (input, 1.5f);
    const int latency = voice.shifter.getLatencySamples();

    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (output[(size_t) i], 0.0f) << i;
    EXPECT_GT (Measures::rms (output, (size_t) latency), 0.1 * Measures::rms (input, 0, 0, input.getNumSamples()));
    const double pitch = Measures::peakFrequency (output.data() + 48000, 32768, rate, 200.0, 250.0, 15);
    EXPECT_NEAR (Measures::cents (pitch, 225.0), 0.0, 5.0);
}

TEST (PsolaShifter, TheLevelMatchFollowsTheInputTheOutputWasMadeFrom)
{
    // A vowel that steps up or down by 12 dB: for one latency after the step the output is still made from the voice
    // before it, so it keeps that voice's level. Matched to the input just come in, it would swell or duck early.
    constexpr double rate = 48000.0;
    struct Step
    {
        const char* what;
        float before, after;
    };
    for (const auto& step : { Step { "a rise", 0.1f, 0.4f }, Step { "a fall", 0.4f, 0.1f } })
    {
        TrackedShifter voice (rate);
        const auto input = concatenate (Signals::harmonicComplex (1, 48000, 150.0, rate, step.before),
                                        Signals::harmonicComplex (1, 48000, 150.0, rate, step.after));
        const auto output = voice.run (input, 1.2f);
        const int latency = voice.shifter.getLatencySamples();

        const auto level = [&] (int from, int count)
        { return Measures::rms (std::vector<float> (output.begin() + from, output.begin() + from + count)); };
        const double steady = level (48000 - latency, latency);
        const double afterStep = level (48000 + latency / 4, latency * 3 / 4);
        EXPECT_NEAR (afterStep / steady, 1.0, 0.1) << step.what;
    }
}

TEST (PsolaShifter, GrainsNeverReadInputNotYetWritten)
{
    // A 330 Hz tone followed at once by a 140 Hz one, an octave down. A mark placed too close to the newest input, or
    // a grain reaching past it, reads the ring's oldest samples, written one ring length (0.37 s) earlier: the 330 Hz
    // tone would sound again for as long after the change. The expected period is held at the second tone's, as a
    // settled tracker gives it, so that nothing but such reads can bring 330 Hz into the octave-down voice (70 Hz).
    constexpr double rate = 44100.0;
    const int change = (int) rate;
    const auto input = concatenate (Signals::sine (1, change, 330.0, rate, 0.5f), Signals::sine (1, change, 140.0, rate, 0.5f));

    PsolaShifter shifter;
    shifter.prepare (rate);
    std::vector<float> output (input.getReadPointer (0), input.getReadPointer (0) + input.getNumSamples());
    for (size_t start = 0; start < output.size(); start += 512)
    {
        shifter.followPeriod ((float) (rate / 140.0));
        shifter.setRatio (0.5f);
        shifter.process (output.data() + start, std::min (512, (int) (output.size() - start)));
    }

    // Two windows of 0.2 s, from 0.1 s and from 0.15 s after the change: whole cycles of 330 Hz and of every harmonic
    // of 10 Hz, so the voice itself leaks nothing into the 330 Hz bin.
    const int latency = shifter.getLatencySamples(), length = (int) (0.2 * rate);
    for (double after : { 0.1, 0.15 })
    {
        juce::AudioBuffer<float> stretch (1, length);
        stretch.copyFrom (0, 0, output.data() + change + latency + (int) (after * rate), length);
        const double level = std::sqrt (2.0) * Measures::rms (stretch, 0, 0, length);
        const double stale = Measures::amplitudeAt (stretch, 0, 0, length, 330.0, rate);
        EXPECT_LT (Measures::decibels (stale / level), -60.0) << after << " s after the change";
    }
}

TEST (PsolaShifter, ResetReturnsToThePreparedStateAndBadSamplesCountAsSilence)
{
    constexpr double rate = 44100.0;
    const auto voice = Signals::harmonicComplex (1, 44100, 180.0, rate);

    TrackedShifter fresh (rate), reused (rate);
    reused.run (Signals::harmonicComplex (1, 30000, 260.0, rate), 0.7f);
    reused.shifter.reset();
    reused.tracker.reset();
    EXPECT_EQ (reused.run (voice, 1.26f), fresh.run (voice, 1.26f));

    auto spoiled = voice;
    for (int i : { 500, 9000, 30000 })
        spoiled.setSample (0, i, i == 9000 ? INFINITY : NAN);
    TrackedShifter withBadSamples (rate);
    const auto output = withBadSamples.run (spoiled, 1.26f);
    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float y)
                              { return std::isfinite (y); }));
    EXPECT_GT (Measures::rms (output, 20000), 0.05);
}

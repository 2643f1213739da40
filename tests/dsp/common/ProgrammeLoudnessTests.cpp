#include "dsp/common/ProgrammeLoudness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <vector>

namespace
{
/** |H| of the K-weighting at 48 kHz from the coefficients that ITU-R BS.1770-4 prints for that rate. */
double publishedKWeightingGain (double hz)
{
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / 48000.0);
    const auto shelf = (1.53512485958697 - 2.69169618940638 * z1 + 1.19839281085285 * z1 * z1)
                       / (1.0 - 1.69065929318241 * z1 + 0.73248077421585 * z1 * z1);
    const auto highPass = (1.0 - 2.0 * z1 + z1 * z1) / (1.0 - 1.99004745483398 * z1 + 0.99007225036621 * z1 * z1);
    return std::abs (shelf * highPass);
}

struct Segment
{
    double seconds, dbfs;
};

/** A 1 kHz tone, the same on both channels, whose level steps through the segments. */
juce::AudioBuffer<float> steppedTone (const std::vector<Segment>& segments, double rate)
{
    int total = 0;
    for (const auto& s : segments)
        total += (int) (s.seconds * rate);
    juce::AudioBuffer<float> buffer (2, total);
    int position = 0;
    for (const auto& s : segments)
    {
        const int length = (int) (s.seconds * rate);
        const auto tone = Signals::sine (2, length, 1000.0, rate, (float) juce::Decibels::decibelsToGain (s.dbfs), position);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, position, tone, ch, 0, length);
        position += length;
    }
    return buffer;
}

double integratedOf (const juce::AudioBuffer<float>& buffer, double rate)
{
    ProgrammeLoudness meter (rate, buffer.getNumChannels());
    // In uneven pieces, as a file is read block by block.
    for (int start = 0, piece = 1; start < buffer.getNumSamples(); start += piece, piece = piece * 3 % 4099 + 1)
    {
        const juce::AudioBuffer<float> view (const_cast<float* const*> (buffer.getArrayOfReadPointers()), buffer.getNumChannels(),
                                             start, std::min (piece, buffer.getNumSamples() - start));
        meter.add (view, view.getNumSamples());
    }
    return meter.integratedLufs().value_or (-1000.0);
}
} // namespace

TEST (ProgrammeLoudness, TonesReadAsThePublishedKWeightingWeighsThem)
{
    // A stereo tone of amplitude a reads -0.691 + 10 log10 (2 x a^2 / 2 x |H|^2): a 1 kHz tone at -23 dBFS is the
    // standard's -23 LUFS reference.
    constexpr double rate = 48000.0;
    for (const double hz : { 40.0, 100.0, 997.0, 3000.0, 10000.0, 18000.0 })
    {
        const double amplitude = juce::Decibels::decibelsToGain (-23.0);
        const auto tone = Signals::sine (2, (int) (4.0 * rate), hz, rate, (float) amplitude);
        const double expected = -0.691 + 10.0 * std::log10 (amplitude * amplitude * std::pow (publishedKWeightingGain (hz), 2.0));
        EXPECT_NEAR (integratedOf (tone, rate), expected, 0.01) << hz << " Hz";
    }
}

TEST (ProgrammeLoudness, TheReferenceToneReadsTheSameAtEveryRateAndAMonoChannelReadsOneChannelsShare)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto stereo = Signals::sine (2, (int) (4.0 * rate), 997.0, rate, (float) juce::Decibels::decibelsToGain (-23.0));
        EXPECT_NEAR (integratedOf (stereo, rate), -23.0, 0.05) << rate;

        juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
        mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());
        EXPECT_NEAR (integratedOf (mono, rate), -23.0 - 3.01, 0.05) << rate;
    }
}

TEST (ProgrammeLoudness, QuietPassagesFallOutAtTheGates)
{
    // Gating tests 3 and 4 of EBU Tech 3341: passages 13 dB below the programme fall below the relative gate and
    // those below -70 LUFS below the absolute one, so both read -23 LUFS within 0.1 (an ungated mean of the first would
    // read -24.2); passages 4 dB apart both count, with the mean of their powers.
    constexpr double rate = 48000.0;
    struct Case
    {
        std::vector<Segment> segments;
        double expected;
    };
    for (const auto& c : { Case { { { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 } }, -23.0 },
                           Case { { { 10.0, -72.0 }, { 10.0, -36.0 }, { 60.0, -23.0 }, { 10.0, -36.0 }, { 10.0, -72.0 } }, -23.0 },
                           Case { { { 3.0, -30.0 }, { 3.0, -26.0 } }, 10.0 * std::log10 ((std::pow (10.0, -3.0) + std::pow (10.0, -2.6)) / 2.0) } })
        EXPECT_NEAR (integratedOf (steppedTone (c.segments, rate), rate), c.expected, 0.1) << c.segments.size() << " segments";

    EXPECT_FALSE (ProgrammeLoudness (rate, 2).integratedLufs().has_value());
    auto silence = Signals::constant (2, (int) rate, 0.0f);
    ProgrammeLoudness meter (rate, 2);
    meter.add (silence, silence.getNumSamples());
    EXPECT_FALSE (meter.integratedLufs().has_value());
    EXPECT_EQ (meter.truePeakDb(), -std::numeric_limits<double>::infinity());
}

TEST (ProgrammeLoudness, TruePeakFindsThePeaksBetweenTheSamples)
{
    // A tone at a quarter of the rate sampled 45 degrees off its peaks has every sample 3 dB below its peak; the
    // standard's filter reads within 0.2 dB of the peak (it lets 12 kHz through 0.1 dB high at 48 kHz).
    struct Case
    {
        double rate, hz, phase, amplitudeDb;
    };
    for (const auto& c : { Case { 48000.0, 12000.0, 0.25, -6.0 }, Case { 44100.0, 11025.0, 0.25, -1.0 },
                           Case { 48000.0, 12000.0, 0.0, -6.0 }, Case { 48000.0, 997.0, 0.1, 0.0 },
                           Case { 96000.0, 5000.0, 0.3, -3.0 } })
    {
        juce::AudioBuffer<float> tone (2, (int) c.rate);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                tone.setSample (ch, i, (float) (juce::Decibels::decibelsToGain (c.amplitudeDb) * std::sin (juce::MathConstants<double>::twoPi * (c.hz * i / c.rate + c.phase / 2.0))));
        EXPECT_NEAR (ProgrammeLoudness::truePeakDbOf (tone, c.rate), c.amplitudeDb, 0.2) << c.hz << " Hz at " << c.rate;
    }

    // The last sample is followed by silence: a burst that ends on its peak is measured to its end.
    juce::AudioBuffer<float> step (1, 64);
    step.clear();
    step.setSample (0, 63, 0.5f);
    EXPECT_NEAR (ProgrammeLoudness::truePeakDbOf (step, 48000.0), 20.0 * std::log10 (0.5 * 0.9721679687500), 1.0e-6);
}

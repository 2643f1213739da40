#include "dsp/clean/ProDenoise.h"
#include "support/DenoiseFixture.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr int denoiseBlock = 256;

/** A de-noiser prepared at a rate, following its own noise analyzer, with the amount set at once. */
struct Denoiser
{
    ZuvovIvez::NoiseAnalyzer analyzer;
    ZuvovIvez::ProDenoise denoise;
    juce::AudioBuffer<float> deltaBus;
    std::vector<std::vector<float>> input, output, delta; // everything that went in and came out, per channel

    Denoiser (double rate, int channels, float amount, const DenoiseFixture::Profile& profile)
    {
        DenoiseFixture::publish (analyzer, profile);
        DenoiseFixture::follow (denoise, analyzer, rate, channels, amount);
        deltaBus.setSize (channels, denoiseBlock);
        input.resize ((size_t) channels);
        output.resize ((size_t) channels);
        delta.resize ((size_t) channels);
    }

    /** One block through the tool with a fresh delta bus; records input, output and bus. */
    void process (juce::AudioBuffer<float> block)
    {
        const int n = block.getNumSamples();
        for (int c = 0; c < block.getNumChannels(); ++c)
            input[(size_t) c].insert (input[(size_t) c].end(), block.getReadPointer (c), block.getReadPointer (c) + n);

        deltaBus.clear();
        denoise.deltaBus = &deltaBus;
        juce::dsp::AudioBlock<float> audio (block);
        denoise.process (audio);

        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            output[(size_t) c].insert (output[(size_t) c].end(), block.getReadPointer (c), block.getReadPointer (c) + n);
            delta[(size_t) c].insert (delta[(size_t) c].end(), deltaBus.getReadPointer (c), deltaBus.getReadPointer (c) + n);
        }
    }

    void processAll (const juce::AudioBuffer<float>& signal)
    {
        for (int start = 0; start + denoiseBlock <= signal.getNumSamples(); start += denoiseBlock)
        {
            juce::AudioBuffer<float> block (signal.getNumChannels(), denoiseBlock);
            for (int c = 0; c < signal.getNumChannels(); ++c)
                block.copyFrom (c, 0, signal, c, start, denoiseBlock);
            process (block);
        }
    }

    /** The input sample that the output at index i is made of (0 before the line has filled). */
    float delayedInput (size_t channel, size_t i) const
    {
        const auto latency = (size_t) denoise.latencySamples;
        return i >= latency ? input[channel][i - latency] : 0.0f;
    }

    /** The largest |output + delta - delayed input| of a channel. */
    float largestDeltaError (size_t channel) const
    {
        float largest = 0.0f;
        for (size_t i = 0; i < output[channel].size(); ++i)
            largest = std::max (largest, std::abs (output[channel][i] + delta[channel][i] - delayedInput (channel, i)));
        return largest;
    }
};

/** Hum at 50 Hz on its first eight harmonics, each found 10 dB above the noise. */
DenoiseFixture::Profile humProfile (bool withRegion)
{
    auto profile = DenoiseFixture::floorsAt (-40.0f, withRegion);
    profile.humFundamentalHz = 50.0f;
    profile.humLevelDb.fill (10.0f);
    return profile;
}

juce::AudioBuffer<float> humAndNoise (int channels, int numSamples, double rate)
{
    auto signal = Signals::noise (21, channels, numSamples, 0.05f);
    const auto hum = Signals::sine (channels, numSamples, 50.0, rate, 0.2f);
    for (int c = 0; c < channels; ++c)
        signal.addFrom (c, 0, hum, c, 0, numSamples);
    return signal;
}
} // namespace

TEST (ProDenoise, AtNoAmountTheBandStageIsAPureDelayOfItsLatency)
{
    const struct
    {
        double rate;
        int latency;
        bool profile;
    } cases[] = { { 44100.0, 1102, true }, { 48000.0, 1200, true }, { 44100.0, 1102, false }, { 48000.0, 1200, false } };

    for (const auto& c : cases)
    {
        Denoiser d (c.rate, 2, 0.0f, DenoiseFixture::floorsAt (-20.0f, c.profile));
        ASSERT_EQ (d.denoise.latencySamples, c.latency);
        d.processAll (Signals::noise (5, 2, 40 * denoiseBlock, 0.4f));

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < d.output[ch].size(); ++i)
                ASSERT_EQ (d.output[ch][i], d.delayedInput (ch, i)) << c.rate << (c.profile ? " profile " : " adaptive ") << i;

        EXPECT_EQ (d.denoise.profileActive, c.profile);
        if (c.profile)
            EXPECT_EQ (d.denoise.reductionDb, 0.0f);
    }
}

TEST (ProDenoise, AtNoAmountTheNotchesBeforeAndThePresenceAfterStillApply)
{
    // Notches built at an amount of 0.015 stay when it falls to 0 (a change of 0.02 or less rebuilds nothing).
    Denoiser d (48000.0, 2, 0.015f, humProfile (true));
    d.denoise.presence = 1.0f;
    d.process (Signals::noise (1, 2, denoiseBlock, 0.1f));
    ASSERT_EQ (d.denoise.notches.notchCount, 8);

    d.denoise.amount.setCurrentAndTargetValue (0.0f);
    ZuvovIvez::HumNotches notches = d.denoise.notches;
    ZuvovIvez::PresenceBoost presence = d.denoise.presenceFilters;
    const auto signal = humAndNoise (2, 20 * denoiseBlock, 48000.0);
    d.processAll (signal);

    // The same notches, a plain delay and the same presence filters, run here one after the other.
    const auto latency = (size_t) d.denoise.latencySamples;
    std::vector<float> line (latency, 0.0f);
    std::vector<float> expected (d.output[0].size() - denoiseBlock);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        line.push_back (notches.process (0, signal.getSample (0, (int) i)));
        expected[i] = line[line.size() - 1 - latency];
    }

    for (size_t start = 0; start < expected.size(); start += denoiseBlock)
    {
        juce::AudioBuffer<float> block (1, denoiseBlock);
        block.copyFrom (0, 0, expected.data() + start, denoiseBlock);
        juce::dsp::AudioBlock<float> audio (block);
        presence.process (audio, 1, 1.0f, 48000.0);
        std::copy (block.getReadPointer (0), block.getReadPointer (0) + denoiseBlock, expected.begin() + (long) start);
    }

    // The line above starts empty, where the tool's held the first block: compare once the presence filters have
    // forgotten that difference.
    for (size_t i = latency + 2 * denoiseBlock; i < expected.size(); ++i)
        ASSERT_NEAR (d.output[0][denoiseBlock + i], expected[i], 1.0e-6f) << i;
}

TEST (ProDenoise, OutputAndDeltaAddUpToTheDelayedInputWithNotchesAndBands)
{
    for (const bool profile : { true, false })
    {
        Denoiser d (48000.0, 2, 1.0f, humProfile (profile));
        d.processAll (humAndNoise (2, 200 * denoiseBlock, 48000.0));

        ASSERT_EQ (d.denoise.notches.notchCount, 8);
        EXPECT_LT (d.denoise.reductionDb, -0.5f) << "the bands are cutting";

        for (size_t ch = 0; ch < 2; ++ch)
            EXPECT_LT (d.largestDeltaError (ch), 1.0e-5f) << (profile ? "profile" : "adaptive") << ", channel " << ch;
    }
}

TEST (ProDenoise, ProfileGainsSettleAtTheirTargetsAndANoiselessBandIsLeftAlone)
{
    for (const float amount : { 1.0f, 0.5f })
    {
        // A floor at 0 dB lies above any band of this quiet noise, where the target is 1 - A (1 - floor).
        auto profile = DenoiseFixture::floorsAt (0.0f);
        profile.bandFloorDb[2] = -100.0f;
        Denoiser d (48000.0, 2, amount, profile);
        d.processAll (Signals::noise (8, 2, 200 * denoiseBlock, 0.01f));

        const float floorsDb[] = { -10.0f, -12.0f, -16.0f, -14.0f, -18.0f, -20.0f };
        for (size_t b = 0; b < 6; ++b)
        {
            const auto expected = b == 2 ? 1.0f : 1.0f - amount * (1.0f - std::pow (10.0f, floorsDb[b] / 20.0f));
            EXPECT_NEAR (d.denoise.profileGain[b], expected, 2.0e-4f) << "band " << b << " at amount " << amount;
        }

        EXPECT_TRUE (d.denoise.profileActive);
        EXPECT_EQ (d.denoise.profileEngaged, 1.0f);
        EXPECT_LT (d.denoise.reductionDb, -1.0f);
    }
}

TEST (ProDenoise, WithoutATimelinePositionTheProfileLetsGoButTheAudioStaysDelayed)
{
    Denoiser d (48000.0, 2, 1.0f, DenoiseFixture::floorsAt (0.0f));
    const auto signal = Signals::noise (6, 2, 400 * denoiseBlock, 0.05f);
    d.processAll (Signals::noise (7, 2, 40 * denoiseBlock, 0.05f));
    ASSERT_LT (d.denoise.profileGain[5], 0.2f);

    // Transport stopped: the audio keeps its latency (no jump, nothing stale), and the bands glide back to unity.
    d.denoise.timelinePos = -1;
    const auto before = d.output[0].size();
    d.processAll (signal);

    EXPECT_EQ (d.denoise.timelinePos, -1);
    EXPECT_EQ (d.denoise.reductionDb, 0.0f);
    for (const auto g : d.denoise.profileGain)
        EXPECT_NEAR (g, 1.0f, 1.0e-4f); // a float one-pole rests within (ulp / 2) / (1 - c) of its target

    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_LT (d.largestDeltaError (ch), 1.0e-5f);
        for (size_t i = before; i < d.output[ch].size(); ++i)
            ASSERT_EQ (d.output[ch][i], d.delayedInput (ch, i)) << i;
    }
}

TEST (ProDenoise, ThreeChannelsGetNotchesOnTheFirstTwoAndBandsOnAll)
{
    constexpr double rate = 48000.0;
    auto profile = humProfile (true);
    profile.bandFloorDb.fill (0.0f); // every band at its lowest gain
    Denoiser d (rate, 3, 1.0f, profile);
    d.processAll (Signals::sine (3, 400 * denoiseBlock, 50.0, rate, 0.1f));

    const int start = 200 * denoiseBlock, length = 48000; // from one second on, when the band gains have settled
    std::array<double, 3> gainDb {};
    for (size_t ch = 0; ch < 3; ++ch)
    {
        juce::AudioBuffer<float> out (1, length);
        for (int i = 0; i < length; ++i)
            out.setSample (0, i, d.output[ch][(size_t) (start + i)]);

        gainDb[ch] = Measures::decibels (Measures::amplitudeAt (out, 0, 0, length, 50.0, rate) / 0.1);
        EXPECT_LT (d.largestDeltaError (ch), 1.0e-5f) << "channel " << ch;
    }

    // The low bands at their lowest gains cut the tone by 10 dB or more everywhere; the notch takes 14 dB more on the
    // first two channels only.
    EXPECT_LT (gainDb[2], -9.5);
    EXPECT_NEAR (gainDb[0] - gainDb[2], -14.0, 0.3);
    EXPECT_NEAR (gainDb[1] - gainDb[2], -14.0, 0.3);
}

TEST (ProDenoise, AdaptiveModeWaitsForItsFirstSegmentThenTrustsItsFloorByThirds)
{
    for (const auto& [rate, segment] : { std::pair { 44100.0, 2645 }, std::pair { 48000.0, 2879 } })
    {
        // A ready analysis without a region: the tool tracks the floor itself.
        Denoiser d (rate, 2, 1.0f, DenoiseFixture::floorsAt (-30.0f, false));
        ASSERT_EQ (d.denoise.segmentLength, segment);
        // Quiet enough to lie within reach of the floor that the first segments settle on.
        const auto noise = Signals::noise (2, 2, 4 * segment, 0.0002f);

        for (int i = 0; i < 4 * segment; ++i)
        {
            juce::AudioBuffer<float> one (2, 1);
            one.setSample (0, 0, noise.getSample (0, i));
            one.setSample (1, 0, noise.getSample (1, i));
            d.process (one);

            const auto& tracker = d.denoise.bandTrackers[5];
            const int closed = (i + 1) / segment;
            ASSERT_EQ (tracker.ringFill, closed) << i;

            if (closed == 0)
                ASSERT_EQ (tracker.gain, 1.0f) << "before the first segment closes, at sample " << i;
            else
                ASSERT_LT (tracker.gain, 1.0f) << i;

            if (closed == 1 || closed == 2)
                ASSERT_EQ (tracker.certainty, 0.35f);
        }

        EXPECT_FALSE (d.denoise.profileActive);
        EXPECT_LT (d.denoise.reductionDb, 0.0f);
    }
}

TEST (ProDenoise, ANonFiniteSampleSilencesNothingForGood)
{
    constexpr double rate = 48000.0;
    const auto signal = humAndNoise (2, 400 * denoiseBlock, rate);

    for (const bool profile : { true, false })
    {
        Denoiser clean (rate, 2, 1.0f, humProfile (profile)), hit (rate, 2, 1.0f, humProfile (profile));
        clean.denoise.presence = hit.denoise.presence = 1.0f;
        clean.processAll (signal);

        auto poisoned = signal;
        poisoned.setSample (0, 10000, std::numeric_limits<float>::quiet_NaN());
        poisoned.setSample (1, 10001, std::numeric_limits<float>::infinity());
        hit.processAll (poisoned);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            for (const auto sample : hit.output[ch])
                ASSERT_TRUE (std::isfinite (sample));
            for (const auto sample : hit.delta[ch])
                ASSERT_TRUE (std::isfinite (sample));

            // Two seconds on, the output is what it would have been without the bad sample.
            const std::vector<float> after (hit.output[ch].end() - 9600, hit.output[ch].end());
            const std::vector<float> reference (clean.output[ch].end() - 9600, clean.output[ch].end());
            EXPECT_NEAR (Measures::rms (after), Measures::rms (reference), 1.0e-3 * Measures::rms (reference)) << ch;
        }
    }
}

TEST (ProDenoise, StaysFiniteForAnyFiniteProfile)
{
    constexpr float huge = std::numeric_limits<float>::max();
    const std::array<float, 6> extremes[] = {
        { huge, huge, huge, huge, huge, huge },
        { -huge, -huge, -huge, -huge, -huge, -huge },
        { 1.0e4f, -1.0e4f, 0.0f, 300.0f, -99.999f, -100.0f },
    };

    for (const auto& floors : extremes)
        for (const float humHz : { 0.0f, 50.0f, 60.0f })
            for (const bool withRegion : { true, false })
            {
                DenoiseFixture::Profile profile;
                profile.bandFloorDb = floors;
                profile.humFundamentalHz = humHz;
                profile.humLevelDb = { huge, 1.0e-30f, -huge, 25.0f, huge, 0.0f, 3.0f, huge };
                profile.withRegion = withRegion;

                Denoiser d (48000.0, 2, 1.0f, profile);
                d.denoise.presence = 1.0f;
                d.processAll (Signals::noise (3, 2, 20 * denoiseBlock, 0.9f));

                for (size_t ch = 0; ch < 2; ++ch)
                    for (size_t i = 0; i < d.output[ch].size(); ++i)
                        ASSERT_TRUE (std::isfinite (d.output[ch][i]) && std::isfinite (d.delta[ch][i])) << humHz << " " << i;

                ASSERT_TRUE (std::isfinite (d.denoise.reductionDb));
                for (const auto g : d.denoise.profileGain)
                    ASSERT_TRUE (g >= 0.09f && g <= 1.0f);
            }
}

TEST (ProDenoise, ATransportJumpRestartsOnlyTheProfileHistory)
{
    Denoiser d (48000.0, 2, 1.0f, DenoiseFixture::floorsAt (0.0f));
    d.processAll (Signals::noise (7, 2, 20 * denoiseBlock, 0.05f));
    const auto writeIndex = d.denoise.writeIndex;
    const auto tracker = d.denoise.bandTrackers[3].floorDb;

    d.denoise.resetHistory();

    for (size_t b = 0; b < 6; ++b)
    {
        EXPECT_EQ (d.denoise.profileEnv[b], 1.0e-10f);
        EXPECT_EQ (d.denoise.profileGain[b], 1.0f);
    }
    EXPECT_EQ (d.denoise.writeIndex, writeIndex);
    EXPECT_EQ (d.denoise.bandTrackers[3].floorDb, tracker);
}

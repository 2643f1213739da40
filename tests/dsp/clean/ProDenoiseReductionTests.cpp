#include "dsp/clean/ProDenoise.h"
#include "support/DenoiseFixture.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

// How much noise the de-noiser takes and how much voice it keeps, measured apart: the tool runs on voice plus noise
// and its band gains are recorded sample by sample; re-applied through the same band split to the voice alone and to
// the noise alone, they show what happened to each (the band stage is linear for given gains, so the two parts add
// up to the tool's output).

namespace
{
using HostSettings::rate;
constexpr int length = 8 * 48000;
constexpr int frameLength = 960; // 20 ms
using Gains = ZuvovIvez::ProDenoise::Gains;

struct Run
{
    std::vector<float> output;
    std::vector<Gains> gains; // per output sample
    int latency = 0;
};

/** The tool at amount 1 in profile mode, following a Ready analyzer, one sample per block so that every sample's
    gains can be read. */
Run runDenoiser (const std::vector<float>& input, const ZuvovIvez::NoiseAnalyzer& analyzer)
{
    ZuvovIvez::ProDenoise denoise;
    DenoiseFixture::follow (denoise, analyzer, rate, 1, 1.0f);

    Run run;
    run.latency = denoise.latencySamples;
    run.output.reserve (input.size());
    run.gains.reserve (input.size());

    for (const auto x : input)
    {
        float sample = x;
        float* channels[] = { &sample };
        juce::dsp::AudioBlock<float> block (channels, 1, 1);
        denoise.process (block);
        run.output.push_back (sample);
        run.gains.push_back (denoise.profileGain);
    }

    return run;
}

/** A signal delayed by the latency, through the band split with the recorded gains. */
std::vector<float> reapply (const std::vector<float>& signal, const Run& run)
{
    ZuvovIvez::NoiseBands::Split split;
    ZuvovIvez::NoiseBands::prepare (split, rate, 1);
    std::vector<float> out (signal.size());

    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto d = i >= (size_t) run.latency ? signal[i - (size_t) run.latency] : 0.0f;
        const auto bands = split.process (0, d);
        float y = 0.0f;
        for (size_t b = 0; b < bands.size(); ++b)
            y += run.gains[i][b] * bands[b];
        out[i] = y;
    }

    return out;
}

struct DenoiseFigures
{
    double pauseAttenuationDb, segmentalSnrGainDb, speechLevelChangeDb;
};

/** Over 20 ms frames from the second second on: the noise taken in the voice's pauses, the mean gain of the frame SNR
    (each clamped to -10 ... 35 dB) where the voice sounds (frame RMS of 0.01 or more), and the voice's level change
    there. */
DenoiseFigures measure (const std::vector<float>& voice, const std::vector<float>& noise, const std::vector<float>& voiceOut,
                        const std::vector<float>& noiseOut, int latency)
{
    double pauseIn = 0, pauseOut = 0, speechIn = 0, speechOut = 0, snrGain = 0;
    int speechFrames = 0;

    for (size_t start = 48000; start + frameLength <= voice.size(); start += frameLength)
    {
        double vIn = 0, nIn = 0, vOut = 0, nOut = 0;
        for (size_t i = start; i < start + frameLength; ++i)
        {
            const auto source = i - (size_t) latency;
            vIn += (double) voice[source] * voice[source];
            nIn += (double) noise[source] * noise[source];
            vOut += (double) voiceOut[i] * voiceOut[i];
            nOut += (double) noiseOut[i] * noiseOut[i];
        }

        if (vIn == 0.0)
        {
            pauseIn += nIn;
            pauseOut += nOut;
        }
        else if (vIn >= 1.0e-4 * frameLength)
        {
            const auto snr = [] (double v, double n)
            { return std::clamp (10.0 * std::log10 (v / n), -10.0, 35.0); };
            snrGain += snr (vOut, nOut) - snr (vIn, nIn);
            speechIn += vIn;
            speechOut += vOut;
            ++speechFrames;
        }
    }

    return { 10.0 * std::log10 (pauseIn / pauseOut), snrGain / speechFrames, 10.0 * std::log10 (speechOut / speechIn) };
}

using DenoiseFixture::Take;

/** What the tool, following the analyzer, does to the voice and to the noise of the take. */
DenoiseFigures figuresOf (const Take& take, const ZuvovIvez::NoiseAnalyzer& analyzer)
{
    const auto run = runDenoiser (take.mixed, analyzer);
    const auto voiceOut = reapply (take.voice, run);
    const auto noiseOut = reapply (take.noise, run);

    // The two re-applied parts make up the tool's own output.
    float largest = 0.0f;
    for (size_t i = 0; i < take.mixed.size(); ++i)
        largest = std::max (largest, std::abs (voiceOut[i] + noiseOut[i] - run.output[i]));
    EXPECT_LT (largest, 1.0e-5f);

    return measure (take.voice, take.noise, voiceOut, noiseOut, run.latency);
}

void print (const char* what, const char* noiseKind, double snrDb, const DenoiseFigures& figures)
{
    std::cout << what << ", " << noiseKind << " noise at " << snrDb << " dB SNR: pauses -" << figures.pauseAttenuationDb
              << " dB, segmental SNR +" << figures.segmentalSnrGainDb << " dB, speech level " << figures.speechLevelChangeDb
              << " dB\n";
}

struct ReductionCase
{
    const char* noise;
    double snrDb;
    DenoiseFigures least; // guards a little below the figures measured on the true floors
};

const ReductionCase reductionCases[] = {
    { "white", 10.0, { 10.0, 4.6, 0 } }, // measured 10.7 dB in the pauses, +5.1 dB segmental SNR, +0.28 dB voice
    { "white", 20.0, { 7.6, 2.7, 0 } },  // 8.1, +3.0, +0.11
    { "pink", 10.0, { 3.3, 0.85, 0 } },  // 3.6, +0.99, +0.09
    { "pink", 20.0, { 2.5, 0.38, 0 } },  // 2.8, +0.44, +0.03
};
} // namespace

TEST (ProDenoiseReduction, TakesNoiseInThePausesAndKeepsTheVoiceLevel)
{
    for (const auto& c : reductionCases)
    {
        const auto take = DenoiseFixture::take (c.noise, c.snrDb, length, rate);
        ZuvovIvez::NoiseAnalyzer analyzer;
        DenoiseFixture::Profile profile;
        profile.bandFloorDb = DenoiseFixture::trueFloorsDb (take.noise, rate);
        DenoiseFixture::publish (analyzer, profile);

        const auto figures = figuresOf (take, analyzer);
        print ("true floors", c.noise, c.snrDb, figures);

        EXPECT_LE (std::abs (figures.speechLevelChangeDb), 1.0) << c.noise << " at " << c.snrDb << " dB";
        EXPECT_GE (figures.pauseAttenuationDb, c.least.pauseAttenuationDb) << c.noise << " at " << c.snrDb << " dB";
        EXPECT_GE (figures.segmentalSnrGainDb, c.least.segmentalSnrGainDb) << c.noise << " at " << c.snrDb << " dB";
    }
}

TEST (ProDenoiseReduction, FollowsTheProfileTheNoiseAnalysisMeasuredInTheTake)
{
    // The analysis hears the take itself, voice and noise together, captured in host blocks during playback.
    for (const auto& c : reductionCases)
    {
        const auto take = DenoiseFixture::take (c.noise, c.snrDb, length, rate);
        ZuvovIvez::NoiseAnalyzer analyzer;
        DenoiseFixture::analyse (analyzer, take.mixed, rate);
        ASSERT_TRUE (analyzer.isReady()) << c.noise << " at " << c.snrDb << " dB";
        ASSERT_EQ (analyzer.regionCount.load(), 1) << "profile mode needs the region";

        const auto figures = figuresOf (take, analyzer);
        print ("analysed profile", c.noise, c.snrDb, figures);

        EXPECT_LE (std::abs (figures.speechLevelChangeDb), 1.0) << c.noise << " at " << c.snrDb << " dB";
        EXPECT_GE (figures.pauseAttenuationDb, c.least.pauseAttenuationDb - 1.0) << c.noise << " at " << c.snrDb << " dB";
        EXPECT_GE (figures.segmentalSnrGainDb, c.least.segmentalSnrGainDb - 0.5) << c.noise << " at " << c.snrDb << " dB";
    }
}

TEST (ProDenoiseReduction, CutsEachHumHarmonicByItsLevelPlusFourUpTo22Decibels)
{
    // A 50 Hz hum of eight harmonics found at different levels; band floors at -100 dB leave the bands alone.
    DenoiseFixture::Profile profile = DenoiseFixture::floorsAt (-100.0f);
    profile.humFundamentalHz = 50.0f;
    profile.humLevelDb = { 6.0f, 10.0f, 14.0f, 18.0f, 22.0f, 25.0f, 3.0f, 12.0f };

    juce::AudioBuffer<float> hum (2, 3 * 48000);
    hum.clear();
    for (int k = 1; k <= 8; ++k)
        for (int c = 0; c < 2; ++c)
            hum.addFrom (c, 0, Signals::sine (1, hum.getNumSamples(), 50.0 * k, rate, 0.02f), 0, 0, hum.getNumSamples());

    ZuvovIvez::NoiseAnalyzer analyzer;
    DenoiseFixture::publish (analyzer, profile);
    ZuvovIvez::ProDenoise denoise;
    DenoiseFixture::follow (denoise, analyzer, rate, 2, 1.0f);

    auto output = hum;
    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        juce::dsp::AudioBlock<float> block (output.getArrayOfWritePointers(), 2, (size_t) start,
                                            (size_t) std::min (512, output.getNumSamples() - start));
        denoise.process (block);
    }

    for (int k = 1; k <= 8; ++k)
        for (int c = 0; c < 2; ++c)
        {
            const auto hz = 50.0 * k;
            const auto cutDb = Measures::decibels (Measures::amplitudeAt (hum, c, 96000, 48000, hz, rate)
                                                   / Measures::amplitudeAt (output, c, 96000, 48000, hz, rate));
            const auto expected = std::min (profile.humLevelDb[(size_t) k - 1] + 4.0, 22.0);
            if (c == 0)
                std::cout << "harmonic " << k << " (" << hz << " Hz), level " << profile.humLevelDb[(size_t) k - 1] << " dB: cut " << cutDb
                          << " dB\n";
            EXPECT_NEAR (cutDb, expected, 1.0) << "harmonic " << k << ", channel " << c;
        }
}

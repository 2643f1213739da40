/*
 * Drives a prepared processor with noise and speech-like takes while the Dynamics section is on,
 * then reads its fields and output directly. One test sets the parameters, prepares, processes,
 * and compares both cores and the meter bus with what was set. The other builds a take of phrases
 * at known levels, sends it twice through one processor and measures each phrase's gain and the
 * loudness range of each pass. State carries from block to block, so the order of preparation,
 * first pass and second pass is part of what is tested.
 */
#include "support/LoudnessRange.h"
#include "support/Measures.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

TEST (ProcessorDynamics, PushesTheSectionIntoBothChainsAndShowsTheSelectedChainsReadings)
{
    // Mode 0 selects liveCore and mode 1 postCore. The settings must reach both cores in either
    // mode, while the readings are taken from the selected core.
    for (const float mode : { 0.0f, 1.0f })
    {
        PreparedProcessor p (256);
        p.set (ParameterIds::mode, mode);
        p.set (ParameterIds::dynamicsOn, 1.0f);
        p.set (ParameterIds::dynAutoGain, 0.0f);
        p.set (ParameterIds::dynStyle, 2.0f);
        p.set (ParameterIds::dynPeakFirst, 0.0f);
        p.set (ParameterIds::peak, 1.0f);
        p.set (ParameterIds::level, 0.6f);
        p.set (ParameterIds::peakRatio, 14.0f);
        p.set (ParameterIds::levelRatio, 4.5f);
        p.set (ParameterIds::dynMix, 0.5f);
        p.prepare();

        juce::Random random (2);
        juce::AudioBuffer<float> buffer (2, 256);
        for (int n = 0; n < 200; ++n)
        {
            Signals::fillNoise (buffer, random, 0.5f);
            p.process (buffer);
        }

        auto& router = p->engine.router;
        for (auto* core : { &router.liveCore, &router.postCore })
        {
            EXPECT_TRUE (core->dynamicsOn);
            EXPECT_FALSE (core->dynAutoGainOn);
            EXPECT_EQ (core->dynStyle, 2);
            EXPECT_NEAR (core->dynLevelAmount, 0.6f, 1.0e-4f);
            EXPECT_NEAR (core->dynMix, 0.5f, 1.0e-4f);
            // The ratio was set to 14 and arrives as exactly 12, so a setting above the limit is
            // held there; the level ratio of 4.5 passes unchanged.
            EXPECT_EQ (core->dynamics.peakRatio, 12.0f);
            EXPECT_NEAR (core->dynamics.levelRatio, 4.5f, 1.0e-4f);
            EXPECT_FALSE (core->dynamics.peakFirst);
        }

        const auto& selected = mode > 0.5f ? router.postCore : router.liveCore;
        EXPECT_EQ (selected.dynamics.sampleRate, mode > 0.5f ? 96000.0 : 48000.0); // POST is oversampled by default
        EXPECT_LT (selected.dynReadings[0], -1.0f) << "mode " << mode;
        EXPECT_LT (selected.dynReadings[1], -1.0f);
        // Exact equality, because the bus must hold the same readings and not a second
        // calculation: index 0 is the peak reduction, 1 the level reduction, 2 the input and 3 the
        // total reduction.
        EXPECT_EQ (p->meterBus.dynPeakReductionDb.load(), selected.dynReadings[0]);
        EXPECT_EQ (p->meterBus.dynLevelReductionDb.load(), selected.dynReadings[1]);
        EXPECT_EQ (p->meterBus.dynInputDb.load(), selected.dynReadings[2]);
        EXPECT_EQ (p->meterBus.dynTotalReductionDb.load(), selected.dynReadings[3]);
    }
}

namespace
{
/** A take of speech-like phrases of 2.6 s, 0.6 s apart, each at its own level (dB), as a speaker moves about; both
    channels alike. The phrases' spans are returned in phraseStarts (in samples; each lasts phraseLength). */
juce::AudioBuffer<float> phrasesAtLevels (double rate, const std::vector<float>& levelsDb, std::vector<int>& phraseStarts, int& phraseLength)
{
    phraseLength = (int) (2.6 * rate);
    const int gap = (int) (0.6 * rate);
    // One gap precedes each phrase and one more ends the take. At 48 kHz a phrase is 124800
    // samples and a gap 28800, so nine phrases make 1411200 samples and the second phrase starts
    // at 182400.
    juce::AudioBuffer<float> take (2, (int) levelsDb.size() * (phraseLength + gap) + gap);
    take.clear();
    phraseStarts.clear();
    for (size_t n = 0; n < levelsDb.size(); ++n)
    {
        const int start = gap + (int) n * (phraseLength + gap);
        const auto phrase = Signals::speechLikeBursts (2, phraseLength, rate, 31 + (juce::int64) n);
        for (int ch = 0; ch < 2; ++ch)
            take.copyFrom (ch, start, phrase, ch, 0, phraseLength);
        take.applyGain (start, phraseLength, juce::Decibels::decibelsToGain (levelsDb[n]));
        phraseStarts.push_back (start);
    }
    return take;
}

/** Out over in of a span's power, in dB. */
double gainOverDb (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int start, int length)
{
    // The factor is 20 because these are RMS amplitudes, which gives the same dB as 10 times the
    // log of the power ratio. Channel 0 stands for both, as the take's channels are alike. The
    // input span must not be silent, or the division is by zero.
    return 20.0 * std::log10 (Measures::rms (out, 0, start, length) / Measures::rms (in, 0, start, length));
}
} // namespace

TEST (ProcessorDynamics, TheFirstPassOfATakeEvensItsPhrasesAsTheSecondDoes)
{
    // Phrases that move over 14 dB, played twice through the chain with the Dynamics section on and its auto gain:
    // the makeup gives back the reduction from the first phrase, so the first pass's phrases come out within 3 dB of
    // the second's, and the section narrows the take's loudness range on both passes instead of widening it.
    struct Case
    {
        const char* name;
        float style, peak, level, mix;
    };
    constexpr double rate = 48000.0;
    const std::vector<float> levelsDb { -8.0f, -2.0f, -10.0f, 0.0f, -5.0f, 2.0f, -12.0f, -3.0f, -6.0f };
    for (const auto& c : { Case { "Studio", 1.0f, 0.46f, 0.34f, 0.92f }, Case { "Hot, driven", 2.0f, 0.8f, 0.8f, 1.0f },
                           Case { "Low, levelling alone", 0.0f, 0.0f, 0.6f, 1.0f } })
    {
        PreparedProcessor p (512, rate);
        p.chainSectionsOff();
        p.set (ParameterIds::dynamicsOn, 1.0f);
        p.set (ParameterIds::dynStyle, c.style);
        p.set (ParameterIds::peak, c.peak);
        p.set (ParameterIds::level, c.level);
        p.set (ParameterIds::dynMix, c.mix);
        p.prepare();

        std::vector<int> starts;
        int phraseLength = 0;
        const auto take = phrasesAtLevels (rate, levelsDb, starts, phraseLength);
        const double rangeIn = LoudnessRange::lu (take, rate);

        std::vector<std::vector<double>> gainsDb;
        // There is no prepare between the passes: the second has to start from the state the first
        // one left, or it would only repeat the first.
        for (int pass = 0; pass < 2; ++pass)
        {
            auto out = take;
            for (int start = 0; start < out.getNumSamples(); start += 512)
            {
                const int length = std::min (512, out.getNumSamples() - start);
                // The chunk refers to out's memory and owns none, so processing writes straight
                // into out. The last chunk is shorter: 1411200 samples are 2756 blocks of 512 and
                // one of 128.
                juce::AudioBuffer<float> chunk (out.getArrayOfWritePointers(), 2, start, length);
                p.process (chunk);
            }
            // The gains compare the same sample span of input and output, which holds only while
            // the chain adds no delay.
            ASSERT_EQ (p->getLatencySamples(), 0);

            const double rangeOut = LoudnessRange::lu (out, rate);
            EXPECT_LE (rangeOut, rangeIn) << c.name << ", pass " << pass + 1;
            gainsDb.emplace_back();
            for (const int start : starts)
                gainsDb.back().push_back (gainOverDb (take, out, start, phraseLength));
            std::printf ("[ measure  ] %s, pass %d: loudness range %.2f LU in, %.2f LU out; phrase gains", c.name, pass + 1, rangeIn, rangeOut);
            for (const double g : gainsDb.back())
                std::printf (" %+.1f", g);
            std::printf (" dB");
            std::printf ("\n");
        }
        // The first phrase is the one that meets a freshly prepared section in pass one and a
        // section that has already heard the whole take in pass two.
        EXPECT_NEAR (gainsDb[0][0], gainsDb[1][0], 3.0) << c.name << ": the first phrase";
    }
}

#include <gtest/gtest.h>

#include "dsp/engine/GlobalMeters.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using HostSettings::rate;

std::unique_ptr<GlobalMeters> preparedMeters (double sampleRate = rate)
{
    auto meters = std::make_unique<GlobalMeters>();
    meters->prepare (sampleRate);
    meters->prepareLufs (sampleRate);
    return meters;
}

juce::AudioBuffer<float> sine (int channels, int length, double hz, float amplitude)
{
    return Signals::sine (channels, length, hz, rate, amplitude);
}

void meterInChunks (GlobalMeters& meters, juce::AudioBuffer<float>& buffer, int chunk)
{
    ChunkInvariance::runInChunks (buffer, chunk, [&meters] (juce::AudioBuffer<float>& view)
                                  { meters.process (view, view); });
}
} // namespace

TEST (GlobalMeters, WindowHoldsThreeTenthsOfASecond)
{
    EXPECT_EQ (preparedMeters (48000.0)->rmsWindowLength, 14400);
    EXPECT_EQ (preparedMeters (44100.0)->rmsWindowLength, 13230);
    EXPECT_EQ (preparedMeters (0.0)->rmsWindowLength, 13230); // an unusable rate counts as 44.1 kHz
}

TEST (GlobalMeters, FullScaleSineReadsPeakOneAndRmsPointSevenZeroSeven)
{
    auto meters = preparedMeters();
    auto buffer = sine (2, 24000, 1000.0, 1.0f);
    meterInChunks (*meters, buffer, 480); // whole periods per chunk

    for (auto* peak : { &meters->inputPeakLeft, &meters->inputPeakRight, &meters->sourcePeakLeft, &meters->inputPeakHold })
        EXPECT_NEAR (peak->load(), 1.0f, 1e-6f);
    for (auto* rms : { &meters->inputRmsMid, &meters->inputRmsLeft, &meters->sourceRmsRight, &meters->inputBlockRmsLeft })
        EXPECT_NEAR (rms->load(), 0.7071f, 1e-3f);
    // An equal block peak does not re-arm the decaying peak: it stays within one chunk's decay of 1.
    EXPECT_GE (meters->inputPeakDecayed.load(), std::exp (-480.0f / 14400.0f) - 1e-6f);
    // The smoothed RMS rises with a 0.3 s time constant.
    EXPECT_NEAR (meters->inputRmsSmoothed.load(), 0.7071f * (1.0f - std::exp (-24000.0f / 14400.0f)), 2e-3f);
}

TEST (GlobalMeters, MonoChunkMetersItsOnlyChannelOnBothSides)
{
    auto meters = preparedMeters();
    auto buffer = sine (1, 4800, 1000.0, 0.5f);
    meterInChunks (*meters, buffer, 480);

    EXPECT_NEAR (meters->inputPeakLeft.load(), 0.5f, 1e-6f);
    EXPECT_EQ (meters->inputPeakRight.load(), 0.0f);
    EXPECT_FLOAT_EQ (meters->inputRmsRight.load(), meters->inputRmsLeft.load());
    EXPECT_FLOAT_EQ (meters->inputRmsMid.load(), meters->inputRmsLeft.load());
}

TEST (GlobalMeters, LoudnessReadsTheChannelAverage)
{
    // A -20 dBFS 997 Hz sine reads the same whether it is mono or on both channels: the mean
    // square is the channels' average, about 3 dB below the broadcast figure for the stereo case
    // (-20 LUFS there). The cookbook shelf puts 997 Hz at +0.43 dB, hence -23.27 rather than -23.01.
    float readings[2] {};
    for (int channels : { 1, 2 })
    {
        auto meters = preparedMeters();
        auto buffer = sine (channels, 3 * 48000, 997.0, 0.1f);
        meterInChunks (*meters, buffer, 512);

        EXPECT_TRUE (meters->inputLufsReady.load());
        EXPECT_NEAR (meters->inputLufs.load(), -23.27f, 0.03f) << channels << " channels";
        EXPECT_EQ (meters->sourceLufs.load(), meters->inputLufs.load());
        readings[channels - 1] = meters->inputLufs.load();
    }
    EXPECT_NEAR (readings[0], readings[1], 0.01f);
}

TEST (GlobalMeters, LoudnessOfSilenceAndClampedExtremes)
{
    auto silent = preparedMeters();
    juce::AudioBuffer<float> zeros (2, 48000);
    zeros.clear();
    meterInChunks (*silent, zeros, 512);
    EXPECT_EQ (silent->inputLufs.load(), -100.0f);
    EXPECT_FALSE (silent->inputLufsReady.load());

    auto loud = preparedMeters();
    auto hot = sine (2, 4800, 997.0, 10.0f);
    meterInChunks (*loud, hot, 4800); // one chunk above the gate: its own loudness, clamped
    EXPECT_FLOAT_EQ (loud->inputLufs.load(), 9.9f);

    // A long near-silent history pulls the relative-gated mean below the display floor.
    auto meters = preparedMeters();
    auto faint = sine (1, 48, 997.0, 0.0008f);
    double gatedSum = 1e-15, gatedSeconds = 1000.0, relativeSum = 1e-15, relativeSeconds = 1000.0;
    lufsUpdateBlock (faint, rate, meters->inputKWeighting, gatedSum, gatedSeconds, relativeSum, relativeSeconds,
                     meters->inputLufs, meters->inputLufsReady);
    EXPECT_FLOAT_EQ (meters->inputLufs.load(), -99.9f);
}

TEST (GlobalMeters, ResetDuringPlaybackStartsFromTheNextChunk)
{
    auto meters = preparedMeters();
    auto loud = sine (2, 24000, 1000.0, 1.0f);
    meterInChunks (*meters, loud, 512);
    ASSERT_TRUE (meters->inputLufsReady.load());

    meters->requestReset();
    auto quiet = sine (2, 480, 1000.0, 0.25f);
    meters->process (quiet, quiet);

    EXPECT_FALSE (meters->resetRequested.load());
    EXPECT_NEAR (meters->inputPeakHold.load(), 0.25f, 1e-6f);
    EXPECT_NEAR (meters->inputPeakDecayed.load(), 0.25f, 1e-6f);
    EXPECT_NEAR (meters->inputRmsLeft.load(), 0.25f * 0.7071f, 1e-3f); // window restarted from empty
    EXPECT_LT (meters->inputLufs.load(), -10.0f);
}

TEST (GlobalMeters, BallisticsDoNotDependOnTheChunkLength)
{
    float decayed[2] {};
    const int chunks[2] { 64, 512 };
    for (int k = 0; k < 2; ++k)
    {
        auto meters = preparedMeters();
        juce::AudioBuffer<float> rise (2, 512); // peaks at its last sample, so both chunkings end on 1.0
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                rise.setSample (ch, i, (float) (i + 1) / 512.0f);
        meterInChunks (*meters, rise, chunks[k]);

        juce::AudioBuffer<float> silence (2, 14336); // divisible by both chunk lengths
        silence.clear();
        meterInChunks (*meters, silence, chunks[k]);
        decayed[k] = meters->inputPeakDecayed.load();
    }

    EXPECT_NEAR (decayed[0], std::exp (-14336.0f / 14400.0f), 1e-4f);
    EXPECT_NEAR (decayed[1], decayed[0], 1e-4f);
}

TEST (GlobalMeters, KWeightingRunsAsTheFrameworksFiltersToTheBit)
{
    // Two chunks above both gates read the mean of their K-weighted mean squares; the reference weighs the same
    // samples with the framework's filters, run on over both chunks.
    struct Case
    {
        int channels, chunk;
    };
    for (const auto& c : { Case { 2, 1000 }, Case { 2, 32 }, Case { 1, 600 } })
    {
        auto meters = preparedMeters();
        juce::AudioBuffer<float> signal (c.channels, 2 * c.chunk);
        for (int i = 0; i < signal.getNumSamples(); ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                signal.setSample (ch, i, (ch == 0 ? 0.5f : 0.3f) * std::sin ((float) i * (ch == 0 ? 0.13f : 0.41f)));
        meterInChunks (*meters, signal, c.chunk);

        juce::dsp::IIR::Filter<float> shelf[2], highPass[2];
        double meanSquares[2] {};
        for (int ch = 0; ch < 2; ++ch)
        {
            shelf[ch].coefficients = meters->kShelfCoefficients;
            highPass[ch].coefficients = meters->kHighPassCoefficients;
        }
        for (int k = 0; k < 2; ++k)
        {
            juce::AudioBuffer<float> weighted (2, c.chunk);
            for (int ch = 0; ch < 2; ++ch)
            {
                weighted.copyFrom (ch, 0, signal, std::min (ch, c.channels - 1), k * c.chunk, c.chunk);
                float* channel[] { weighted.getWritePointer (ch) };
                juce::dsp::AudioBlock<float> block (channel, 1, (size_t) c.chunk);
                shelf[ch].process (juce::dsp::ProcessContextReplacing<float> (block));
                highPass[ch].process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            double sum = 0.0;
            for (int i = 0; i < c.chunk; ++i)
                sum += 0.5 * ((double) weighted.getSample (0, i) * weighted.getSample (0, i) + (double) weighted.getSample (1, i) * weighted.getSample (1, i));
            meanSquares[k] = sum / c.chunk;
        }
        const double seconds = c.chunk / rate;
        const double mean = (meanSquares[0] * seconds + meanSquares[1] * seconds) / (seconds + seconds);
        EXPECT_EQ (meters->inputLufs.load(), (float) (10.0 * std::log10 (mean) - 0.691))
            << c.channels << " channels in chunks of " << c.chunk;
    }
}

TEST (GlobalMeters, RmsWindowSlidesOverItsEndWithinAChunk)
{
    // Chunks of 1,000 frames, so that the 14,400-frame window fills part way through one and its write position
    // wraps inside others; left and right at different, changing levels. After every chunk the window's readings are
    // the mean squares of the frames it holds: all of them until it is full, then the latest 14,400.
    auto meters = preparedMeters();
    auto buffer = Signals::speechLikeBursts (2, 40000, rate, 5);
    buffer.applyGain (1, 0, buffer.getNumSamples(), 0.5f);
    constexpr int chunk = 1000;
    for (int start = 0; start + chunk <= buffer.getNumSamples(); start += chunk)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, chunk);
        meters->process (view, view);

        const int end = start + chunk, from = std::max (0, end - meters->rmsWindowLength);
        double mid = 0.0, left = 0.0, right = 0.0;
        for (int i = from; i < end; ++i)
        {
            const float l = buffer.getSample (0, i), r = buffer.getSample (1, i), m = 0.5f * (l + r);
            mid += (double) m * m;
            left += (double) l * l;
            right += (double) r * r;
        }
        const auto count = (double) (end - from);
        EXPECT_NEAR (meters->inputRmsMid.load(), std::sqrt (mid / count), 1e-5) << "after frame " << end;
        EXPECT_NEAR (meters->inputRmsLeft.load(), std::sqrt (left / count), 1e-5) << "after frame " << end;
        EXPECT_NEAR (meters->sourceRmsRight.load(), std::sqrt (right / count), 1e-5) << "after frame " << end;
    }
}

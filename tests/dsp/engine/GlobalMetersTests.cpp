#include <gtest/gtest.h>

#include "dsp/engine/GlobalMeters.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Signals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using HostSettings::rate;
constexpr int stretch = GlobalMeters::stretchLength;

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
                                  { meters.process (view, view, view); });
}

/** Every value the editor reads, in one list. */
std::vector<float> readingsOf (const GlobalMeters& m)
{
    return { m.inputPeakDecayed.load(), m.sourcePeakDecayed.load(), m.inputPeakDecayedLeft.load(),
             m.inputPeakDecayedRight.load(), m.sourcePeakDecayedLeft.load(), m.sourcePeakDecayedRight.load(),
             m.inputPeakLeft.load(), m.inputPeakRight.load(), m.inputPeakHold.load(),
             m.sourcePeakLeft.load(), m.sourcePeakRight.load(), m.inputRmsMid.load(),
             m.sourceRmsMid.load(), m.inputRmsLeft.load(), m.inputRmsRight.load(),
             m.sourceRmsLeft.load(), m.sourceRmsRight.load(), m.inputBlockRmsLeft.load(),
             m.inputBlockRmsRight.load(), m.sourceBlockRmsLeft.load(), m.sourceBlockRmsRight.load(),
             m.inputRmsSmoothed.load(), m.outputPeakLeft.load(), m.outputPeakRight.load(),
             m.inputLufs.load(), m.sourceLufs.load(), (float) m.inputLufsReady.load(),
             (float) m.sourceLufsReady.load() };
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
    auto buffer = sine (2, 96 * stretch, 750.0, 1.0f); // whole periods per stretch
    meterInChunks (*meters, buffer, 480);

    for (auto* peak : { &meters->inputPeakLeft, &meters->inputPeakRight, &meters->sourcePeakLeft, &meters->inputPeakHold })
        EXPECT_NEAR (peak->load(), 1.0f, 1e-6f);
    for (auto* rms : { &meters->inputRmsMid, &meters->inputRmsLeft, &meters->sourceRmsRight, &meters->inputBlockRmsLeft })
        EXPECT_NEAR (rms->load(), 0.7071f, 1e-3f);
    // An equal block peak does not re-arm the decaying peak: it stays within one stretch's decay of 1.
    EXPECT_GE (meters->inputPeakDecayed.load(), std::exp (-(float) stretch / 14400.0f) - 1e-6f);
    // The smoothed RMS rises with a 0.3 s time constant.
    EXPECT_NEAR (meters->inputRmsSmoothed.load(), 0.7071f * (1.0f - std::exp (-96.0f * stretch / 14400.0f)), 2e-3f);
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

TEST (GlobalMeters, ASourceWithoutChannelsLeavesItsPointSilent)
{
    auto meters = preparedMeters();
    auto buffer = sine (2, 4 * stretch, 750.0, 0.5f);
    const juce::AudioBuffer<float> none;
    meters->process (buffer, none, none);

    EXPECT_NEAR (meters->inputPeakLeft.load(), 0.5f, 1e-6f);
    EXPECT_TRUE (meters->inputLufsReady.load());
    for (float reading : { meters->sourcePeakLeft.load(), meters->sourceRmsMid.load(), meters->outputPeakLeft.load() })
        EXPECT_EQ (reading, 0.0f);
    EXPECT_FALSE (meters->sourceLufsReady.load());
}

TEST (GlobalMeters, MetersNotYetPreparedTakeAudioWithoutReadingIt)
{
    GlobalMeters meters; // a host may run a block before preparing; a stretch cut into pieces must not be held then
    auto buffer = sine (2, 100, 750.0, 0.5f);
    meters.process (buffer, buffer, buffer);

    for (float reading : { meters.inputPeakLeft.load(), meters.sourcePeakLeft.load(), meters.outputPeakLeft.load() })
        EXPECT_EQ (reading, 0.0f);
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
    GlobalMeters::LoudnessSums history { 1e-15, 1000.0, 1e-15, 1000.0 };
    addLoudnessBlock (3e-7, 0.001, history, meters->inputLufs, meters->inputLufsReady); // a faint block above -70
    EXPECT_FLOAT_EQ (meters->inputLufs.load(), -99.9f);
}

TEST (GlobalMeters, ResetDuringPlaybackStartsFromTheNextChunk)
{
    auto meters = preparedMeters();
    auto loud = sine (2, 24000, 1000.0, 1.0f);
    meterInChunks (*meters, loud, 500); // ends inside a stretch, which the reset drops
    ASSERT_TRUE (meters->inputLufsReady.load());

    meters->requestReset();
    auto quiet = sine (2, 3 * stretch, 1000.0, 0.25f); // whole periods
    meters->process (quiet, quiet, quiet);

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
    // Four whole stretches above both gates read the mean of their K-weighted mean squares, whatever the chunks; the
    // reference weighs the same samples with the framework's filters, one call per stretch, and leaves the unfinished
    // fifth stretch out.
    struct Case
    {
        int channels, chunk;
        bool atSource;
    };
    constexpr int stretches = 4;
    for (const auto& c : { Case { 2, 1000, false }, Case { 2, 32, false }, Case { 1, 600, false }, Case { 2, 37, true },
                           Case { 1, 512, true } })
    {
        auto meters = preparedMeters();
        juce::AudioBuffer<float> signal (c.channels, stretches * stretch + 100);
        for (int i = 0; i < signal.getNumSamples(); ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                signal.setSample (ch, i, (ch == 0 ? 0.5f : 0.3f) * std::sin ((float) i * (ch == 0 ? 0.13f : 0.41f)));
        // The other point meters a tone of its own, which must not reach this point's reading.
        auto other = sine (2, signal.getNumSamples(), 300.0, 0.2f);
        ChunkInvariance::runInChunks (signal, c.chunk, [&] (juce::AudioBuffer<float>& view)
                                      {
                                          const juce::AudioBuffer<float> tone (other.getArrayOfWritePointers(), 2,
                                                                               (int) (view.getReadPointer (0) - signal.getReadPointer (0)),
                                                                               view.getNumSamples());
                                          if (c.atSource)
                                              meters->process (tone, view, view);
                                          else
                                              meters->process (view, tone, tone); });

        juce::dsp::IIR::Filter<float> shelf[2], highPass[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            shelf[ch].coefficients = meters->kShelfCoefficients;
            highPass[ch].coefficients = meters->kHighPassCoefficients;
        }
        const double seconds = stretch / rate;
        double sum = 0.0, totalSeconds = 0.0;
        for (int k = 0; k < stretches; ++k)
        {
            juce::AudioBuffer<float> weighted (2, stretch);
            for (int ch = 0; ch < 2; ++ch)
            {
                weighted.copyFrom (ch, 0, signal, std::min (ch, c.channels - 1), k * stretch, stretch);
                float* channel[] { weighted.getWritePointer (ch) };
                juce::dsp::AudioBlock<float> block (channel, 1, (size_t) stretch);
                shelf[ch].process (juce::dsp::ProcessContextReplacing<float> (block));
                highPass[ch].process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            double squares = 0.0;
            for (int i = 0; i < stretch; ++i)
                squares += 0.5 * ((double) weighted.getSample (0, i) * weighted.getSample (0, i) + (double) weighted.getSample (1, i) * weighted.getSample (1, i));
            sum += squares / stretch * seconds;
            totalSeconds += seconds;
        }
        EXPECT_EQ ((c.atSource ? meters->sourceLufs : meters->inputLufs).load(), (float) (10.0 * std::log10 (sum / totalSeconds) - 0.691))
            << c.channels << " channels in chunks of " << c.chunk << (c.atSource ? " at the source" : " at the input");
    }
}

TEST (GlobalMeters, RmsWindowSlidesOverItsEndWithinAChunk)
{
    // Chunks of 1,000 frames, so that the 14,400-frame window fills part way through one and its write position
    // wraps inside others; left and right at different, changing levels. After every chunk the window's readings are
    // those of the last stretch finished: the mean squares of the frames it held then, all of them until it was
    // full, then the latest 14,400.
    auto meters = preparedMeters();
    auto buffer = Signals::speechLikeBursts (2, 40000, rate, 5);
    buffer.applyGain (1, 0, buffer.getNumSamples(), 0.5f);
    constexpr int chunk = 1000;
    for (int start = 0; start + chunk <= buffer.getNumSamples(); start += chunk)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, chunk);
        meters->process (view, view, view);

        const int end = (start + chunk) / stretch * stretch, from = std::max (0, end - meters->rmsWindowLength);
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

TEST (GlobalMeters, ReadingsDoNotDependOnTheHostsBlock)
{
    // Speech-like bursts at the input, the source at half their level and the output at a quarter: every reading, at
    // a point inside the run and at its end, is the same to the bit whether the host's blocks hold 32, 37, 512 or
    // 4096 frames.
    auto input = Signals::speechLikeBursts (2, 48000, rate, 11);
    input.applyGain (1, 0, input.getNumSamples(), 0.6f);
    auto source = input, output = input;
    source.applyGain (0.5f);
    output.applyGain (0.25f);

    const auto readingsInChunksOf = [&] (int chunk)
    {
        auto meters = preparedMeters();
        std::vector<std::vector<float>> readings;
        for (const int end : { 20480, input.getNumSamples() })
        {
            for (int start = end == 20480 ? 0 : 20480; start < end; start += chunk)
            {
                const int length = std::min (chunk, end - start);
                const juce::AudioBuffer<float> in (input.getArrayOfWritePointers(), 2, start, length),
                    src (source.getArrayOfWritePointers(), 2, start, length),
                    out (output.getArrayOfWritePointers(), 2, start, length);
                meters->process (in, src, out);
            }
            readings.push_back (readingsOf (*meters));
        }
        return readings;
    };

    const auto expected = readingsInChunksOf (512);
    ASSERT_GT (expected.back()[8], 0.0f);
    ASSERT_TRUE (expected.back()[26] > 0.0f);
    for (const int chunk : { 32, 37, 4096 })
        EXPECT_EQ (readingsInChunksOf (chunk), expected) << "chunks of " << chunk;
}

TEST (GlobalMeters, EachPointReadsToTheBitAsIfItWereMeteredAlone)
{
    // The input and the source carry different speech-like material, mono or stereo, in chunks of 37 over more than a
    // window's length. Every reading of each point equals, to the bit, that of meters fed its material at both points.
    const auto material = [] (int channels, int seed, float rightGain)
    {
        auto buffer = Signals::speechLikeBursts (channels, 20000, rate, seed);
        if (channels > 1)
            buffer.applyGain (1, 0, buffer.getNumSamples(), rightGain);
        return buffer;
    };
    const auto inputReadings = [] (const GlobalMeters& m)
    {
        return std::vector<float> { m.inputPeakDecayed.load(), m.inputPeakDecayedLeft.load(), m.inputPeakDecayedRight.load(),
                                    m.inputPeakLeft.load(), m.inputPeakRight.load(), m.inputPeakHold.load(),
                                    m.inputRmsMid.load(), m.inputRmsLeft.load(), m.inputRmsRight.load(),
                                    m.inputBlockRmsLeft.load(), m.inputBlockRmsRight.load(), m.inputRmsSmoothed.load(),
                                    m.inputLufs.load(), (float) m.inputLufsReady.load() };
    };
    const auto sourceReadings = [] (const GlobalMeters& m)
    {
        return std::vector<float> { m.sourcePeakDecayed.load(), m.sourcePeakDecayedLeft.load(), m.sourcePeakDecayedRight.load(),
                                    m.sourcePeakLeft.load(), m.sourcePeakRight.load(), m.sourceRmsMid.load(),
                                    m.sourceRmsLeft.load(), m.sourceRmsRight.load(), m.sourceBlockRmsLeft.load(),
                                    m.sourceBlockRmsRight.load(), m.sourceLufs.load(), (float) m.sourceLufsReady.load(),
                                    m.outputPeakLeft.load(), m.outputPeakRight.load() };
    };
    const auto meter = [] (juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& source, int end, GlobalMeters& meters)
    {
        for (int start = 0; start < end; start += 37)
        {
            const int length = std::min (37, end - start);
            const juce::AudioBuffer<float> in (input.getArrayOfWritePointers(), input.getNumChannels(), start, length),
                src (source.getArrayOfWritePointers(), source.getNumChannels(), start, length);
            meters.process (in, src, src);
        }
    };

    struct Case
    {
        int inputChannels, sourceChannels;
    };
    for (const auto c : { Case { 2, 2 }, Case { 1, 2 }, Case { 2, 1 }, Case { 1, 1 } })
    {
        auto input = material (c.inputChannels, 3, 0.7f), source = material (c.sourceChannels, 8, 0.4f);
        auto both = preparedMeters(), inputAlone = preparedMeters(), sourceAlone = preparedMeters();
        for (const int end : { 32 * stretch, input.getNumSamples() })
        {
            meter (input, source, end, *both);
            meter (input, input, end, *inputAlone);
            meter (source, source, end, *sourceAlone);
            const auto label = std::to_string (c.inputChannels) + " input and " + std::to_string (c.sourceChannels)
                               + " source channels after frame " + std::to_string (end);
            ASSERT_GT (both->inputLufs.load(), -60.0f) << label;
            EXPECT_EQ (inputReadings (*both), inputReadings (*inputAlone)) << label;
            EXPECT_EQ (sourceReadings (*both), sourceReadings (*sourceAlone)) << label;
            for (auto* m : { both.get(), inputAlone.get(), sourceAlone.get() })
                m->resetAll(); // the next end meters the whole material again
        }
    }
}

TEST (GlobalMeters, OutputPeaksFollowTheSourceUntilAChunkBringsItsOwnOutput)
{
    // One stretch in chunks of 32: the output is the source for the first chunks, then a chunk brings an output of its
    // own. The output's stretch peaks are the source's over the frames before that chunk and the output's own after.
    struct Case
    {
        int ownFrom; // the first chunk with an output of its own, or none
        float left, right;
    };
    const float loud = 0.8f, quiet = 0.2f;
    for (const auto c : { Case { 8, loud, 0.75f * loud }, Case { 4, loud, 0.75f * loud }, Case { 0, quiet, 0.75f * quiet } })
    {
        auto meters = preparedMeters();
        juce::AudioBuffer<float> source (2, stretch), output (2, stretch);
        for (int i = 0; i < stretch; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const float level = (i == 10 ? loud : 0.1f) * (ch == 0 ? 1.0f : 0.75f);
                source.setSample (ch, i, level);
                output.setSample (ch, i, (i == 200 ? quiet : 0.05f) * (ch == 0 ? 1.0f : 0.75f));
            }
        for (int chunk = 0; chunk < stretch / 32; ++chunk)
        {
            const juce::AudioBuffer<float> src (source.getArrayOfWritePointers(), 2, chunk * 32, 32),
                out (output.getArrayOfWritePointers(), 2, chunk * 32, 32);
            meters->process (src, src, chunk >= c.ownFrom ? out : src);
        }
        EXPECT_EQ (meters->outputPeakLeft.load(), c.left) << "own output from chunk " << c.ownFrom;
        EXPECT_EQ (meters->outputPeakRight.load(), c.right) << "own output from chunk " << c.ownFrom;
        EXPECT_EQ (meters->sourcePeakLeft.load(), loud);
    }
}

/*
 * Holds the manager's 2x up- and down-sampling against JUCE's own Oversampling class and against
 * measurements. One test compares both outputs bit for bit at each stage; others send sines and an
 * impulse through roundTrip to check level and delay. Filter state lives in the manager and
 * carries from block to block, so a measurement has to start from a freshly prepared one. Apart
 * from the first test, factor stays at off: upsample and downsample filter all the same.
 */
#include "dsp/engine/OversamplingManager.h"
#include "support/Measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The framework's class with the design the manager runs: the reference for its samples and its latency.
std::unique_ptr<juce::dsp::Oversampling<float>> frameworkOversampler (int channels, int maxBlock)
{
    auto oversampler = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) channels);
    // Empties the stage list first, so that the 2x stage added next is the only one.
    oversampler->clearOversamplingStages();
    // Transition width and stopband level, first for the way up, then for the way down. They have
    // to match the manager's design, or the bit-for-bit comparison and the latency check fail.
    oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);
    oversampler->initProcessing ((size_t) maxBlock);
    return oversampler;
}

// Runs numBlocks blocks of a signal through the up- and down-sampling pair, as the POST chain does,
// and returns channel 0 of the output.
template <typename Signal>
std::vector<float> roundTrip (OversamplingManager& manager, int blockSize, int numBlocks, Signal&& signal)
{
    std::vector<float> output;
    juce::AudioBuffer<float> buffer (2, blockSize), oversampled (2, 2 * blockSize);

    // The signal gets a frame index that runs on across blocks: block 1 of 512 starts at 512. It
    // is called once per channel for each frame, so it must depend on that index alone.
    for (int blockIndex = 0; blockIndex < numBlocks; ++blockIndex)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, signal (blockIndex * blockSize + i));

        // Needs a manager prepared for two channels. The oversampled buffer holds two samples for
        // each input frame.
        manager.upsample (buffer.getArrayOfReadPointers(), oversampled.getArrayOfWritePointers(), 2, blockSize);
        manager.downsample (oversampled.getArrayOfReadPointers(), buffer.getArrayOfWritePointers(), 2, blockSize);

        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return output;
}
} // namespace

TEST (OversamplingManager, PrepareDesignsTheFiltersWithTheFrameworksLatency)
{
    OversamplingManager manager;
    EXPECT_FALSE (manager.isActive());

    manager.prepare (48000.0, 2);
    EXPECT_EQ (manager.factor, OversamplingManager::off);
    EXPECT_FALSE (manager.isActive());
    // Preparation designs the filters but does not switch oversampling on; the factor does that.
    manager.factor = OversamplingManager::twoTimes;
    EXPECT_TRUE (manager.isActive());
    EXPECT_EQ (manager.latency, frameworkOversampler (2, 512)->getLatencyInSamples());
    // The cast drops the fraction of the latency, so the reported whole number is never above the
    // real delay.
    EXPECT_EQ (manager.latencySamples, (int) manager.latency);
    EXPECT_GT (manager.latencySamples, 0);

    // A channel count of 0 is raised to 1.
    manager.prepare (48000.0, 0);
    EXPECT_EQ (manager.numChannels, 1);
}

// Each sample as the framework's class gives it, bit for bit: blocks of changing length (down to one frame), a
// burst that decays into the range whose states both flush to zero, mono, stereo, three channels, and blocks that
// carry fewer channels than were prepared.
TEST (OversamplingManager, EverySampleIsTheFrameworksOverBlocksOfAnyLengthAndChannels)
{
    struct Case
    {
        int prepared, perBlock;
    };
    for (const auto c : { Case { 1, 1 }, Case { 2, 2 }, Case { 3, 3 }, Case { 2, 1 }, Case { 3, 2 } })
    {
        constexpr int maxBlock = 96;
        OversamplingManager manager;
        manager.prepare (48000.0, c.prepared);
        auto framework = frameworkOversampler (c.prepared, maxBlock);

        // Seeded from the case, for example 21 for { 2, 1 }, so a failure repeats with the same
        // noise and block lengths.
        juce::Random random (c.prepared * 10 + c.perBlock);
        juce::AudioBuffer<float> ours (c.prepared, maxBlock), theirs (c.prepared, maxBlock), oversampled (c.prepared, 2 * maxBlock);
        int frame = 0, mismatches = 0;
        for (int blockIndex = 0; blockIndex < 120; ++blockIndex)
        {
            const int length = 1 + random.nextInt (maxBlock);
            // Every third block may carry fewer channels. The state of a channel left out has to
            // survive until its next block just as the framework's does.
            const int channels = blockIndex % 3 == 2 ? c.perBlock : c.prepared;
            for (int ch = 0; ch < c.prepared; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    // A second of noise bursts, then their decay through the filters alone.
                    const float burst = frame + i < 3000 ? random.nextFloat() * 2.0f - 1.0f : 0.0f;
                    // Each channel has its own level, 1/3, 2/3 and 1 with three of them, besides
                    // its own noise.
                    ours.setSample (ch, i, burst * (float) (ch + 1) / (float) c.prepared);
                    theirs.setSample (ch, i, ours.getSample (ch, i));
                }
            frame += length;

            manager.upsample (ours.getArrayOfReadPointers(), oversampled.getArrayOfWritePointers(), channels, length);
            manager.downsample (oversampled.getArrayOfReadPointers(), ours.getArrayOfWritePointers(), channels, length);

            juce::dsp::AudioBlock<float> block (theirs.getArrayOfWritePointers(), (size_t) channels, (size_t) length);
            const auto up = framework->processSamplesUp (block);
            // Compared before processSamplesDown, because up is a view of the framework's internal
            // buffer. memcmp looks at the bits, so 0 and -0 count as different, which == would
            // hide. Each difference adds 1, since != binds tighter than +=.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 2 * length; ++i)
                    mismatches += std::memcmp (oversampled.getReadPointer (ch, i), up.getChannelPointer ((size_t) ch) + i, sizeof (float)) != 0;
            framework->processSamplesDown (block);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    mismatches += std::memcmp (ours.getReadPointer (ch, i), theirs.getReadPointer (ch, i), sizeof (float)) != 0;
        }
        EXPECT_EQ (mismatches, 0) << c.prepared << " prepared, " << c.perBlock << " per block";
    }
}

TEST (OversamplingManager, SineRoundTripKeepsItsLevelBelowFortyPercentOfTheRate)
{
    OversamplingManager manager;
    manager.prepare (48000.0, 2);

    // The highest tone, 19 kHz, is 0.396 of the rate, just under the forty percent.
    for (double frequency : { 100.0, 1000.0, 5000.0, 12000.0, 17000.0, 19000.0 })
    {
        // Clears what the previous tone left in the filters.
        manager.prepare (48000.0, 2);
        const double step = juce::MathConstants<double>::twoPi * frequency / 48000.0;
        const auto output = roundTrip (manager, 512, 40, [step] (int n)
                                       { return (float) (0.5 * std::sin (step * n)); });

        // Relative to the RMS of a sine of amplitude 0.5, which is 0.354. The 0.1 dB allowed are
        // about 1.2 percent.
        const double levelDb = juce::Decibels::gainToDecibels (Measures::rms (output, 4096) / (0.5 / std::sqrt (2.0)));
        EXPECT_NEAR (levelDb, 0.0, 0.1) << frequency << " Hz";
    }
}

TEST (OversamplingManager, ReportedLatencyIsTheMeasuredDelayOfAnImpulse)
{
    OversamplingManager manager;
    manager.prepare (48000.0, 2);

    const auto response = roundTrip (manager, 256, 16, [] (int n)
                                     { return n == 0 ? 1.0f : 0.0f; });

    // The centroid of the impulse response is its delay at low frequencies.
    double weighted = 0.0, total = 0.0;
    for (size_t n = 0; n < response.size(); ++n)
    {
        weighted += (double) n * response[n];
        total += response[n];
    }
    const double measured = weighted / total;

    // The sum of the impulse response is the gain for a constant signal, so it must be 1.
    EXPECT_NEAR (total, 1.0, 1.0e-3);
    EXPECT_NEAR (measured, manager.latency, 0.05);
    // The small offset keeps a delay measured just under a whole number from losing a sample:
    // 3.995 becomes 4.005 and gives 4.
    EXPECT_EQ (manager.latencySamples, (int) std::floor (measured + 0.01));
}

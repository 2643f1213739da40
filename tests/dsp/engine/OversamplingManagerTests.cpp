#include "dsp/engine/OversamplingManager.h"
#include "support/Measures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Runs numBlocks blocks of a signal through the up- and down-sampling pair, as the POST chain does,
// and returns channel 0 of the output.
template <typename Signal>
std::vector<float> roundTrip (OversamplingManager& manager, int blockSize, int numBlocks, Signal&& signal)
{
    std::vector<float> output;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int blockIndex = 0; blockIndex < numBlocks; ++blockIndex)
    {
        for (int i = 0; i < blockSize; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, signal (blockIndex * blockSize + i));

        juce::dsp::AudioBlock<float> block (buffer);
        auto up = manager.oversampler->processSamplesUp (block);
        EXPECT_EQ (up.getNumSamples(), (size_t) (2 * blockSize));
        manager.oversampler->processSamplesDown (block);

        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return output;
}
} // namespace

TEST (OversamplingManager, PrepareBuildsOneTwoTimesStageForTheBlock)
{
    OversamplingManager manager;
    EXPECT_EQ (manager.oversampler, nullptr);
    EXPECT_FALSE (manager.isActive());

    manager.prepare (48000.0, 512, 2);
    ASSERT_NE (manager.oversampler, nullptr);
    EXPECT_EQ (manager.oversampler->getOversamplingFactor(), 2u);
    EXPECT_EQ (manager.oversampler->numChannels, 2u);
    EXPECT_EQ (manager.factor, OversamplingManager::off);
    EXPECT_EQ (manager.latencySamples, (int) manager.oversampler->getLatencyInSamples());
    EXPECT_GT (manager.latencySamples, 0);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    const auto up = manager.oversampler->processSamplesUp (block);
    EXPECT_EQ (up.getNumSamples(), 1024u);
    EXPECT_EQ (up.getNumChannels(), 2u);

    const auto* first = manager.oversampler.get();
    manager.prepare (48000.0, 512, 0);
    EXPECT_NE (manager.oversampler.get(), first);
    EXPECT_EQ (manager.numChannels, 1);
}

TEST (OversamplingManager, SineRoundTripKeepsItsLevelBelowFortyPercentOfTheRate)
{
    OversamplingManager manager;
    manager.prepare (48000.0, 512, 2);

    for (double frequency : { 100.0, 1000.0, 5000.0, 12000.0, 17000.0, 19000.0 })
    {
        manager.prepare (48000.0, 512, 2);
        const double step = juce::MathConstants<double>::twoPi * frequency / 48000.0;
        const auto output = roundTrip (manager, 512, 40, [step] (int n)
                                       { return (float) (0.5 * std::sin (step * n)); });

        const double levelDb = juce::Decibels::gainToDecibels (Measures::rms (output, 4096) / (0.5 / std::sqrt (2.0)));
        EXPECT_NEAR (levelDb, 0.0, 0.1) << frequency << " Hz";
    }
}

TEST (OversamplingManager, ReportedLatencyIsTheMeasuredDelayOfAnImpulse)
{
    OversamplingManager manager;
    manager.prepare (48000.0, 256, 2);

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

    EXPECT_NEAR (total, 1.0, 1.0e-3);
    EXPECT_NEAR (measured, manager.oversampler->getLatencyInSamples(), 0.05);
    EXPECT_EQ (manager.latencySamples, (int) std::floor (measured + 0.01));
}

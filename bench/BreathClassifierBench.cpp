#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/clean/breath/BreathFeatureTask.h"
#include "dsp/clean/breath/BreathFeatures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
/** Feature rows of noise windows with a varying level, brightness and envelope: thresholds and queries alike. */
std::vector<breathforest::FeatureRow> featureRowBank (int count)
{
    std::mt19937 random (17);
    std::normal_distribution<float> gaussian;
    ZuvovIvez::BreathFeatureExtractor extractor;
    std::vector<breathforest::FeatureRow> rows;

    for (int r = 0; r < count; ++r)
    {
        const auto length = 2000 + (int) (random() % 20000u);
        const auto smoothing = 0.05f + 0.9f * (float) (random() % 1000u) / 1000.0f;
        const auto level = std::pow (10.0f, -3.0f + 2.5f * (float) (random() % 1000u) / 1000.0f);
        std::vector<float> window ((size_t) length);
        float state = 0.0f;

        for (int i = 0; i < length; ++i)
        {
            state += smoothing * (gaussian (random) - state);
            window[(size_t) i] = level * state * (float) std::sin (3.14159265 * i / length);
        }

        rows.push_back (extractor.extract (window.data(), length));
    }
    return rows;
}

/** A forest of the largest shape the table format was laid out for (300 pre-order trees of about 880 nodes, three
    times the shipped model's), split on thresholds taken from real feature rows so that walks go as deep as they
    would. */
struct SyntheticForest
{
    std::vector<std::uint32_t> treeBase;
    std::vector<std::uint8_t> feature;
    std::vector<float> thresh;
    std::vector<std::uint16_t> childT, childF;

    explicit SyntheticForest (const std::vector<breathforest::FeatureRow>& bank)
    {
        std::mt19937 random (23);
        constexpr int numTrees = 300, leavesPerTree = 440;

        for (int t = 0; t < numTrees; ++t)
        {
            const auto root = (std::uint32_t) feature.size();
            treeBase.push_back (root);
            grow (root, leavesPerTree, random, bank);
        }

        for (int pad = 0; pad < 2; ++pad)
            add (0, 0.0f);
    }

    breathforest::Forest view() const { return { treeBase, feature, thresh, childT, childF }; }

private:
    size_t add (std::uint8_t f, float value)
    {
        feature.push_back (f);
        thresh.push_back (value);
        childT.push_back (0);
        childF.push_back (0);
        return feature.size() - 1;
    }

    void grow (std::uint32_t root, int leaves, std::mt19937& random, const std::vector<breathforest::FeatureRow>& bank)
    {
        if (leaves <= 1)
        {
            add (255, (float) (random() % 1000u) / 1000.0f / 300.0f);
            return;
        }

        const auto f = (std::uint8_t) (random() % (std::uint32_t) breathforest::numFeatures);
        const auto node = add (f, bank[random() % bank.size()][f]);
        const auto left = std::clamp ((int) std::lround (leaves * (0.25 + 0.5 * (random() % 1000u) / 1000.0)), 1, leaves - 1);
        childT[node] = (std::uint16_t) (node + 1 - root);
        grow (root, left, random, bank);
        childF[node] = (std::uint16_t) (feature.size() - root);
        grow (root, leaves - left, random, bank);
    }
};

const std::vector<breathforest::FeatureRow>& bank()
{
    static const auto rows = featureRowBank (64);
    return rows;
}

const SyntheticForest& forest()
{
    static const SyntheticForest synthetic (bank());
    return synthetic;
}

/** One feature row through the 300 trees. */
void forestPredictOneRow (benchmark::State& state)
{
    const auto view = forest().view();
    size_t r = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (breathforest::evaluate (view, bank()[r++ % bank().size()].data()));
}
BENCHMARK (forestPredictOneRow);

/** One feature row through the compiled-in model: what every candidate costs after its features. */
void compiledModelPredictOneRow (benchmark::State& state)
{
    size_t r = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (breathforest::predict (bank()[r++ % bank().size()].data()));
}
BENCHMARK (compiledModelPredictOneRow);

/** Dense 720 ms probes at 48 kHz, 20 ms apart, on one task: cut, resampling to 44.1 kHz, a 32768-point spectrum,
    the 22 features and the 300 trees of the given forest. Items are probes. */
void denseProbe48k (benchmark::State& state, breathforest::Forest (*forestOf)())
{
    constexpr double rate = 48000.0;
    constexpr int probeFrames = 135, hopFrames = 4, numProbes = 16;
    ZuvovIvez::BreathAnalyzer analyzer;
    analyzer.sampleRate = rate;
    analyzer.captureLen = 256 * (probeFrames + hopFrames * numProbes);
    analyzer.capture.resize ((size_t) analyzer.captureLen);
    std::mt19937 random (29);
    std::normal_distribution<float> gaussian;
    for (auto& sample : analyzer.capture)
        sample = 0.05f * gaussian (random);

    std::vector<ZuvovIvez::RawRegion> probes (numProbes);
    for (int k = 0; k < numProbes; ++k)
        probes[(size_t) k] = { k * hopFrames, k * hopFrames + probeFrames, 0.72f * probeFrames, probeFrames, -1.0f, 1 };

    const ZuvovIvez::BreathFeatureInputs inputs { probes, analyzer, ZuvovIvez::needsResampling (rate), forestOf(), {} };

    for (auto _ : state)
        benchmark::DoNotOptimize (ZuvovIvez::computeBreathProbabilities (inputs, 1));

    state.SetItemsProcessed (state.iterations() * numProbes);
}
breathforest::Forest largestForest()
{
    return forest().view();
}

breathforest::Forest compiledModel()
{
    return breathforest::compiledForest;
}

BENCHMARK_CAPTURE (denseProbe48k, largestForest, largestForest)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (denseProbe48k, compiledModel, compiledModel)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

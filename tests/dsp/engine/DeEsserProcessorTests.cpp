#include "dsp/engine/DeEsserProcessor.h"
#include "dsp/engine/DeEsserReference.h"
#include "support/ChunkInvariance.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using HostSettings::blockSize;
using HostSettings::rate;
using Controls = DeEsserReference::Controls;

DeEsserProcessor::Parameters parametersOf (const Controls& c)
{
    return { (float) c.amount, (float) c.frequencyHz, (float) c.width, (float) c.sensitivity, (float) c.releaseMs };
}

/** A running stage, prepared and with its smoothed controls settled on silence (which leaves every state at rest). */
struct Stage
{
    DeEsserProcessor stage;

    Stage (const Controls& c, double sampleRate = rate, int maxBlock = blockSize, int channels = 2)
    {
        stage.prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels });
        stage.running = true;
        stage.listenDelta = c.listenDelta;
        stage.useLookahead (c.useLookahead);
        stage.setParameters (parametersOf (c));
        juce::AudioBuffer<float> silence (channels, maxBlock);
        for (int n = 0; n < (int) (0.1 * sampleRate) / maxBlock + 1; ++n)
        {
            silence.clear();
            stage.process (silence);
        }
    }

    /** Processes a copy of the input in blocks of the prepared size; returns the output and the lowest block gain. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, float* lowestBlockGainDb = nullptr)
    {
        auto output = input;
        float lowest = 0.0f;
        ChunkInvariance::runInChunks (output, stage.maxBlockSize, [&] (juce::AudioBuffer<float>& chunk)
                                      {
                                          stage.process (chunk);
                                          lowest = std::min (lowest, stage.blockReductionDb); });
        if (lowestBlockGainDb != nullptr)
            *lowestBlockGainDb = lowest;
        return output;
    }
};

juce::AudioBuffer<float> runStage (const juce::AudioBuffer<float>& input, const Controls& c, double sampleRate = rate)
{
    return Stage (c, sampleRate).run (input);
}

double rmsOfRange (const juce::AudioBuffer<float>& buffer, juce::Range<int> range)
{
    return Measures::rms (buffer, 0, range.getStart(), range.getLength());
}

juce::AudioBuffer<float> difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    auto result = a;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        result.addFrom (ch, 0, b, ch, 0, a.getNumSamples(), -1.0f);
    return result;
}

/** A sung vowel at 200 Hz with two sibilant bursts on top: band noise over f/1.2 ... 1.2 f, then a tone at f, each
    at the vowel's RMS, with 2 ms raised-cosine edges. */
struct SibilantScene
{
    static constexpr int length = 96000;
    const juce::Range<int> noiseBurst { 24000, 33600 }, toneBurst { 57600, 67200 };
    juce::AudioBuffer<float> vowel = Signals::harmonicComplex (2, length, 200.0, rate, 0.5f);
    juce::AudioBuffer<float> bursts { 2, length };

    explicit SibilantScene (double f = 6500.0)
    {
        const double level = Measures::rms (vowel);
        const double twoPi = juce::MathConstants<double>::twoPi;
        juce::Random random (49);
        std::vector<std::pair<double, double>> partials; // frequency, phase
        for (int k = 0; k < 160; ++k)
            partials.emplace_back (f / 1.2 + (1.2 * f - f / 1.2) * random.nextDouble(), twoPi * random.nextDouble());

        std::vector<double> noise ((size_t) noiseBurst.getLength()), tone ((size_t) toneBurst.getLength());
        for (size_t i = 0; i < noise.size(); ++i)
            for (const auto& [hz, phase] : partials)
                noise[i] += std::sin (twoPi * hz * (double) i / rate + phase);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = std::sin (twoPi * f * (double) i / rate);

        bursts.clear();
        place (noise, noiseBurst, level);
        place (tone, toneBurst, level);
    }

    juce::AudioBuffer<float> both() const
    {
        auto sum = vowel;
        for (int ch = 0; ch < 2; ++ch)
            sum.addFrom (ch, 0, bursts, ch, 0, length);
        return sum;
    }

private:
    void place (const std::vector<double>& burst, juce::Range<int> where, double level)
    {
        double sum = 0.0;
        for (double x : burst)
            sum += x * x;
        const double scale = level / std::sqrt (sum / (double) burst.size());
        const int edge = (int) (0.002 * rate);
        for (int i = 0; i < where.getLength(); ++i)
        {
            const int fromEdge = std::min (i, where.getLength() - 1 - i);
            const double envelope = fromEdge >= edge ? 1.0 : 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * fromEdge / edge);
            for (int ch = 0; ch < 2; ++ch)
                bursts.setSample (ch, where.getStart() + i, (float) (scale * envelope * burst[(size_t) i]));
        }
    }
};

/** Level change of each burst in dB: (output of the scene at the controls - the vowel alone through amount 0)
    against the bursts alone through amount 0, over each burst shifted by the lookahead. Amount 0 is linear, so
    the denominator is what the bursts would be without any reduction. */
struct BurstLoss
{
    double noiseDb, toneDb, vowelChangeDb;
};

template <typename Run>
BurstLoss measureBurstLoss (const SibilantScene& scene, const Controls& controls, Run&& run)
{
    Controls neutral = controls;
    neutral.amount = 0.0;
    const auto full = run (scene.both(), controls);
    const auto vowelNeutral = run (scene.vowel, neutral);
    const auto burstsNeutral = run (scene.bursts, neutral);
    const auto vowelAlone = run (scene.vowel, controls);

    const int lookahead = (int) (0.002 * rate);
    const auto residue = difference (full, vowelNeutral);
    auto lossOver = [&] (juce::Range<int> burst)
    {
        const auto shifted = burst + lookahead;
        return Measures::decibels (rmsOfRange (residue, shifted) / rmsOfRange (burstsNeutral, shifted));
    };
    const juce::Range<int> steady { 4800, SibilantScene::length - lookahead };
    const double vowelChange = Measures::decibels (rmsOfRange (vowelAlone, steady + lookahead) / rmsOfRange (scene.vowel, steady));
    return { lossOver (scene.noiseBurst), lossOver (scene.toneBurst), vowelChange };
}

/** The gain of a section at a frequency. */
double magnitudeAt (const BiquadSection::Coefficients& c, double hz, double sampleRate)
{
    return juce::dsp::IIR::Coefficients<float> (c.b0, c.b1, c.b2, 1.0f, c.a1, c.a2).getMagnitudeForFrequency (hz, sampleRate);
}

/** The impulse response of a fresh stage, one channel, 8192 samples. */
std::vector<float> impulseResponse (const Controls& c, double sampleRate = rate)
{
    auto output = runStage (Signals::impulse (2, 8192), c, sampleRate);
    return { output.getReadPointer (0), output.getReadPointer (0) + output.getNumSamples() };
}
} // namespace

TEST (DeEsserProcessor, PreparesTwoMillisecondsOfLookaheadAndThreeOfHold)
{
    struct Case
    {
        double rate;
        int lookahead, hold;
    };
    const Case cases[] = { { 44100.0, 88, 132 }, { 48000.0, 96, 144 }, { 96000.0, 192, 288 }, { 200.0, 1, 1 } };

    for (const auto& c : cases)
    {
        DeEsserProcessor stage;
        stage.prepare ({ c.rate, 256, 2 });
        EXPECT_EQ (stage.preparedLookahead, c.lookahead) << c.rate;
        EXPECT_EQ (stage.lookahead, c.lookahead) << c.rate;
        EXPECT_EQ (stage.holdLength, c.hold) << c.rate;
        EXPECT_EQ (stage.highDelay.getNumSamples(), c.lookahead + 1) << c.rate;

        stage.useLookahead (false);
        EXPECT_EQ (stage.lookahead, 0) << c.rate;
        stage.useLookahead (true);
        EXPECT_EQ (stage.lookahead, c.lookahead) << c.rate;
    }
}

TEST (DeEsserProcessor, StaticCurveFollowsAmountAndSensitivity)
{
    using Curve = DeEsserProcessor::Curve;
    struct Case
    {
        float amount, sensitivity;
        float threshold, knee, ratio, floorGain;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, 0.10f, 4.0f, 12.0f, 0.1f },
        { 0.0f, 0.0f, 0.85f, 8.0f, 2.0f, 1.0f },
        { 0.5f, 0.5f, 0.53125f, 6.0f, 7.0f, 0.31622777f },
    };
    for (const auto& c : cases)
    {
        const auto curve = Curve::forControls (c.amount, c.sensitivity);
        EXPECT_NEAR (curve.threshold, c.threshold, 1.0e-6f) << c.amount;
        EXPECT_NEAR (curve.knee, c.knee, 1.0e-6f) << c.amount;
        EXPECT_NEAR (curve.ratio, c.ratio, 1.0e-6f) << c.amount;
        EXPECT_NEAR (curve.floorGain, c.floorGain, 1.0e-6f) << c.amount;

        // Nothing up to the threshold; at the knee's end the full ratio; far above it the floor.
        EXPECT_EQ (curve.targetGain (curve.threshold), 1.0f);
        EXPECT_EQ (curve.targetGain (0.0f), 1.0f);
        const float kneeEndDb = -curve.knee * (1.0f - 1.0f / curve.ratio);
        const float kneeEnd = curve.threshold + curve.knee / 22.0f;
        EXPECT_NEAR (curve.targetGain (kneeEnd), std::max (std::pow (10.0f, kneeEndDb / 20.0f), curve.floorGain), 1.0e-5f);
        EXPECT_NEAR (curve.targetGain (curve.threshold + 10.0f), curve.floorGain, 1.0e-6f);

        // The knee is soft: half-way into it the cut is less than the ratio alone would give.
        const float halfKnee = curve.threshold + 0.5f * curve.knee / 22.0f;
        if (c.amount > 0.0f)
            EXPECT_GT (curve.targetGain (halfKnee), std::pow (10.0f, 0.5f * kneeEndDb / 20.0f));
    }
}

TEST (DeEsserProcessor, DetectorFrequencyAndSplitStayWithinTheirLimits)
{
    struct Case
    {
        double rate;
        float frequencyHz;
        float usedHz, splitHz;
    };
    const Case cases[] = {
        { 44100.0, 12000.0f, 12000.0f, 7800.0f }, // 0.45 x 44.1 kHz = 19845 Hz keeps 12 kHz
        { 16000.0, 12000.0f, 7200.0f, 4680.0f },  // 0.45 x 16 kHz
        { 48000.0, 2000.0f, 2000.0f, 1500.0f },   // 0.65 x 2000 is below 1500
        { 48000.0, 1000.0f, 2000.0f, 1500.0f },
        { 48000.0, 6500.0f, 6500.0f, 4225.0f },
    };
    juce::Random random (3);
    for (const auto& c : cases)
    {
        Controls controls;
        controls.frequencyHz = c.frequencyHz;
        Stage stage (controls, c.rate);
        stage.run (Signals::noise (random, 2, 2048, 0.1f));
        auto& s = stage.stage;

        EXPECT_EQ (s.frequencyReading, c.usedHz) << c.rate << " " << c.frequencyHz;
        for (const auto& split : { s.lowSplit, s.highSplit }) // each section is 3 dB down at the split
            EXPECT_NEAR (magnitudeAt (split, c.splitHz, c.rate), std::sqrt (0.5), 1.0e-3) << c.rate << " " << c.frequencyHz;
        EXPECT_NEAR (magnitudeAt (s.band, c.usedHz, c.rate), 1.0, 1.0e-3);
    }
}

TEST (DeEsserProcessor, WidthSetsTheDetectorBandwidth)
{
    // The band-pass is 3 dB down where the pre-warped frequency ratio is (sqrt (1 + 4 Q^2) +- 1) / 2Q.
    for (const auto [width, q] : { std::pair { 0.0, 6.0 }, { 0.62, 2.59 }, { 1.0, 0.5 } })
    {
        Controls controls;
        controls.width = width;
        Stage stage (controls);
        stage.run (Signals::constant (2, 512, 0.0f));
        const auto& band = stage.stage.band;

        const double warpedCentre = std::tan (juce::MathConstants<double>::pi * 6500.0 / rate);
        for (const double sign : { -1.0, 1.0 })
        {
            const double ratio = (std::sqrt (1.0 + 4.0 * q * q) + sign) / (2.0 * q);
            const double edgeHz = std::atan (ratio * warpedCentre) * rate / juce::MathConstants<double>::pi;
            EXPECT_NEAR (magnitudeAt (band, edgeHz, rate), std::sqrt (0.5), 2.0e-3) << width << " " << sign;
        }
    }
}

TEST (DeEsserProcessor, AmountZeroIsTheLookaheadDelayThroughTheCrossoverAllPass)
{
    for (const bool lookahead : { true, false })
    {
        Controls controls;
        controls.amount = 0.0;
        controls.useLookahead = lookahead;

        const auto response = impulseResponse (controls);
        const auto expected = DeEsserReference::run (Signals::impulse (1, 8192), rate, controls).output;
        float largest = 0.0f;
        for (size_t i = 0; i < response.size(); ++i)
            largest = std::max (largest, std::abs (response[i] - expected.getSample (0, (int) i)));
        EXPECT_LT (largest, 1.0e-6f) << "lookahead " << lookahead;

        // Nothing before the lookahead: the delay is exact. Without it the response starts at once (LIVE).
        const int delay = lookahead ? 96 : 0;
        for (int i = 0; i < delay; ++i)
            ASSERT_EQ (response[(size_t) i], 0.0f) << i;
        EXPECT_GT (std::abs (response[(size_t) delay]), 0.01f);

        const auto magnitude = Measures::magnitudeResponse (response.data(), (int) response.size(), rate, 13);
        for (double hz = 20.0; hz < 21000.0; hz *= 1.1)
            EXPECT_NEAR (magnitude.decibelsAt (hz), 0.0, 0.05) << hz << " Hz";
    }
}

TEST (DeEsserProcessor, SibilantBurstsLoseWhatTheReferenceLawRemovesAndTheVowelKeepsItsLevel)
{
    const SibilantScene scene;
    for (const double amount : { 0.5, 1.0 })
        for (const double sensitivity : { 0.5, 1.0 })
        {
            Controls controls;
            controls.amount = amount;
            controls.sensitivity = sensitivity;

            const auto stage = measureBurstLoss (scene, controls, [] (const auto& in, const Controls& c)
                                                 { return runStage (in, c); });
            const auto model = measureBurstLoss (scene, controls, [] (const auto& in, const Controls& c)
                                                 { return DeEsserReference::run (in, rate, c).output; });

            float deepestBlockDb = 0.0f;
            Stage (controls).run (scene.both(), &deepestBlockDb);
            const double modelDeepestDb = DeEsserReference::run (scene.both(), rate, controls).minimumGainDb;
            std::printf ("[ amount %.1f, sensitivity %.1f ] gain %.2f dB (law %.2f); noise burst %.2f dB (law %.2f); "
                         "tone burst %.2f dB (law %.2f); vowel alone %+.4f dB\n",
                         amount, sensitivity, deepestBlockDb, modelDeepestDb, stage.noiseDb, model.noiseDb, stage.toneDb,
                         model.toneDb, stage.vowelChangeDb);

            EXPECT_NEAR (stage.noiseDb, model.noiseDb, 1.0) << amount << " " << sensitivity;
            EXPECT_NEAR (stage.toneDb, model.toneDb, 1.0) << amount << " " << sensitivity;
            EXPECT_NEAR (deepestBlockDb, modelDeepestDb, 1.0) << amount << " " << sensitivity;
            EXPECT_LT (std::abs (stage.vowelChangeDb), 0.1) << amount << " " << sensitivity;
            EXPECT_LT (std::abs (model.vowelChangeDb), 0.1) << amount << " " << sensitivity;
        }

    // At full amount and sensitivity the gain reaches most of its 20 dB, but only the band-passed part of the high
    // band is turned down: the band noise loses less than the tone at the detector frequency.
    Controls strongest;
    strongest.amount = strongest.sensitivity = 1.0;
    const auto loss = measureBurstLoss (scene, strongest, [] (const auto& in, const Controls& c)
                                        { return runStage (in, c); });
    EXPECT_LT (loss.noiseDb, -4.0);
    EXPECT_GT (loss.noiseDb, -8.0);
    EXPECT_LT (loss.toneDb, -10.0);
    EXPECT_GT (loss.toneDb, -16.0);
}

TEST (DeEsserProcessor, DeltaListenIsTheRemovedBandDelayedByTheLookahead)
{
    Controls controls;
    controls.amount = controls.sensitivity = 1.0;
    Controls delta = controls;
    delta.listenDelta = true;
    Controls neutral = controls;
    neutral.amount = 0.0;

    // A steady voiced tone is not sibilant: the delta is near silence.
    const auto tone = Signals::sine (2, 48000, 300.0, rate, 0.5f);
    EXPECT_LT (Measures::rms (runStage (tone, delta)), 1.0e-3 * Measures::rms (tone));

    // With sibilance the delta is exactly what the corrected output lacks of the delayed, all-passed input.
    const SibilantScene scene;
    const auto input = scene.both();
    const auto removed = runStage (input, delta);
    const auto corrected = runStage (input, controls);
    const auto whole = runStage (input, neutral);
    auto sum = corrected;
    for (int ch = 0; ch < 2; ++ch)
        sum.addFrom (ch, 0, removed, ch, 0, sum.getNumSamples());
    EXPECT_LT (Measures::largestDifference (sum, whole), 1.0e-5f);

    const auto burst = scene.toneBurst + 96;
    EXPECT_GT (rmsOfRange (removed, burst), 0.5 * rmsOfRange (scene.bursts, scene.toneBurst));
    EXPECT_LT (Measures::largestDifference (removed, DeEsserReference::run (input, rate, delta).output), 0.02f);
}

TEST (DeEsserProcessor, LongBlocksGoThroughInPreparedPieces)
{
    // A block four times the prepared size is processed as the four blocks it holds: delayed and corrected alike.
    Controls controls;
    controls.amount = controls.sensitivity = 1.0;
    const SibilantScene scene;
    const auto input = scene.both();

    Stage pieces (controls, rate, 64), blocks (controls, rate, 64);
    auto longBlocks = input;
    ChunkInvariance::runInChunks (longBlocks, 256, [&] (juce::AudioBuffer<float>& chunk)
                                  { pieces.stage.process (chunk); });
    const auto preparedBlocks = blocks.run (input);

    EXPECT_EQ (Measures::largestDifference (longBlocks, preparedBlocks), 0.0f);
}

TEST (DeEsserProcessor, SteadyControlsGiveTheSameOutputHoweverTheBlockIsCut)
{
    auto input = SibilantScene().both();
    input.setSize (2, 16384, true);
    ChunkInvariance::expectInvariant (
        input,
        [] (int maxBlock)
        {
            auto stage = std::make_unique<DeEsserProcessor>();
            stage->prepare ({ rate, (juce::uint32) maxBlock, 2 });
            stage->running = true;
            return stage;
        },
        [] (auto& stage, juce::AudioBuffer<float>& chunk)
        { stage->process (chunk); });
}

TEST (DeEsserProcessor, SilenceGivesSilenceAndFiniteReadings)
{
    for (const double sensitivity : { 0.0, 1.0 })
    {
        Controls controls;
        controls.amount = 1.0;
        controls.sensitivity = sensitivity;
        Stage stage (controls);
        juce::AudioBuffer<float> silence (2, 48000);
        silence.clear();
        const auto output = stage.run (silence);

        EXPECT_EQ (Measures::rms (output), 0.0);
        const auto& s = stage.stage;
        for (const float reading : { s.reductionReading, s.activityReading, s.blockReductionDb, s.gain })
            EXPECT_TRUE (std::isfinite (reading));
        EXPECT_GE (s.reductionReading, -60.0f);
        EXPECT_LE (s.reductionReading, 0.0f);
        EXPECT_GE (s.activityReading, 0.0f);
        EXPECT_LE (s.activityReading, 1.0f);
    }
}

TEST (DeEsserProcessor, ReadingsFollowSibilanceAndSettle)
{
    // At sensitivity 0.5 the vowel's detector value stays far below the hold level (0.85 of the threshold), so the
    // gain recovers after the bursts. (At sensitivity 1 the threshold is 0.1, and a vowel that hovers above 0.085
    // keeps restarting the hold: the cut then stays until the voice changes.)
    Controls controls;
    controls.amount = 1.0;
    controls.sensitivity = 0.5;
    Stage stage (controls);
    const SibilantScene scene;
    auto input = scene.both();

    // Up to the end of the tone burst the smoothed reduction is well below 0 and the activity up.
    juce::AudioBuffer<float> head (input.getArrayOfWritePointers(), 2, scene.toneBurst.getEnd());
    stage.run (head);
    EXPECT_LT (stage.stage.reductionReading, -6.0f);
    EXPECT_GT (stage.stage.activityReading, 0.5f);
    EXPECT_EQ (stage.stage.frequencyReading, 6500.0f);

    // Half a second of vowel later both have settled back (the vowel alone reads about 0.1).
    juce::AudioBuffer<float> tail (input.getArrayOfWritePointers(), 2, scene.toneBurst.getEnd(), 24000);
    stage.run (tail);
    EXPECT_GT (stage.stage.reductionReading, -0.5f);
    EXPECT_LT (stage.stage.activityReading, 0.2f);
}

TEST (DeEsserProcessor, WhileNotRunningOnlyTheReadingsAreCleared)
{
    Controls controls;
    Stage stage (controls);
    stage.stage.reductionReading = -12.0f;
    stage.stage.activityReading = 0.7f;
    stage.stage.running = false;

    auto block = Signals::sine (2, 512, 6500.0, rate, 0.3f);
    const auto before = block;
    stage.stage.process (block);
    EXPECT_EQ (Measures::largestDifference (block, before), 0.0f);
    EXPECT_EQ (stage.stage.reductionReading, 0.0f);
    EXPECT_EQ (stage.stage.activityReading, 0.0f);
}

TEST (DeEsserProcessor, ChannelsBeyondThePreparedOnesPassUnchanged)
{
    Controls controls;
    Stage mono (controls, rate, blockSize, 1);
    auto block = Signals::sine (2, 512, 6500.0, rate, 0.3f);
    const auto before = block;
    mono.stage.process (block);
    EXPECT_EQ (block.getSample (0, 10), 0.0f); // the prepared channel is delayed
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (block.getSample (1, i), before.getSample (1, i)) << i;
}
